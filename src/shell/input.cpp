#include "shell/input.h"

#include <algorithm>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "shell/design_space.h"
#include "shell/renderer.h"

namespace shell {

bool InputRouter::HandleDropdownList(engine::Vector2 frame, int frameW, int frameH) {
  for (engine::Dropdown* d : engine::FindObjectsOfType<engine::Dropdown>()) {
    if (!d->expanded()) continue;
    DropdownList list = DropdownListGeometry(*d, frameW, frameH);
    const engine::Rect& r = list.frameRect;
    if (list.rowHeight > 0 && r.Contains(frame)) {
      int index = static_cast<int>((frame.y - r.y) / list.rowHeight);
      d->Choose(std::clamp(index, 0, static_cast<int>(d->options.size()) - 1));
    } else {
      d->Hide();  // a tap outside the open list closes it and goes nowhere else
    }
    return true;
  }
  return false;
}

void InputRouter::Handle(const InputEvent& event, int frameW, int frameH) {
  engine::Vector2 world = WorldFromFrame(event.position, frameW, frameH);
  switch (event.kind) {
    case InputEvent::Kind::PointerDown: {
      lastWorld_ = world;
      if (HandleDropdownList(event.position, frameW, frameH)) {
        lastPress_.reset();
        return;
      }
      engine::GameObject* hit = engine::UiRaycast(world);
      // A press anywhere but on the field being edited ends its editing, as on a phone.
      if (engine::InputField* focused = engine::InputField::focused()) {
        engine::GameObject* fieldObject = focused->gameObject();
        bool onField = false;
        for (engine::GameObject* g = hit; g && !onField; g = g->parent()) onField = g == fieldObject;
        if (!onField) focused->DeactivateInputField();
      }
      lastPress_ = engine::Weak<engine::GameObject>(hit);
      pointer_.Down(world);
      return;
    }
    case InputEvent::Kind::PointerMove:
      lastWorld_ = world;
      pointer_.Move(world);
      return;
    case InputEvent::Kind::PointerUp:
      lastWorld_ = world;
      pointer_.Up(world);
      return;
    case InputEvent::Kind::Wheel: {
      engine::GameObject* hit = engine::UiRaycast(lastWorld_);
      for (engine::GameObject* g = hit; g; g = g->parent()) {
        auto* scroll = g->GetComponent<engine::ScrollRect>();
        if (!scroll || !scroll->isActiveAndEnabled()) continue;
        if (scroll->vertical) {
          scroll->SetVerticalNormalizedPosition(
              std::clamp(scroll->verticalNormalizedPosition() + event.position.y * 0.1f, 0.0f, 1.0f));
        } else if (scroll->horizontal) {
          scroll->SetHorizontalNormalizedPosition(std::clamp(
              scroll->horizontalNormalizedPosition() - event.position.x * 0.1f, 0.0f, 1.0f));
        }
        break;
      }
      return;
    }
    case InputEvent::Kind::Text:
      if (engine::InputField* f = engine::InputField::focused()) f->InsertText(event.text);
      return;
    case InputEvent::Kind::Key:
      HandleKey(event.key);
      return;
    case InputEvent::Kind::Quit:
      quit_ = true;
      return;
  }
}

void InputRouter::HandleKey(Key key) {
  if (key == Key::Back) {
    backPressed_ = true;
    return;
  }
  engine::InputField* f = engine::InputField::focused();
  if (!f) return;
  switch (key) {
    case Key::Enter: f->Submit(); break;
    case Key::Backspace: f->Backspace(); break;
    case Key::Delete: f->Delete(); break;
    case Key::Left: f->MoveCaret(-1); break;
    case Key::Right: f->MoveCaret(1); break;
    case Key::Home: f->SetCaretPosition(0); break;
    case Key::End: f->SetCaretPosition(1 << 30); break;
    case Key::Paste: f->InsertText(engine::Application::clipboard()); break;
    case Key::Copy:
      // A password never leaves its field.
      if (f->contentType != engine::ContentType::Password && f->contentType != engine::ContentType::Pin) {
        engine::Application::SetClipboard(f->text());
      }
      break;
    default: break;
  }
}

}  // namespace shell
