/*
 * Checks the typed name, sends it to the server and reports the outcome in the message panel.
 * UpdateName hands the text to SendName, whose routine outlives the call, so the name travels by
 * value. Success refreshes the lobby through Login, closes the popup and hides EditNameObj.
 */
#include "lobby/edit_name_to_burmese.h"

#include "lobby/element_setters.h"
#include "lobby/lobby_login.h"
#include "lobby/message_panel.h"
#include "lobby/profile_records.h"
#include "lobby/user_menu.h"
#include "session/rest_call.h"

namespace lobby {
namespace {

constexpr std::string_view kNamePrompt = "နာမည်အတိုခေါက်အသစ်ကိုရေးထည့်ပါ";

}  // namespace

void EditNameToBurmese::OnEnable() {
  // The labels are fixed, so the first enable fills them and later ones have nothing to do.
  if (shown_) return;
  shown_ = true;
  SetBurmese(NewNameTop, "နာမည်အသစ်ထည့်ပါ");
  SetBurmese(NameInputText, kNamePrompt);
  SetBurmese(Onetime, "အကောင့်ကိုတစ်ကြိမ်သာပြုပြင်နိုင်သည်");
}

void EditNameToBurmese::UpdateName() {
  auto* input = NameInput.get();
  std::string name = input ? input->text() : std::string();
  if (name.empty()) {
    ShowMessagePanel(ErrorPrompt, ErrorText, kNamePrompt);
    return;
  }
  StartRoutine(SendName(std::move(name)));
}

engine::Routine EditNameToBurmese::SendName(std::string name) {
  if (!services.http) co_return;
  session::RestCall call;
  call.method = platform::HttpMethod::Put;
  call.path = "api/v1/user/auth/fullname/update";
  call.body = platform::ToJson(NameChange{name});

  // Its own failure message replaces the shared one.
  session::RestReactions on = DialogReactions(LoadingPanel, ErrorPrompt, ErrorText);
  // The answer is not read: a completed exchange is the whole of success.
  on.onSuccess = [this, name](const std::string&) {
    ShowMessagePanel(ErrorPrompt, ErrorText, "နာမည်ချိန်းခြင်းအောင်မြင်ပါသည်");
    Login* lobby = login.get() ? login.get() : Login::Instance();
    // Runs on the lobby controller rather than on this dialog, whose popup is closed next, so the
    // refresh does not depend on the dialog staying open.
    if (lobby) lobby->StartRoutine(lobby->UserData());
    UserMenu* menu = um.get() ? um.get() : UserMenu::Instance();
    if (menu) menu->CloseChangeNamePopup();
    SetBurmese(FullName, name);
    SetActive(EditNameObj, false);
  };
  on.onFailure = [this](const platform::HttpResponse&) {
    ShowMessagePanel(ErrorPrompt, ErrorText, "နာမည်ချိန်းခြင်းမအောင်မြင်ပါ");
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(on));
}

}  // namespace lobby
