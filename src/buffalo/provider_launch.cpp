#include "buffalo/provider_launch.h"

#include <string>

#include "engine/log.h"
#include "engine/ui/button.h"
#include "session/global_value_manager.h"

namespace buffalo {

void LaunchSelectedProviderGame() {
  using session::GlobalValueManager;
  // The web-view launcher takes over here; until it exists the choice is only logged.
  engine::Log::Info(GlobalValueManager::gameCode + " " + GlobalValueManager::gameType + " " +
                    std::to_string(GlobalValueManager::productCode) + " WEB " +
                    GlobalValueManager::provider);
}

void AttachGameLauncher(engine::GameObject* seat) {
  auto* button = seat ? seat->GetComponentInChildren<engine::Button>(true) : nullptr;
  if (!button) {
    engine::Log::Error("Seat has no button for the game launcher");
    return;
  }
  button->onClick.AddListener(seat, [] { engine::Log::Info("ShowWebView requested"); });
}

}  // namespace buffalo
