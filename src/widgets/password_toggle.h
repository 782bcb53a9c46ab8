#pragma once
// PasswordToggle: a button beside a password field that shows or hides its characters.
// ImmediateWarning: a confirmation caption written each time its notice shows.
#include "engine/component.h"
#include "engine/ui.h"

namespace widgets {

class PasswordToggle : public engine::Behaviour {
 public:
  engine::Weak<engine::InputField> passwordInputField;
  engine::Weak<engine::Button> toggleButton;
  bool isPasswordShown = false;

  void Toggle();

 protected:
  void Start() override;
};

class ImmediateWarning : public engine::Behaviour {
 public:
  engine::Weak<engine::Text> ConfirmText;

 protected:
  void OnEnable() override;
};

}  // namespace widgets
