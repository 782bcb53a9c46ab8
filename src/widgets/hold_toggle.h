#pragma once
// Hold detector on a spin button: holding it opens the automatic-spin count list instead of
// spinning; the click that ends such a hold does nothing. Each game says when it is too busy
// to open the list and what a plain click does.
#include "engine/game_object.h"
#include "engine/pointer.h"

namespace widgets {

class HoldToggle : public engine::Behaviour,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler {
 public:
  engine::GameObject* SpinList = nullptr;  // the list a hold opens
  float holdTime = 0.7f;
  float timer = 0;
  bool isHolding = false;
  bool holdTriggered = false;

  void OnPointerDown(engine::PointerEvent& event) override;
  void OnPointerUp(engine::PointerEvent& event) override;
  // Bound to the spin button's click.
  void OnSpinButtonClick();

 protected:
  // A spin or free games are running, so the list stays shut (checked again while held).
  virtual bool Busy() const = 0;
  // What a click that did not end a hold does.
  virtual void Click() = 0;
  void Update() override;
  void RemapReferences(const engine::CloneMap& map) override { SpinList = map.Remap(SpinList); }
};

}  // namespace widgets
