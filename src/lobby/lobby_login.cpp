/*
 * Drives the lobby's opening and keeps its account labels current. Start picks a sequence by
 * whether a token is stored; each sequence awaits its steps one at a time, because the later
 * requests need the token that the first step puts into APIManager::Token. Answers arrive in
 * SendRest reactions, which write labels and settings; the polling loop awaits UserData as well.
 * The static flags outlive this scene's controller, so a later opening skips the cover and, with a
 * stored token, the lists already loaded.
 */
#include "lobby/lobby_login.h"

#include <stdexcept>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/screen.h"
#include "lobby/contacts.h"
#include "lobby/element_setters.h"
#include "lobby/loading_bar.h"
#include "lobby/lobby_records.h"
#include "lobby/lobby_rules.h"
#include "lobby/login_page_records.h"
#include "lobby/login_page_rules.h"
#include "lobby/user_menu.h"
#include "platform/secure/secure_store.h"
#include "platform/settings/settings_store.h"
#include "session/api_manager.h"
#include "session/global_value_manager.h"
#include "session/rest_call.h"
#include "session/settings_keys.h"

namespace lobby {
namespace keys = session::keys;

namespace {

// Twelve calls have eleven pauses between them, so a full run lasts 11 x 30 = 330 seconds plus the
// requests' own time.
constexpr int kPollingCalls = 12;
constexpr float kPollingInterval = 30.0f;

session::RestCall Get(std::string path) {
  session::RestCall call;
  call.method = platform::HttpMethod::Get;
  call.path = std::move(path);
  return call;
}

}  // namespace

UserMenu* Login::Menu() const {
  if (auto* menu = userMenu.get()) return menu;
  return UserMenu::Instance();
}

void Login::OnSingletonAwake() {
  SetBurmese(VersionTextBurmese, "ဗားရှင်းသတင်းအချက်အလက်စစ်ဆေးနေသည်");
  OpenImageCache();
}

void Login::Start() {
  engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
  if (!hasShown) {
    SetActive(LoginPage, true);
    hasShown = true;
  } else {
    SetActive(LoginPage, false);
  }
  std::string token;
  // A missing store and a missing entry both give an empty token, which leads to registering a new
  // guest account.
  if (services.secure) token = services.secure->Get(keys::LongLiveTokens).value_or("");
  if (token.empty()) {
    StartRoutine(GeneratingSequence());
  } else {
    StartRoutine(ExistingTokenSequence(std::move(token)));
  }
}

// ---- start sequences ----

engine::Routine Login::ExistingTokenSequence(std::string token) {
  session::APIManager::Token = std::move(token);
  co_await UserData();
  co_await BarToHalf();
  co_await UserContact();
  // The flags last for the process, as do the parked tiles, so a return to the lobby needs no
  // second fetch. The bonus check shares the slot flag and is likewise made once on this path.
  if (!slotsLoaded) {
    co_await GetGames("HOT_SLOT", slotcontent);
    co_await Checkbonus();
    slotsLoaded = true;
  }
  if (!fishLoaded) {
    co_await GetGames("HOT_FISHING", fishcontent);
    fishLoaded = true;
  }
  co_await VipLevel();
  co_await BarToFull();
}

engine::Routine Login::GeneratingSequence() {
  co_await GenerateUser();
  co_await BarToHalf();
  co_await UserData();
  co_await UserContact();
  co_await GetGames("HOT_SLOT", slotcontent);
  slotsLoaded = true;
  co_await GetGames("HOT_FISHING", fishcontent);
  fishLoaded = true;
  co_await VipLevel();
  co_await Checkbonus();
  co_await BarToFull();
}

// ---- loading bar ----

void Login::SetBar(float value) {
  // Writes the slider without firing its change listeners, which would otherwise run on each frame
  // of the move.
  if (auto* bar = LoadingBar.get()) bar->SetValueWithoutNotify(value);
  SetText(loaddingBarText, LoadingPercentText(value));
}

engine::Routine Login::MoveBar(float start, float duration) {
  return MoveHalfBar(start, duration, [this](float value) { SetBar(value); });
}

engine::Routine Login::BarToFull() {
  co_await MoveBar(0.5f, 1.7f);
  // The cover gives way to the menu only here, after both sequences have awaited their other
  // steps.
  SetActive(LoginPage, false);
  SetActive(MainMenuScreen, true);
}

// ---- user record ----

engine::Routine Login::UserData() {
  if (!services.http) {
    engine::Log::Error("Login has no HTTP client");
    co_return;
  }
  session::RestCall call = Get("api/v1/user/auth/me");
  call.responseHoldsToken = true;  // longLiveToken may carry one
  call.failureLogPrefix = "Account generate failed: ";

  session::RestReactions on;
  on.onSuccess = [this](const std::string& text) {
    UserRes res = platform::FromJson<UserRes>(text);
    // Thrown before anything is written, so an answer without data leaves the labels and settings
    // as they were.
    if (!res.data) throw std::runtime_error("the answer has no data");
    // Qualified because inside Login the plain name UserData means the member function.
    const lobby::UserData& user = *res.data;
    SetText(Amount, GeneralNumberText(user.amount));
    SetText(CurrentBalance, GeneralNumberText(user.amount));
    SetText(Gold, GeneralNumberText(user.gold));
    if (platform::SettingsStore* s = services.settings) {
      s->SetString(keys::UserId, user.id);
      s->SetString(keys::UserFullName, user.fullName);
      s->SetString(keys::UserName, user.username);
      s->SetString(keys::UserBalance, GeneralNumberText(user.amount));
      s->SetString(keys::UserBank, GeneralNumberText(user.bank));
      s->SetString(keys::UserGold, GeneralNumberText(user.gold));
      s->SetString(keys::UserGoldBank, GeneralNumberText(user.bankGold));
    }
    // An unknown picture index stops the handling here, with the settings already saved.
    LoadProfileIcon(user.selectedProfile);
    if (services.settings) services.settings->Save();
    SetText(BotBank1, GeneralNumberText(user.bank));
    SetText(BotBank2, GeneralNumberText(user.bank));
    SetText(BotGoldbank1, GeneralNumberText(user.bankGold));
    SetText(BotGoldbank2, GeneralNumberText(user.bankGold));
    if (IsEmptyOrBlank(user.username)) {
      SetActive(BindAccount, true);
      SetActive(BindAccountProfile, true);
    } else {
      if (auto* center = ActivityCenter.get(); center && center->rectTransform()) {
        center->rectTransform()->anchoredPosition = {1092, 90};
      }
      SetActive(BindAccount, false);
      SetActive(BindAccountProfile, false);
    }
    SetActive(EditUserName, IsEmptyOrBlank(user.fullName));
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(on));
}

void Login::LoadProfileIcon(int index) {
  if (services.settings) {
    services.settings->SetInt(keys::Profile, index);
    services.settings->Save();
  }
  // With eight pictures, 0 to 7 pass, while -1 and 8 throw; when UserData's reaction is the
  // caller, the throw ends that reaction early.
  if (index < 0 || static_cast<std::size_t>(index) >= Profilesprite.size()) {
    throw std::out_of_range("profile picture " + std::to_string(index) + " is not one of the " +
                            std::to_string(Profilesprite.size()) + " pictures");
  }
  if (auto* image = ProfileImage.get()) image->sprite = Profilesprite[index];
  if (auto* image = ProfileInImage.get()) image->sprite = Profilesprite[index];
}

engine::Routine Login::GenerateUser() {
  if (!services.http) {
    engine::Log::Error("Login has no HTTP client");
    co_return;
  }
  std::string code;
  if (services.settings) code = services.settings->GetString(keys::agentInviteCode, "");
  session::RestCall call;
  call.method = platform::HttpMethod::Post;
  call.path = "api/v1/user/auth/register";
  call.body = platform::ToJson(GeneratedUserRequest{code});
  // No token exists yet: this call is the one that obtains it.
  call.authorized = false;
  call.responseHoldsToken = true;
  call.sendLogPrefix = "Sending POST request to: ";
  call.failureLogPrefix = "Account generation failed: ";

  session::RestReactions on;
  on.onSuccess = [this](const std::string& text) {
    GeneratedUserRes res = platform::FromJson<GeneratedUserRes>(text);
    if (!res.data || res.data->token.empty())
      throw std::runtime_error("the answer carries no token");
    // The token goes into the secure store before it is used. If storing fails, the throw leaves
    // APIManager::Token unchanged, so the session does not run on a token the next start could not
    // find.
    if (!services.secure || !services.secure->Set(keys::LongLiveTokens, res.data->token)) {
      throw std::runtime_error("the token could not be stored");
    }
    if (services.settings) services.settings->Save();
    session::APIManager::Token = res.data->token;
    engine::Log::Info("Token saved successfully.");
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(on));
}

// ---- contact and update information ----

engine::Routine Login::UserContact() {
  if (!services.http) {
    engine::Log::Error("Login has no HTTP client");
    co_return;
  }
  session::RestReactions on;
  on.onSuccess = [this](const std::string& text) {
    AllinfoRes res = platform::FromJson<AllinfoRes>(text);
    if (!res.data) throw std::runtime_error("the answer has no data");
    const AllInfoData& info = *res.data;
    if (!info.announcement.empty()) SetBurmese(BannerText1, info.announcement);
    platform::SettingsStore* settings = services.settings;
    for (const Contact& contact : info.contacts) StoreContact(contact, settings);
    if (const auto& version = info.versionSetting) {
      // Order matters: the version match comes last and overrides the force flag. With client
      // "2.0" and server "2.0", a forced update shows the object and then hides it; with server
      // "2.1" it stays shown. Without the flag, a differing version leaves the object as it was.
      if (version->forceUpdate.value_or(false)) SetActive(UpdateGame, true);
      if (!version->title.empty()) SetText(UpdateMessages, version->title);
      // The description serves as an address: UpdateLink reads this key and opens its value.
      if (!version->description.empty() && settings) {
        settings->SetString(keys::updateLink, version->description);
      }
      if (version->versionCode == VersionCode) SetActive(UpdateGame, false);
    }
    if (settings) settings->Save();
  };
  co_await session::SendRest(*services.http, Get("api/v1/user/infos"), std::move(on));
}

void Login::UpdateLink() {
  std::string link;
  // A stored key wins even when its value is empty; the default address serves only when there is
  // no key or no settings store.
  if (services.settings && services.settings->HasKey(keys::updateLink)) {
    link = services.settings->GetString(keys::updateLink, "");
  } else {
    link = session::GlobalValueManager::defaultUpdateLink;
  }
  if (link.empty()) {
    engine::Log::Warning("No update address to open");
    return;
  }
  engine::Application::OpenURL(link);
}

void Login::CopyBannerText() {
  SetActive(ErrorPrompt, true);
  SetBurmese(ErrorText, "ကူးယူချင်းအောင်မြင်ပါသည်။");
  auto* banner = BannerText1.get();
  engine::Application::SetClipboard(banner ? banner->text : std::string());
}

// ---- polling after a deposit ----

void Login::StartPolling() {
  // A call during a running poll is ignored: it neither restarts the count nor adds calls.
  if (pollingHandle.valid() && IsRoutineRunning(pollingHandle)) return;
  // Must precede the start, as the loop tests the flag before its first call.
  amountShouldCalled = true;
  pollingHandle = StartRoutine(PollUserData());
}

engine::Routine Login::PollUserData() {
  int calls = 0;
  while (amountShouldCalled && calls < kPollingCalls) {
    ++calls;
    engine::Log::Info("UserData call " + std::to_string(calls) + "/" +
                      std::to_string(kPollingCalls));
    co_await UserData();
    // There is no pause after the twelfth call. Clearing the flag during a pause ends the loop
    // only when that pause is over.
    if (calls < kPollingCalls) co_await engine::WaitForSeconds(kPollingInterval);
  }
  amountShouldCalled = false;
  pollingHandle = {};
  engine::Log::Info("UserData polling finished after 12 calls.");
}

}  // namespace lobby
