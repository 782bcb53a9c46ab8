#pragma once
// BindAccount: the binding dialog. A guest account gets a user name and a password so that the
// player can log in with them later. The password is neither stored on the device nor logged.
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "session/services.h"

namespace lobby {

class UserMenu;

class BindAccount : public engine::Behaviour {
 public:
  template <class T>
  using Ref = engine::Weak<T>;

  session::Services services;
  Ref<engine::Text> NameText, NameBoxText, PasswordText, PasswordBoxText, ConfirmPasswordText,
      ConfirmPasswordBoxText, ConfirmButton;
  Ref<engine::InputField> Name, Password, ConfirmPassword;
  Ref<engine::GameObject> LoadingScreen, ErrorPrompt;
  Ref<engine::Text> ErrorText;
  Ref<engine::GameObject> BindAccountMain, BindAccountProfile;
  Ref<UserMenu> um;

  void UserBind();

 protected:
  void OnEnable() override;

 private:
  engine::Routine SendBinding(std::string body);
  bool shown_ = false;
};

}  // namespace lobby
