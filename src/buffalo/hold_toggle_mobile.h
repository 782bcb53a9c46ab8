#pragma once
// Hold detector on the spin button: holding it opens the automatic-spin count list instead of
// spinning.
#include "engine/game_object.h"
#include "engine/pointer.h"

namespace buffalo {

class HoldToggleMobile : public engine::Behaviour,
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
  void Update() override;
  void RemapReferences(const engine::CloneMap& map) override { SpinList = map.Remap(SpinList); }
};

}  // namespace buffalo
