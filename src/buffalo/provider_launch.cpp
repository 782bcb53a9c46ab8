/*
 * Passes the game chosen in the lobby to the API manager, and fits a seat with a launcher tied to
 * the seat's button. Both functions log an error and do nothing more when what they need is
 * absent.
 */
#include "buffalo/provider_launch.h"

#include <string>

#include "engine/log.h"
#include "engine/ui/button.h"
#include "lobby/api_manager.h"
#include "lobby/game_launcher.h"
#include "session/global_value_manager.h"

namespace buffalo {

void LaunchSelectedProviderGame() {
  if (lobby::APIManager* launcher = lobby::APIManager::Instance()) {
    launcher->LaunchChosenGame();
    return;
  }
  using session::GlobalValueManager;
  // The chosen values are logged only on this path, when there is no manager to launch with.
  engine::Log::Error("APIManager Instance is NULL: cannot launch " + GlobalValueManager::gameCode +
                     " " + GlobalValueManager::gameType + " " +
                     std::to_string(GlobalValueManager::productCode) + " WEB " +
                     GlobalValueManager::provider);
}

void AttachGameLauncher(engine::GameObject* seat) {
  auto* button = seat ? seat->GetComponentInChildren<engine::Button>(true) : nullptr;
  if (!button) {
    engine::Log::Error("Seat has no button for the game launcher");
    return;
  }
  seat->AddComponent<lobby::GameLauncher>()->button = button;
}

}  // namespace buffalo
