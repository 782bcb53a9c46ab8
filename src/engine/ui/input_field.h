#pragma once
// InputField: editable text. The shell routes keyboard text to the focused field through
// InsertText/Backspace/Submit, so change events fire as they would for a typing player.
#include <string>

#include "engine/object.h"
#include "engine/signal.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

enum class ContentType {
  Standard,
  Autocorrected,
  IntegerNumber,
  DecimalNumber,
  Alphanumeric,
  Name,
  EmailAddress,
  Password,
  Pin
};

class InputField : public Selectable, public IPointerClickHandler {
 public:
  InputField() = default;
  InputField(const InputField&) = default;

  Signal<const std::string&> onValueChanged;
  Signal<const std::string&> onEndEdit;
  Signal<const std::string&> onSubmit;

  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;  // in code points; 0 means no limit
  bool readOnly = false;
  // Elements the field shows through (optional): the typed text and the hint.
  Weak<Text> textComponent;
  Weak<Text> placeholder;

  const std::string& text() const { return text_; }
  // Filters by content type and limit, then notifies when it changed.
  void SetText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);
  // What the text component shows: the text, or one '*' per code point for passwords and pins.
  std::string displayText() const;

  // Caret in code points from the start.
  int caretPosition() const { return caret_; }
  void SetCaretPosition(int position);

  bool isFocused() const { return focused_; }
  // The field keyboard input goes to on this thread, or null.
  static InputField* focused();
  void ActivateInputField();
  // Ends editing: onEndEdit fires if the field was focused.
  void DeactivateInputField();

  // Keyboard path (ignored unless focused and interactable).
  void InsertText(const std::string& utf8);
  void Backspace();
  void Delete();
  void MoveCaret(int delta);
  void Submit();

  void OnPointerClick(PointerEvent& e) override;
  void RemapReferences(const CloneMap& map) override;

 protected:
  void OnDisable() override;

 private:
  std::string Filter(const std::string& value) const;
  void Set(const std::string& value, bool notify);
  void RefreshView();
  std::string text_;
  int caret_ = 0;
  bool focused_ = false;
};

}  // namespace engine
