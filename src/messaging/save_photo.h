#pragma once
// SavePhoto: the chat's picture sender. It asks for gallery access, lets the player pick one
// picture (3 MB at most), uploads it, raises OnImageUploadSuccess with the picture's address
// for the chat to send, and shows the picture in the chat list at once.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/signal.h"
#include "engine/ui.h"
#include "platform/gallery/gallery.h"
#include "session/services.h"

namespace messaging {

// The largest picture the chat sends: 3 MB, this many bytes exactly still accepted.
inline constexpr std::uintmax_t kMaxChatPictureBytes = 3145728;
// Larger sides are scaled down to this for the local copy in the list.
inline constexpr int kLocalPictureSide = 1024;

class SavePhoto : public engine::Behaviour {
 public:
  template <class T>
  using Ref = engine::Weak<T>;

  session::Services services;
  platform::GalleryPicker* gallery = nullptr;

  std::string FinalPath;
  platform::GalleryPermission permissionGal = platform::GalleryPermission::Denied;
  Ref<engine::GameObject> LoadingScreen;
  Ref<engine::GameObject> PromptPanel;
  Ref<engine::Text> PromptText;
  Ref<engine::Text> InputText;
  Ref<engine::GameObject> ImageItem;
  Ref<engine::GameObject> ScrollViewContent;
  engine::Signal<const std::string&> OnImageUploadSuccess;

  void AskPermissionGal();
  // Uploads the picture at `path` to the chat (the size check has passed).
  engine::Routine UploadImage(std::string path);

 protected:
  void Awake() override;

 private:
  engine::Routine PickAndUpload();
  void ShowPrompt(std::string_view message);
  void ShowLocally(const std::string& path);
};

}  // namespace messaging
