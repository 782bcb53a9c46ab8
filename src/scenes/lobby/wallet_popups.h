#pragma once
// The wallet's content inside the lobby's pop-ups: the deposit screen and its second step, the
// withdrawal screen and its payout-account form, the withdrawal history with its detail pop-up,
// and the bank box for transfers between the main and the bank side.
#include "engine/game_object.h"
#include "session/services.h"

namespace lobby {
class Login;
class UserMenu;
}  // namespace lobby

namespace scenes {

// The four transfer paths the bank box posts to (the sandbox serves the same).
inline constexpr const char* kMoneyToBankPath = "api/v1/user/bank/money/deposit";
inline constexpr const char* kMoneyFromBankPath = "api/v1/user/bank/money/withdraw";
inline constexpr const char* kGoldToBankPath = "api/v1/user/bank/gold/deposit";
inline constexpr const char* kGoldFromBankPath = "api/v1/user/bank/gold/withdraw";

// Fills the menu's wallet pop-ups; runs after the lobby's own objects exist, since the screens
// share its message panel, loading cover and balance labels.
void BuildWalletPopups(lobby::Login& login, lobby::UserMenu& menu,
                       const session::Services& services, engine::GameObject* canvas);

}  // namespace scenes
