#include "lobby/edit_cover.h"

#include <stdexcept>

#include "lobby/element_setters.h"
#include "lobby/message_panel.h"
#include "lobby/profile_records.h"
#include "lobby/user_menu.h"
#include "platform/settings/settings_store.h"
#include "session/rest_call.h"
#include "session/settings_keys.h"

namespace lobby {

void EditCover::OnEnable() {
  if (shown_) return;
  shown_ = true;
  SetBurmese(ButtonClickText, "သေချာပါတယ်။");
  SetBurmese(EditText, "သင့်၏ခေါင်းစဉ်ဓာတ်ပုံကိုရွေးပါ");
  selectedIndex = services.settings ? services.settings->GetInt(session::keys::Profile, 0) : 0;
  if (selectedIndex >= 0 && static_cast<std::size_t>(selectedIndex) < iconImages.size()) {
    if (auto* preview = ProfileImage.get()) preview->sprite = iconImages[selectedIndex];
  }
}

void EditCover::SelectIcon(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= iconImages.size()) return;
  selectedIndex = index;
  if (auto* preview = ProfileImage.get()) preview->sprite = iconImages[index];
}

void EditCover::ConfirmSelection() {
  if (selectedIndex < 0) return;
  StartRoutine(Upload(selectedIndex));
}

engine::Routine EditCover::Upload(std::int32_t index) {
  if (!services.http) co_return;
  session::RestCall call;
  call.method = platform::HttpMethod::Put;
  call.path = "api/v1/user/auth/profile/update";
  call.body = platform::ToJson(UploadProfile{index});
  call.guarded = true;
  call.responseHoldsToken = true;  // the user record's longLiveToken

  session::RestReactions on = DialogReactions(LoadingScreen, ErrorPrompt, ErrorText);
  on.onSuccess = [this, index](const std::string& text) {
    UploadProfileRes res = platform::FromJson<UploadProfileRes>(text);
    if (!res.data) throw std::runtime_error("the answer has no data");
    if (services.settings) {
      services.settings->SetInt(session::keys::Profile, res.data->selectedProfile);
      services.settings->Save();
    }
    if (static_cast<std::size_t>(index) < iconImages.size()) {
      if (auto* image = PfImage.get()) image->sprite = iconImages[index];
      if (auto* image = ProfileInImage.get()) image->sprite = iconImages[index];
    }
    ShowMessagePanel(ErrorPrompt, ErrorText, res.message);
    SetActive(LoadingScreen, false);
    UserMenu* menu = um.get() ? um.get() : UserMenu::Instance();
    if (menu) menu->EditProfileCloseePopup();
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(on));
}

}  // namespace lobby
