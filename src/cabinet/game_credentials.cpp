#include "cabinet/game_credentials.h"

#include "buffalo/buffalo_room.h"

namespace cabinet {

void GameCredentials::Start() {
  if (!http) {
    Open();
    return;
  }
  StartRoutine(Launch());
}

engine::Routine GameCredentials::Launch() {
  // A failed launch leaves the connecting panel up with its way back to the lobby.
  co_await buffalo::RequestGameCredentials(
      *http, settings,
      [this] {
        if (Connectingpanel) Connectingpanel->SetActive(true);
      },
      [this] { Open(); });
}

void GameCredentials::Open() {
  if (Connectingpanel) Connectingpanel->SetActive(false);
  if (cabinet) cabinet->SetActive(true);
}

}  // namespace cabinet
