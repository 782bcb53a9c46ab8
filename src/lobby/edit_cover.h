#pragma once
// EditCover: the profile-picture dialog. The player picks one of the fixed avatar pictures (the
// same order as the lobby's profile pictures); confirming stores the index on the server and
// shows the picture in the lobby's two profile images.
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "session/services.h"

namespace lobby {

class UserMenu;

class EditCover : public engine::Behaviour {
 public:
  template <class T>
  using Ref = engine::Weak<T>;

  session::Services services;
  std::vector<engine::SpritePtr> iconImages;
  Ref<engine::Image> ProfileImage;  // the preview
  Ref<engine::Image> PfImage, ProfileInImage;
  std::int32_t selectedIndex = -1;
  Ref<engine::Text> EditText, ButtonClickText;
  Ref<engine::GameObject> LoadingScreen, ErrorPrompt;
  Ref<engine::Text> ErrorText;
  Ref<UserMenu> um;

  // An index of the picture set becomes the selection and is previewed; others are ignored.
  void SelectIcon(int index);
  void ConfirmSelection();

 protected:
  void OnEnable() override;

 private:
  engine::Routine Upload(std::int32_t index);
  bool shown_ = false;
};

}  // namespace lobby
