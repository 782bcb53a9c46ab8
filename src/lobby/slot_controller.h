#pragma once
// SlotController: the lobby's provider bar. When it becomes active it asks for the operator's
// products and shows the button of every provider the server offers; buttons are only ever
// shown here, never hidden again.
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "session/services.h"

namespace lobby {

class SlotController : public engine::Behaviour {
 public:
  using Object = engine::Weak<engine::GameObject>;
  session::Services services;
  Object Live22, Pg, JDB, Jili, PP, Fishing;

  // Shows the buttons one product asks for (provider and game type as the server sent them).
  void ActivateFor(std::string_view provider, std::string_view gameType);

 protected:
  void OnEnable() override;

 private:
  engine::Routine FetchProducts();
};

}  // namespace lobby
