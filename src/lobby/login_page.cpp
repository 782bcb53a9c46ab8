/*
 * Runs the login screen, from its labels and pop-ups to the requests that let the player into the
 * lobby scene. UserLogin and UserRegister check the typed fields, build a call with
 * CredentialsCall and give SendRest a set of callbacks; on success the token is stored, then login
 * enters the lobby while registration shows a pop-up. UserQuitLogin enters with a token stored
 * earlier or asks for an invite code. These paths share the LoadingScreen and LoginLoading
 * overlays, so a path that stops must hide what it raised. AnimateLoading is the opening sequence
 * and fetches the contacts halfway through.
 */
#include "lobby/login_page.h"

#include <stdexcept>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "lobby/contacts.h"
#include "lobby/element_setters.h"
#include "lobby/loading_bar.h"
#include "lobby/login_page_records.h"
#include "lobby/login_page_rules.h"
#include "platform/secure/secure_store.h"
#include "platform/settings/settings_store.h"
#include "session/rest_call.h"
#include "session/settings_keys.h"
#include "widgets/popup_animation.h"

namespace lobby {
namespace keys = session::keys;

namespace {

constexpr std::string_view kLoginShortMessage = " 4 မှ 12 ဂဏန်းများ";
constexpr std::string_view kRegisterShortMessage = "4 မှ 12 ဂဏန်းများ";
constexpr std::string_view kPasswordsDifferMessage = "နှစ်ကြိမ်ထည့်သောစကားဝှက်မတူပါ";
constexpr std::string_view kInviteCodeEmptyMessage = "InviteCode ရိုက်ထည့်ပါ";
constexpr std::string_view kLoginRejectedMessage = "အသုံးပြုသူအမည် (သို့) စကားဝှက်မမှန်ပါ";

// A field that no longer exists reads as an empty string, so UserLoginWithAgentCode answers it
// with the same prompt as an empty code.
std::string TextOf(const engine::Weak<engine::InputField>& field) {
  auto* f = field.get();
  return f ? f->text() : std::string();
}

// Login and registration send the typed credentials, unsigned, and are answered with a token.
session::RestCall CredentialsCall(std::string path, std::string body) {
  session::RestCall call;
  call.method = platform::HttpMethod::Post;
  call.path = std::move(path);
  call.body = std::move(body);
  call.authorized = false;
  call.guarded = true;
  // This flag and the next mark the body as holding a password and the answer as holding a token.
  // A new request that sends credentials should be built here so that it carries both marks.
  call.bodyHoldsCredentials = true;
  call.responseHoldsToken = true;
  call.sendLogPrefix = "Sending POST request to: ";
  return call;
}

}  // namespace

void LoginPage::Start() {
  SetBurmese(ConfirmQuit, "သေချာပါတယ်။");
  SetBurmese(CancelQuit, "ပယ်ဖျက်ပါ");
  SetBurmese(QuitBarText, "ချစ်ရပါသောလူကြီးမင်း ဂိမ်းမှအနားယူတော့မည်ဆိုလျှင် အတည်ပြုသည် ကိုနှိပ်ပေးပါ။");
  SetBurmese(accontnameText, "အကောင့်နာမည်");
  SetBurmese(accountpasswordText, "အကောင့်စကားဝှက်");
  SetBurmese(accountnameInputText, " 4 မှ 12 ဂဏန်းများ");
  SetBurmese(AcountPasswordInputText, " 8 မှ 16 ဂဏန်းများ");
  SetBurmese(rememberpasswordText, "စကားဝှက်ကိုမှတ်ထားပါ။");
  SetBurmese(forgetpasswordText, "စကားဝှက်မေ့နေသည်။");
  SetBurmese(RegaccontnameText, "အကောင့်နာမည်");
  SetBurmese(RegaccountpasswordText, "အကောင့်စကားဝှက်");
  SetBurmese(RegConfirmaccountpasswordText, "စကားဝှက်အတည်ပြုချင်း");
  SetBurmese(RegaccountnameInputText, "4 မှ 12 အက္ခရာနှင့်နံပါတ်များ");
  SetBurmese(RegAcountPasswordInputText, "8 မှ 12 အက္ခရာနှင့်နံပါတ်များ");
  SetBurmese(RegConfirmaccountpasswordInputText, "8 မှ 12 အက္ခရာနှင့်နံပါတ်များ");
  SetBurmese(RegisterConfirmText, "သေချာပါတယ်");
  SetBurmese(RegConfirmText, "သေချာပါတယ်");
  SetBurmese(ConnectingText, "ချိတ်ဆက်နေပါသည်။ ခေတ္တစောင့်ဆိုင်းပေးပါ");
  SetBurmese(ErrorConfirmText, "သေချာပါတယ်");

  LoadCredentials();
  if (ClearALl && services.settings) {
    // The secure entries belong to the same session state the switch is meant to wipe.
    services.settings->DeleteAll();
    services.settings->Save();
    // The secure store is separate from the settings and may be absent, so its two entries are
    // deleted by key.
    if (services.secure) {
      services.secure->Delete(keys::LongLiveTokens);
      services.secure->Delete(keys::Password);
    }
  }
}

void LoginPage::Update() {
  // The hook is tested before it is called, so a page without one ignores the back key.
  if (backKeyDown && backKeyDown()) OnBackKey();
}

// ---- pop-ups ----

void LoginPage::OpenPopUp(const Object& content, const Object& backdrop) {
  // Set to 0 before the animation starts, so a pop-up that was opened before does not begin at the
  // full size it was left with.
  widgets::SetPopUpScale(content, 0);
  popUpAnimations_.Run(*this, content.get(), AnimatePopUp(content, backdrop));
}

// Not a coroutine itself: it hands back the widget's routine with this page's animationDuration
// filled in.
engine::Routine LoginPage::AnimatePopUp(Object content, Object backdrop) {
  return widgets::OpenPopUpAnimation(std::move(content), std::move(backdrop), animationDuration);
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

// There is one PromptText for all these messages, so a later message replaces the text of an
// earlier one.
void LoginPage::Prompt(std::string_view message) {
  ShowErrorPrompt();
  SetBurmese(PromptText, message);
}

// One press does one thing: it closes the login panel if that is open, otherwise it opens the quit
// pop-up. With the quit panel already open the key does nothing.
void LoginPage::OnBackKey() {
  if (IsActive(LoginPanel)) {
    SetActive(LoginPanel, false);
  } else if (!IsActive(QuitPanel)) {
    QuitShowPopup();
  }
}

// ---- credentials ----

void LoginPage::SaveCredentials(const std::string& accountName, const std::string& password) {
  // Without a settings store nothing is kept, not even the password, since LoadCredentials could
  // not find the flag that makes it use the rest.
  if (!services.settings) return;
  services.settings->SetString(keys::Username, accountName);
  // The password goes to the secure store only; the name and the flag go to the settings. Without
  // a secure store the name is still remembered.
  if (services.secure) services.secure->Set(keys::Password, password);
  services.settings->SetInt(keys::RememberMe, 1);
  services.settings->Save();
}

void LoginPage::ClearCredentials() {
  if (!services.settings) return;
  services.settings->DeleteKey(keys::Username);
  if (services.secure) services.secure->Delete(keys::Password);
  // Written as 0 instead of deleted; LoadCredentials treats 0 and a missing key alike.
  services.settings->SetInt(keys::RememberMe, 0);
  services.settings->Save();
}

void LoginPage::LoadCredentials() {
  bool remembered = services.settings && services.settings->GetInt(keys::RememberMe, 0) == 1;
  // Set without notifying, so that filling the form is not taken for a change made by the player.
  // The toggle is set in both cases, the text fields only when something was remembered.
  if (auto* toggle = RememberMeToggle.get()) toggle->SetIsOnWithoutNotify(remembered);
  if (!remembered) return;
  if (auto* f = User_Name.get())
    f->SetTextWithoutNotify(services.settings->GetString(keys::Username, ""));
  if (auto* f = Password.get()) {
    std::string password;
    // A missing entry or store gives an empty password field; the name filled in above stays.
    if (services.secure) password = services.secure->Get(keys::Password).value_or("");
    f->SetTextWithoutNotify(password);
  }
}

// Throws instead of returning a flag, so the calling onSuccess stops before it enters the lobby or
// reports a finished registration.
void LoginPage::StoreToken(const std::string& token) {
  if (token.empty()) throw std::runtime_error("the answer carries no token");
  // A page without a secure store counts as a failure; the token is not put into the plain
  // settings instead.
  if (!services.secure || !services.secure->Set(keys::LongLiveTokens, token)) {
    throw std::runtime_error("the token could not be stored");
  }
  if (services.settings) services.settings->Save();
}

// ---- ways in ----

bool LoginPage::Reachable() const {
  // Rules out only a device without any network. A request can still fail after this check, which
  // is why the callers also set failure reactions.
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

void LoginPage::EnterLobby() {
  // Raised before the load so that the overlay covers the page while the scene changes.
  SetActive(LoginLoading, true);
  engine::SceneManager::LoadScene(kLobbyScene);
}

// Holds the reactions that login and registration share; each caller adds its own onSuccess,
// onFailure and hideOverlay. The lambdas keep a bare this, so the page has to outlive the request.
session::RestReactions LoginPage::FormReactions() {
  session::RestReactions on;
  on.showOverlay = [this] { SetActive(LoadingScreen, true); };
  on.showError = [this](std::string_view message) { Prompt(message); };
  return on;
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
  // Raised only after the last early return, so a rejected form does not leave the overlay up.
  SetActive(LoginLoading, true);

  session::RestCall call =
      CredentialsCall("api/v1/user/auth/login", platform::ToJson(LoginRequest{name, password}));
  session::RestReactions on = FormReactions();
  on.onSuccess = [this](const std::string& text) {
    // The token is stored first: if the answer cannot be read or the token cannot be kept, the
    // exception skips the steps that lead to the lobby.
    StoreToken(platform::FromJson<LoginRes>(text).token);
    SetActive(LoadingScreen, false);
    UserLoginWithoutAgentCode();
  };
  on.onFailure = [this](const platform::HttpResponse&) { Prompt(kLoginRejectedMessage); };
  on.hideOverlay = [this](session::RestOutcome outcome) {
    SetActive(LoadingScreen, false);
    // After a success LoginLoading stays up, because EnterLobby has raised it for the scene
    // change. With other outcomes the player returns to the form, so it is taken down.
    if (outcome != session::RestOutcome::Success) SetActive(LoginLoading, false);
  };
  StartRoutine(session::SendRest(*services.http, std::move(call), std::move(on)));

  // Remembered before the answer arrives, so a failed login still keeps what was typed.
  if (auto* toggle = RememberMeToggle.get(); toggle && toggle->isOn()) {
    SaveCredentials(name, password);
  } else {
    // Logging in with the box unticked also erases what an earlier login had remembered.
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
  // Comes before the comparison below, which two equally short entries would pass.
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

  session::RestCall call = CredentialsCall(
      "api/v1/user/auth/register", platform::ToJson(RegisterRequest{name, password, confirmation}));
  session::RestReactions on = FormReactions();
  // Name and password are captured by copy, because the answer arrives after this method's locals
  // are gone. Unlike UserLogin, registration remembers them only once the account was accepted.
  on.onSuccess = [this, name, password](const std::string& text) {
    RegisterRes res = platform::FromJson<RegisterRes>(text);
    if (!res.data) throw std::runtime_error("the answer has no data");
    // StoreToken makes the same test, but it runs after SaveCredentials. Testing here keeps an
    // answer without a token from leaving remembered credentials behind.
    if (res.data->token.empty()) throw std::runtime_error("the answer carries no token");
    if (auto* toggle = RememberMeToggle.get(); toggle && toggle->isOn()) {
      SaveCredentials(name, password);
    }
    StoreToken(res.data->token);
    // Registration does not enter the lobby from here; the pop-up shows the message the server
    // sent.
    ShowRegisterSuccessful();
    SetBurmese(RegokText, res.message);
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
  // A missing store, a missing entry and an empty value all lead to the invite code pop-up. A
  // token that is present is not checked here, only used as the sign to go on.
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
  // Saved before EnterLobby because the scene change follows at once and the code is handed on
  // only through the settings. Without a settings store the player still gets in.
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
  // If TelegramAppLink finds no app link in the stored text, that text is opened as it is.
  engine::Application::OpenURL(link ? *link : stored);
}

void LoginPage::OpenViber() {
  if (!services.settings) return;
  const std::string stored = services.settings->GetString(keys::Viber, "");
  // Catches both an empty value and one made only of blanks, as find_first_not_of returns npos for
  // either.
  if (stored.find_first_not_of(" \t\r\n") == std::string::npos) return;
  engine::Application::OpenURL(stored);
}

void LoginPage::OpenUpdate() {
  // UserContact fills versionlink when an update is forced; while it is empty, a press does
  // nothing.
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
      // StoreContact does the storing, and the switch only logs which slot was filled. The single
      // Save after the loop covers all the contacts.
      switch (StoreContact(contact, settings)) {
        case ContactSlot::Telegram:
          engine::Log::Info("Telegram saved");
          break;
        case ContactSlot::Viber:
          engine::Log::Info("Viber saved");
          break;
        case ContactSlot::None:
          break;
      }
    }
    const auto& version = res.data->versionSetting;
    // A missing version record or a missing flag means that no update is forced.
    if (version && version->forceUpdate.value_or(false)) {
      SetActive(VersionPanel, true);
      // The record's description carries the address that OpenUpdate opens, not a text to show.
      versionlink = version->description;
      SetBurmese(Title, version->title);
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
  // The text is taken from the bar's own value and not from the one passed to SetBar, so the two
  // agree. Without a bar the text is left alone.
  if (auto* t = loadingPercentText.get(); t && bar) t->text = LoadingPercentText(bar->value());
}

// The lambda sends each step through SetBar, which keeps the percentage text moving with the bar.
engine::Routine LoginPage::MoveBar(float start, float duration) {
  return MoveHalfBar(start, duration, [this](float value) { SetBar(value); });
}

engine::Routine LoginPage::AnimateLoading() {
  co_await MoveBar(0.0f, 1.2f);
  // The bar rests at the end of its first half until the request is over, so a slow answer
  // lengthens the opening. UserContact also returns when there is no HTTP client, and the second
  // half then runs just the same.
  co_await UserContact();
  co_await MoveBar(0.5f, 1.7f);
  // Hidden last, so the page stays covered until both halves and the contact request are done.
  SetActive(LoginLoading, false);
}

}  // namespace lobby
