/*
 * Holds UTF-8 text edited at a caret counted in code points. Each edit builds a whole new string
 * and hands it to Set, which filters it, stores it, refreshes the view and only then notifies. A
 * thread-local weak reference names the focused field, and activating another field ends the first
 * one's editing. Typing and deleting do nothing until ActivateInputField has given the field
 * focus.
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

Weak<InputField>& Focus() {
  thread_local Weak<InputField> focus;
  return focus;
}

// Splits UTF-8 into code points; a broken sequence counts as one unit per byte.
std::vector<std::string> CodePoints(const std::string& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80           ? 1
                      : (c >> 5) == 0x6  ? 2
                      : (c >> 4) == 0xE  ? 3
                      : (c >> 3) == 0x1E ? 4
                                         : 1;
    if (i + len > s.size()) len = 1;
    // A wrong continuation byte drops len to 1, which also ends this loop. The bytes E1 80 41 come
    // out as three units, so no input byte is lost and i always advances.
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) len = 1;
    out.push_back(s.substr(i, len));
    i += len;
  }
  return out;
}

bool IsDigit(const std::string& cp) {
  return cp.size() == 1 && cp[0] >= '0' && cp[0] <= '9';
}

bool IsAsciiAlnum(const std::string& cp) {
  if (cp.size() != 1) return false;
  const char c = cp[0];
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

InputField* InputField::focused() {
  return Focus().get();
}

// Rebuilds the text from the code points that pass. Rejected ones do not count towards the limit
// or the position: a Pin field limited to 4 turns "12a345" into "1234", and an integer field turns
// "a-5" into "-5".
std::string InputField::Filter(const std::string& value) const {
  std::string out;
  int count = 0;
  bool hasPoint = false;
  for (const std::string& cp : CodePoints(value)) {
    if (characterLimit > 0 && count >= characterLimit) break;
    bool ok;
    switch (contentType) {
      case ContentType::IntegerNumber:
        ok = IsDigit(cp) || (cp == "-" && count == 0);
        break;
      case ContentType::DecimalNumber:
        // Only the first point is kept, so "1.2.3" becomes "1.23".
        ok = IsDigit(cp) || (cp == "-" && count == 0) || (cp == "." && !hasPoint);
        break;
      case ContentType::Alphanumeric:
        ok = IsAsciiAlnum(cp);
        break;
      case ContentType::Pin:
        ok = IsDigit(cp);
        break;
      default:
        // Single-line fields take any printable text, Burmese included.
        ok = !(cp.size() == 1 && static_cast<unsigned char>(cp[0]) < 0x20);
        break;
    }
    if (!ok) continue;
    hasPoint |= cp == ".";
    out += cp;
    ++count;
  }
  return out;
}

void InputField::Set(const std::string& value, bool notify) {
  std::string next = Filter(value);
  // Compared after filtering, so typing a rejected character raises no event.
  if (next == text_) return;
  text_ = std::move(next);
  // The caret must never lie past the end of the text, so it is pulled back before listeners run.
  caret_ = std::min(caret_, static_cast<int>(CodePoints(text_).size()));
  RefreshView();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string& value) {
  Set(value, true);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
  Set(value, false);
}

std::string InputField::displayText() const {
  if (contentType == ContentType::Password) return std::string(CodePoints(text_).size(), '*');
  return text_;
}

void InputField::SetCaretPosition(int position) {
  caret_ = std::clamp(position, 0, static_cast<int>(CodePoints(text_).size()));
}

void InputField::ActivateInputField() {
  if (!IsInteractable() || focused_) return;
  // The other field ends first, so its onEndEdit runs before this field takes the focus slot.
  if (InputField* other = Focus().get(); other && other != this) other->DeactivateInputField();
  focused_ = true;
  Focus() = Weak<InputField>(this);
  caret_ = static_cast<int>(CodePoints(text_).size());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before onEndEdit fires, so a listener that calls this method again returns at once
  // instead of firing the event twice.
  focused_ = false;
  if (Focus().get() == this) Focus().reset();
  onEndEdit.Invoke(text_);
}

void InputField::InsertText(const std::string& utf8) {
  if (!focused_ || readOnly || !IsInteractable()) return;
  auto cps = CodePoints(text_);
  std::string before, after;
  // Splits the text at the caret. With "abc", caret 1 and "XY" typed, Set receives "aXYbc"; the
  // text grew by 2, so the caret ends at 3.
  for (int i = 0; i < static_cast<int>(cps.size()); ++i) (i < caret_ ? before : after) += cps[i];
  const int oldCount = static_cast<int>(cps.size());
  Set(before + utf8 + after, true);
  const int added = static_cast<int>(CodePoints(text_).size()) - oldCount;
  SetCaretPosition(caret_ + std::max(0, added));
}

void InputField::Backspace() {
  if (!focused_ || readOnly || caret_ == 0) return;
  auto cps = CodePoints(text_);
  cps.erase(cps.begin() + (caret_ - 1));
  std::string joined;
  for (auto& cp : cps) joined += cp;
  // Worked out before Set, which may clamp caret_ itself. Deleting the end of "abc" clamps it from
  // 3 to 2, and subtracting afterwards would give 1.
  const int caret = caret_ - 1;
  Set(joined, true);
  SetCaretPosition(caret);
}

void InputField::Delete() {
  if (!focused_ || readOnly) return;
  auto cps = CodePoints(text_);
  if (caret_ >= static_cast<int>(cps.size())) return;
  cps.erase(cps.begin() + caret_);
  std::string joined;
  for (auto& cp : cps) joined += cp;
  const int caret = caret_;
  Set(joined, true);
  SetCaretPosition(caret);
}

void InputField::MoveCaret(int delta) {
  SetCaretPosition(caret_ + delta);
}

void InputField::Submit() {
  if (!focused_) return;
  // onSubmit comes before onEndEdit. If a listener has already ended the editing, the call below
  // does nothing.
  onSubmit.Invoke(text_);
  DeactivateInputField();
}

void InputField::OnPointerClick(PointerEvent& e) {
  if (!IsInteractable()) return;
  ActivateInputField();
  e.used = true;
}

void InputField::OnDisable() {
  // A focused field that is disabled still reports onEndEdit and gives up the focus slot.
  DeactivateInputField();
}

void InputField::RefreshView() {
  if (Text* t = textComponent.get()) t->text = displayText();
  if (Text* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::RemapReferences(const CloneMap& map) {
  textComponent = map.Remap(textComponent);
  placeholder = map.Remap(placeholder);
}

}  // namespace engine
