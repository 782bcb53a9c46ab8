#pragma once
// The lobby built by its real builder, with the wallet's pop-ups, against scripted answers;
// helpers to open a pop-up and reach its controller.
#include <string>

#include "lobby/user_menu.h"
#include "tests/lobby/lobby_login/lobby_fixture.h"
#include "tests/session/support/http_requests.h"

namespace wallet::testing {

inline constexpr const char* kMethods =
    "/api/v1/user/main-balance-transactions/payment-method-details";
inline constexpr const char* kDeposit = "/api/v1/user/main-balance-transactions/deposit";
inline constexpr const char* kWithdrawMethods =
    "/api/v1/user/main-balance-transactions/payment-methods";
inline constexpr const char* kWithdraw = "/api/v1/user/main-balance-transactions/withdraw";
inline constexpr const char* kHistory = "/api/v1/user/main-balance-transactions";
inline constexpr const char* kMoneyToBank = "/api/v1/user/bank/money/deposit";
inline constexpr const char* kMoneyFromBank = "/api/v1/user/bank/money/withdraw";
inline constexpr const char* kGoldToBank = "/api/v1/user/bank/gold/deposit";

// A small PNG of one colour, as a picture answer.
std::string PngBody(unsigned char red);

// A user record with this main balance.
std::string UserWithAmount(double amount);

class WalletTest : public lobby::testing::LobbyTest {
 protected:
  void SetUp() override;

  // The lobby opened with a stored token and its start sequence run.
  void OpenLobby();
  // Runs a menu operation and lets its animation end.
  void Menu(const std::string& operation);

  template <class T>
  T& Controller(const engine::Weak<engine::GameObject>& object) {
    T* controller = object ? object->GetComponent<T>() : nullptr;
    EXPECT_NE(controller, nullptr);
    return *controller;
  }

  lobby::UserMenu& menu() { return *lobby::UserMenu::Instance(); }
  std::string PromptText() const { return Text(login->ErrorText); }
  bool PromptShown() const { return Active(login->ErrorPrompt); }
  void DismissPrompt() { login->ErrorPrompt->SetActive(false); }
};

}  // namespace wallet::testing
