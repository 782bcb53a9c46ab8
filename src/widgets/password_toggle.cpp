/*
 * Switches a password field between plain and masked text, and writes a confirmation caption
 * whenever its object is enabled.
 */
#include "widgets/password_toggle.h"

#include "burmese/display.h"

namespace widgets {

void PasswordToggle::Start() {
  if (auto* button = toggleButton.get()) button->onClick.AddListener(this, [this] { Toggle(); });
}

void PasswordToggle::Toggle() {
  auto* field = passwordInputField.get();
  isPasswordShown = !isPasswordShown;
  if (!field) return;
  field->contentType =
      isPasswordShown ? engine::ContentType::Standard : engine::ContentType::Password;
  // Rewrites the label from the new content type, so the change shows without waiting for an edit.
  if (auto* label = field->textComponent.get()) label->text = field->displayText();
}

void ImmediateWarning::OnEnable() {
  if (auto* text = ConfirmText.get()) {
    text->text = burmese::Display("သေချာပါတယ်။");
    text->isBurmese = true;
  }
}

}  // namespace widgets
