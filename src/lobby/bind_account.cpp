#include "lobby/bind_account.h"

#include "engine/log.h"
#include "lobby/element_setters.h"
#include "lobby/message_panel.h"
#include "lobby/profile_records.h"
#include "lobby/profile_rules.h"
#include "lobby/user_menu.h"
#include "session/rest_call.h"

namespace lobby {
namespace {

std::string TextOf(const engine::Weak<engine::InputField>& field) {
  auto* f = field.get();
  return f ? f->text() : std::string();
}

}  // namespace

void BindAccount::OnEnable() {
  if (shown_) return;
  shown_ = true;
  SetBurmese(NameText, "အကောင့်နာမည်");
  SetBurmese(NameBoxText, "4လုံးမှ12လုံးထိထားရှိနိုင်သည်");
  SetBurmese(PasswordText, "အကောင့်စကားဝှက်");
  SetBurmese(PasswordBoxText, "8လုံးမှစ၍16လုံးအထိထားနိုင်သည်");
  SetBurmese(ConfirmPasswordText, "စကားဝှက်အတည်ပြုခြင်း");
  SetBurmese(ConfirmPasswordBoxText, "စကားဝှက်ကိုပြန်လည်ရိုက်ထည့်ပါ");
  SetBurmese(ConfirmButton, "သေချာပါတယ်။");
}

void BindAccount::UserBind() {
  BindAccountPut form{TextOf(Name), TextOf(Password), TextOf(ConfirmPassword)};
  if (auto problem = CheckBindForm(form.username, form.password, form.confirmPassword)) {
    ShowMessagePanel(ErrorPrompt, ErrorText, problem->message);
    if (!problem->logLine.empty()) engine::Log::Error(std::string(problem->logLine));
    return;
  }
  StartRoutine(SendBinding(platform::ToJson(form)));
}

engine::Routine BindAccount::SendBinding(std::string body) {
  if (!services.http) co_return;
  session::RestCall call;
  call.method = platform::HttpMethod::Put;
  call.path = "api/v1/user/auth/bind-account";
  call.body = std::move(body);
  call.guarded = true;
  call.bodyHoldsCredentials = true;

  session::RestReactions on = DialogReactions(LoadingScreen, ErrorPrompt, ErrorText);
  // The answer's errorCode is not examined: a parsable completed answer is success, and its
  // message is what the player reads.
  on.onSuccess = [this](const std::string& text) {
    BindAccountRes res = platform::FromJson<BindAccountRes>(text);
    ShowMessagePanel(ErrorPrompt, ErrorText, res.message);
    SetActive(LoadingScreen, false);
    SetActive(BindAccountMain, false);
    SetActive(BindAccountProfile, false);
    UserMenu* menu = um.get() ? um.get() : UserMenu::Instance();
    if (menu) menu->CloseBindAccountPopup();
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(on));
}

}  // namespace lobby
