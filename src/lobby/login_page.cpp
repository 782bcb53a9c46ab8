#include "lobby/login_page.h"

#include <stdexcept>

#include "burmese/display.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "lobby/login_page_records.h"
#include "lobby/login_page_rules.h"
#include "lobby/popup_animation.h"
#include "platform/secure/secure_store.h"
#include "platform/settings/settings_store.h"
#include "session/rest_call.h"
#include "session/settings_keys.h"

namespace lobby {
namespace keys = session::keys;

namespace {

constexpr std::string_view kLoginShortMessage = " 4 မှ 12 ဂဏန်းများ";
constexpr std::string_view kRegisterShortMessage = "4 မှ 12 ဂဏန်းများ";
constexpr std::string_view kPasswordsDifferMessage = "နှစ်ကြိမ်ထည့်သောစကားဝှက်မတူပါ";
constexpr std::string_view kInviteCodeEmptyMessage = "InviteCode ရိုက်ထည့်ပါ";
constexpr std::string_view kLoginRejectedMessage = "အသုံးပြုသူအမည် (သို့) စကားဝှက်မမှန်ပါ";

void SetActive(const LoginPage::Object& object, bool active) {
  if (auto* o = object.get()) o->SetActive(active);
}

bool IsActive(const LoginPage::Object& object) {
  auto* o = object.get();
  return o && o->activeSelf();
}

void SetCaption(const engine::Weak<engine::Text>& text, std::string_view caption) {
  if (auto* t = text.get()) {
    t->text = burmese::Display(caption);
    t->isBurmese = true;
  }
}

std::string TextOf(const engine::Weak<engine::InputField>& field) {
  auto* f = field.get();
  return f ? f->text() : std::string();
}

}  // namespace

void LoginPage::Start() {
  SetCaption(ConfirmQuit, "သေချာပါတယ်။");
  SetCaption(CancelQuit, "ပယ်ဖျက်ပါ");
  SetCaption(QuitBarText, "ချစ်ရပါသောလူကြီးမင်း ဂိမ်းမှအနားယူတော့မည်ဆိုလျှင် အတည်ပြုသည် ကိုနှိပ်ပေးပါ။");
  SetCaption(accontnameText, "အကောင့်နာမည်");
  SetCaption(accountpasswordText, "အကောင့်စကားဝှက်");
  SetCaption(accountnameInputText, " 4 မှ 12 ဂဏန်းများ");
  SetCaption(AcountPasswordInputText, " 8 မှ 16 ဂဏန်းများ");
  SetCaption(rememberpasswordText, "စကားဝှက်ကိုမှတ်ထားပါ။");
  SetCaption(forgetpasswordText, "စကားဝှက်မေ့နေသည်။");
  SetCaption(RegaccontnameText, "အကောင့်နာမည်");
  SetCaption(RegaccountpasswordText, "အကောင့်စကားဝှက်");
  SetCaption(RegConfirmaccountpasswordText, "စကားဝှက်အတည်ပြုချင်း");
  SetCaption(RegaccountnameInputText, "4 မှ 12 အက္ခရာနှင့်နံပါတ်များ");
  SetCaption(RegAcountPasswordInputText, "8 မှ 12 အက္ခရာနှင့်နံပါတ်များ");
  SetCaption(RegConfirmaccountpasswordInputText, "8 မှ 12 အက္ခရာနှင့်နံပါတ်များ");
  SetCaption(RegisterConfirmText, "သေချာပါတယ်");
  SetCaption(RegConfirmText, "သေချာပါတယ်");
  SetCaption(ConnectingText, "ချိတ်ဆက်နေပါသည်။ ခေတ္တစောင့်ဆိုင်းပေးပါ");
  SetCaption(ErrorConfirmText, "သေချာပါတယ်");

  LoadCredentials();
  if (ClearALl && services.settings) {
    // The secure entries belong to the same session state the switch is meant to wipe.
    services.settings->DeleteAll();
    services.settings->Save();
    if (services.secure) {
      services.secure->Delete(keys::LongLiveTokens);
      services.secure->Delete(keys::Password);
    }
  }
}

void LoginPage::Update() {
  if (backKeyDown && backKeyDown()) OnBackKey();
}

// ---- pop-ups ----

void LoginPage::OpenPopUp(const Object& content, const Object& backdrop) {
  SetPopUpScale(content, 0);
  engine::GameObject* key = content.get();
  for (auto it = popUpAnimations_.begin(); it != popUpAnimations_.end();) {
    if (it->first == key || !IsRoutineRunning(it->second)) {
      if (it->first == key) StopRoutine(it->second);
      it = popUpAnimations_.erase(it);
    } else {
      ++it;
    }
  }
  auto handle = StartRoutine(AnimatePopUp(content, backdrop));
  if (handle.valid()) popUpAnimations_.emplace_back(key, handle);
}

engine::Routine LoginPage::AnimatePopUp(Object content, Object backdrop) {
  return OpenPopUpAnimation(std::move(content), std::move(backdrop), animationDuration);
}

void LoginPage::AccountLoginPopup() {
  OpenPopUp(LoginObject, LoginPanel);
}
void LoginPage::ShowRegisterPoUp() {
  OpenPopUp(RegisterObject, RegisterPanel);
}
void LoginPage::ShowErrorPrompt() {
  OpenPopUp(ErrorPromptObject, ErrorPromptPanel);
}
void LoginPage::AgentInvitePopup() {
  OpenPopUp(AgentInviteCodeObject, AgentInviteCodePanel);
}
void LoginPage::ShowRegisterSuccessful() {
  OpenPopUp(RegObject, RegPanel);
}
void LoginPage::QuitShowPopup() {
  OpenPopUp(QuitObject, QuitPanel);
}

void LoginPage::Prompt(std::string_view message) {
  ShowErrorPrompt();
  if (auto* t = PromptText.get()) {
    t->text = burmese::Display(message);
    t->isBurmese = true;
  }
}

void LoginPage::OnBackKey() {
  if (IsActive(LoginPanel)) {
    SetActive(LoginPanel, false);
  } else if (!IsActive(QuitPanel)) {
    QuitShowPopup();
  }
}

// ---- credentials ----

void LoginPage::SaveCredentials(const std::string& accountName, const std::string& password) {
  if (!services.settings) return;
  services.settings->SetString(keys::Username, accountName);
  if (services.secure) services.secure->Set(keys::Password, password);
  services.settings->SetInt(keys::RememberMe, 1);
  services.settings->Save();
}

void LoginPage::ClearCredentials() {
  if (!services.settings) return;
  services.settings->DeleteKey(keys::Username);
  if (services.secure) services.secure->Delete(keys::Password);
  services.settings->SetInt(keys::RememberMe, 0);
  services.settings->Save();
}

void LoginPage::LoadCredentials() {
  bool remembered = services.settings && services.settings->GetInt(keys::RememberMe, 0) == 1;
  if (auto* toggle = RememberMeToggle.get()) toggle->SetIsOnWithoutNotify(remembered);
  if (!remembered) return;
  if (auto* f = User_Name.get())
    f->SetTextWithoutNotify(services.settings->GetString(keys::Username, ""));
  if (auto* f = Password.get()) {
    std::string password;
    if (services.secure) password = services.secure->Get(keys::Password).value_or("");
    f->SetTextWithoutNotify(password);
  }
}

void LoginPage::StoreToken(const std::string& token) {
  if (token.empty()) throw std::runtime_error("the answer carries no token");
  if (!services.secure || !services.secure->Set(keys::LongLiveTokens, token)) {
    throw std::runtime_error("the token could not be stored");
  }
  if (services.settings) services.settings->Save();
}

// ---- ways in ----

bool LoginPage::Reachable() const {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

void LoginPage::EnterLobby() {
  SetActive(LoginLoading, true);
  engine::SceneManager::LoadScene(kLobbyScene);
}

void LoginPage::UserLogin() {
  if (!Reachable()) {
    Prompt(session::kNoInternetMessage);
    return;
  }
  const std::string name = TextOf(User_Name);
  const std::string password = TextOf(Password);
  if (IsTooShortOrBlank(name)) {
    engine::Log::Info("Name is required");
    Prompt(kLoginShortMessage);
    return;
  }
  if (IsTooShortOrBlank(password)) {
    engine::Log::Info("Phone is required");
    Prompt(kLoginShortMessage);
    return;
  }
  if (!services.http) {
    engine::Log::Error("LoginPage has no HTTP client");
    return;
  }
  SetActive(LoginLoading, true);

  session::RestCall call;
  call.method = platform::HttpMethod::Post;
  call.path = "api/v1/user/auth/login";
  call.body = platform::ToJson(LoginRequest{name, password});
  call.authorized = false;
  call.guarded = true;
  call.bodyHoldsCredentials = true;
  call.responseHoldsToken = true;
  call.sendLogPrefix = "Sending POST request to: ";

  session::RestReactions on;
  on.showOverlay = [this] { SetActive(LoadingScreen, true); };
  on.showError = [this](std::string_view message) { Prompt(message); };
  on.onSuccess = [this](const std::string& text) {
    StoreToken(platform::FromJson<LoginRes>(text).token);
    SetActive(LoadingScreen, false);
    UserLoginWithoutAgentCode();
  };
  on.onFailure = [this](const platform::HttpResponse&) { Prompt(kLoginRejectedMessage); };
  on.hideOverlay = [this](session::RestOutcome outcome) {
    SetActive(LoadingScreen, false);
    if (outcome != session::RestOutcome::Success) SetActive(LoginLoading, false);
  };
  StartRoutine(session::SendRest(*services.http, std::move(call), std::move(on)));

  // Remembered before the answer arrives, so a failed login still keeps what was typed.
  if (auto* toggle = RememberMeToggle.get(); toggle && toggle->isOn()) {
    SaveCredentials(name, password);
  } else {
    ClearCredentials();
  }
}

void LoginPage::UserRegister() {
  if (!Reachable()) {
    Prompt(session::kNoInternetMessage);
    return;
  }
  const std::string name = TextOf(RegUser_Name);
  const std::string password = TextOf(RegPassword);
  const std::string confirmation = TextOf(RegConfrirmPassword);
  if (IsTooShortOrBlank(name)) {
    engine::Log::Info("Name is required");
    Prompt(kRegisterShortMessage);
    return;
  }
  if (IsTooShortOrBlank(password) || IsTooShortOrBlank(confirmation)) {
    engine::Log::Info("Phone is required");
    Prompt(kRegisterShortMessage);
    return;
  }
  if (password != confirmation) {
    Prompt(kPasswordsDifferMessage);
    return;
  }
  if (!services.http) {
    engine::Log::Error("LoginPage has no HTTP client");
    return;
  }

  session::RestCall call;
  call.method = platform::HttpMethod::Post;
  call.path = "api/v1/user/auth/register";
  call.body = platform::ToJson(RegisterRequest{name, password, confirmation});
  call.authorized = false;
  call.guarded = true;
  call.bodyHoldsCredentials = true;
  call.responseHoldsToken = true;
  call.sendLogPrefix = "Sending POST request to: ";

  session::RestReactions on;
  on.showOverlay = [this] { SetActive(LoadingScreen, true); };
  on.showError = [this](std::string_view message) { Prompt(message); };
  on.onSuccess = [this, name, password](const std::string& text) {
    RegisterRes res = platform::FromJson<RegisterRes>(text);
    if (!res.data) throw std::runtime_error("the answer has no data");
    if (res.data->token.empty()) throw std::runtime_error("the answer carries no token");
    if (auto* toggle = RememberMeToggle.get(); toggle && toggle->isOn()) {
      SaveCredentials(name, password);
    }
    StoreToken(res.data->token);
    ShowRegisterSuccessful();
    if (auto* t = RegokText.get()) {
      t->text = burmese::Display(res.message);
      t->isBurmese = true;
    }
  };
  on.onFailure = [this](const platform::HttpResponse&) { Prompt(session::kSomethingWrongMessage); };
  on.hideOverlay = [this](session::RestOutcome outcome) {
    SetActive(LoadingScreen, false);
    if (outcome == session::RestOutcome::Failure) SetActive(LoginLoading, false);
  };
  StartRoutine(session::SendRest(*services.http, std::move(call), std::move(on)));
}

void LoginPage::UserQuitLogin() {
  if (!Reachable()) {
    Prompt(session::kNoInternetMessage);
    SetActive(LoginLoading, false);
    return;
  }
  std::optional<std::string> token;
  if (services.secure) token = services.secure->Get(keys::LongLiveTokens);
  if (!token || token->empty()) {
    AgentInvitePopup();
  } else {
    EnterLobby();
  }
}

void LoginPage::UserLoginWithAgentCode() {
  if (!Reachable()) {
    Prompt(session::kNoInternetMessage);
    SetActive(LoginLoading, false);
    return;
  }
  const std::string code = TextOf(AgentInviteCode);
  if (code.empty()) {
    Prompt(kInviteCodeEmptyMessage);
    SetActive(LoginLoading, false);
    return;
  }
  if (services.settings) {
    services.settings->SetString(keys::agentInviteCode, code);
    services.settings->Save();
  }
  engine::Log::Info("input agent code is " + code);
  EnterLobby();
}

void LoginPage::UserLoginWithoutAgentCode() {
  if (!Reachable()) {
    Prompt(session::kNoInternetMessage);
    SetActive(LoginLoading, false);
    return;
  }
  EnterLobby();
}

// ---- contact and update ----

void LoginPage::OpenTelegram() {
  if (!services.settings) return;
  const std::string stored = services.settings->GetString(keys::Telegram, "");
  if (stored.empty()) return;
  std::optional<std::string> link = TelegramAppLink(stored);
  engine::Application::OpenURL(link ? *link : stored);
}

void LoginPage::OpenViber() {
  if (!services.settings) return;
  const std::string stored = services.settings->GetString(keys::Viber, "");
  if (stored.find_first_not_of(" \t\r\n") == std::string::npos) return;
  engine::Application::OpenURL(stored);
}

void LoginPage::OpenUpdate() {
  if (!versionlink.empty()) engine::Application::OpenURL(versionlink);
}

void LoginPage::QuitAPP() {
  engine::Application::Quit();
}

engine::Routine LoginPage::UserContact() {
  if (!services.http) {
    engine::Log::Error("LoginPage has no HTTP client");
    co_return;
  }
  session::RestCall call;
  call.method = platform::HttpMethod::Get;
  call.path = "api/v1/user/infos";
  call.contentType = false;
  call.failureLogPrefix = "Account generate failed: ";

  session::RestReactions on;
  on.onSuccess = [this](const std::string& text) {
    AllinfoRes res = platform::FromJson<AllinfoRes>(text);
    if (!res.data) throw std::runtime_error("the answer has no data");
    platform::SettingsStore* settings = services.settings;
    for (const Contact& contact : res.data->contacts) {
      switch (ClassifyContact(contact.name, contact.content)) {
        case ContactSlot::Telegram:
          if (settings) settings->SetString(keys::Telegram, contact.content);
          engine::Log::Info("Telegram saved");
          break;
        case ContactSlot::Viber:
          if (settings) settings->SetString(keys::Viber, contact.content);
          engine::Log::Info("Viber saved");
          break;
        case ContactSlot::None:
          break;
      }
    }
    const auto& version = res.data->versionSetting;
    if (version && version->forceUpdate.value_or(false)) {
      SetActive(VersionPanel, true);
      versionlink = version->description;
      if (auto* t = Title.get()) {
        t->text = burmese::Display(version->title);
        t->isBurmese = true;
      }
    }
    if (settings) settings->Save();
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(on));
}

// ---- opening sequence ----

void LoginPage::SetBar(float value) {
  if (auto* bar = LoadingBar.get()) bar->SetValue(value);
  UpdateLoadingText();
}

void LoginPage::UpdateLoadingText() {
  auto* bar = LoadingBar.get();
  if (auto* t = loadingPercentText.get(); t && bar) t->text = LoadingPercentText(bar->value());
}

engine::Routine LoginPage::MoveBar(float start, float duration) {
  float elapsed = 0;
  while (elapsed < duration) {
    SetBar(LoadingBarValue(start, elapsed, duration));
    co_await engine::NextFrame();
    elapsed += engine::Time::deltaTime();
  }
  SetBar(start + 0.5f);
}

engine::Routine LoginPage::AnimateLoading() {
  co_await MoveBar(0.0f, 1.2f);
  co_await UserContact();
  co_await MoveBar(0.5f, 1.7f);
  SetActive(LoginLoading, false);
}

}  // namespace lobby
