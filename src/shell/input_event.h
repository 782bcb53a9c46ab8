#pragma once
// Input as the shell hands it on: already in design-space pixels (origin top left, y down),
// whether it came from SDL or from the automation driver.
#include <string>

#include "engine/math.h"

namespace shell {

enum class Key { None, Back, Enter, Tab, Backspace, Delete, Left, Right, Home, End, Copy, Paste, SelectAll };

struct InputEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, Wheel, Text, Key, Quit };
  Kind kind = Kind::PointerMove;
  engine::Vector2 position;  // pointer kinds; Wheel: the scroll amount
  int pointerId = 0;         // mouse is 0; touches count from 1
  std::string text;          // Text: UTF-8
  Key key = Key::None;
};

inline InputEvent PointerEvent(InputEvent::Kind kind, engine::Vector2 framePosition) {
  InputEvent e;
  e.kind = kind;
  e.position = framePosition;
  return e;
}
inline InputEvent TextEvent(std::string text) {
  InputEvent e;
  e.kind = InputEvent::Kind::Text;
  e.text = std::move(text);
  return e;
}
inline InputEvent KeyEvent(Key key) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = key;
  return e;
}

// Name used by the driver's key command ("back", "enter", "tab", "backspace", …); None for an
// unknown name.
Key KeyFromName(const std::string& name);

}  // namespace shell
