#pragma once
// EditNameToBurmese: the name dialog. The player sets a display name, which the server accepts
// once; afterwards the lobby's set-name button goes away.
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "session/services.h"

namespace lobby {

class Login;
class UserMenu;

class EditNameToBurmese : public engine::Behaviour {
 public:
  template <class T>
  using Ref = engine::Weak<T>;

  session::Services services;
  Ref<engine::Text> NewNameTop, NameInputText, Onetime;
  Ref<engine::InputField> NameInput;
  Ref<engine::Text> FullName;  // the lobby's name label
  Ref<engine::GameObject> EditNameObj;
  Ref<engine::GameObject> LoadingPanel, ErrorPrompt;
  Ref<engine::Text> ErrorText;
  Ref<UserMenu> um;
  Ref<Login> login;  // else Login::Instance()

  void UpdateName();

 protected:
  void OnEnable() override;

 private:
  engine::Routine SendName(std::string name);
  bool shown_ = false;
};

}  // namespace lobby
