#pragma once
// SentSuggestion: the feedback form. The player writes a text, a full name and a mobile number,
// may add one picture, and sends it all as one multipart form.
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "platform/gallery/gallery.h"
#include "session/services.h"

namespace messaging {

class SentSuggestion : public engine::Behaviour {
 public:
  template <class T>
  using Ref = engine::Weak<T>;

  session::Services services;
  platform::GalleryPicker* gallery = nullptr;

  Ref<engine::InputField> ContentInput, FullNameInput, PhoneInput;
  Ref<engine::Text> TopText, MiddleInput, UploadPhoto, Name, MobilePhone, RedText;
  Ref<engine::GameObject> ErrorPromptPanel;
  Ref<engine::Text> PromptText;
  Ref<engine::GameObject> LoadingScreen;
  platform::GalleryPermission permissionGal = platform::GalleryPermission::Denied;
  std::string selectedImagePath;

  void AskPermissionGal();
  void UploadFeedback();

 protected:
  void Awake() override;

 private:
  engine::Routine Pick();
  engine::Routine Upload();
  void ShowPrompt(std::string_view message);
};

}  // namespace messaging
