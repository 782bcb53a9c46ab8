#pragma once
// Every key the client keeps across launches, in one place so that writers and readers agree.
// Two of them ("LongLiveTokens" and "Password") name entries of the secure store and must never
// be used with the settings store.
#include <string_view>

namespace session::keys {

// Secure store only.
inline constexpr std::string_view LongLiveTokens = "LongLiveTokens";
inline constexpr std::string_view Password = "Password";

// Settings store.
inline constexpr std::string_view agentInviteCode = "agentInviteCode";
inline constexpr std::string_view RememberMe = "RememberMe";
inline constexpr std::string_view Username = "Username";
inline constexpr std::string_view UserId = "UserId";
inline constexpr std::string_view Sign = "Sign";
inline constexpr std::string_view Time = "Time";
inline constexpr std::string_view UserFullName = "UserFullName";
inline constexpr std::string_view UserName = "UserName";
inline constexpr std::string_view UserBalance = "UserBalance";
inline constexpr std::string_view UserBank = "UserBank";
inline constexpr std::string_view UserGold = "UserGold";
inline constexpr std::string_view UserGoldBank = "UserGoldBank";
inline constexpr std::string_view Profile = "Profile";
inline constexpr std::string_view UserProfileIcon = "UserProfileIcon";
inline constexpr std::string_view CurrentLevel = "CurrentLevel";
inline constexpr std::string_view NextLevel = "NextLevel";
inline constexpr std::string_view CurrentPoints = "CurrentPoints";
inline constexpr std::string_view NextLevelPoints = "NextLevelPoints";
inline constexpr std::string_view Telegram = "Telegram";
inline constexpr std::string_view Viber = "Viber";
inline constexpr std::string_view updateLink = "updateLink";
inline constexpr std::string_view Language = "Language";
inline constexpr std::string_view freegamewin = "freegamewin";
inline constexpr std::string_view BankName = "BankName";
inline constexpr std::string_view PhoneNumber = "PhoneNumber";
inline constexpr std::string_view PaymentMethodKey = "PaymentMethodKey";
inline constexpr std::string_view AmountText = "AmountText";
inline constexpr std::string_view SceneAudioDisabled = "SceneAudioDisabled";
inline constexpr std::string_view ButtonAudioDisabled = "ButtonAudioDisabled";

// The keys that belong to the secure store; the settings store refuses nothing by itself, so
// callers that write keys they did not pick (the per-toggle keys) check against this.
constexpr bool IsSecureKey(std::string_view key) {
  return key == LongLiveTokens || key == Password;
}

}  // namespace session::keys
