#pragma once
// GameCatalogPersistence: the process-wide holder that keeps the lobby's tiles while the player
// is away. Before every scene change out of the lobby the tiles are parked under its two roots
// ("BuffaloRoot", "FishRoot"); when the lobby loads again they go back into its containers, so
// the lists are fetched once per process and the counters never stop.
#include <string_view>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/singleton.h"

namespace lobby {

class GameCatalogPersistence : public engine::Singleton<GameCatalogPersistence> {
 public:
  engine::Weak<engine::GameObject> buffaloRoot, fishRoot;

  // Parks the tiles: children 3.. of every "bc" object, every child of every "fc" object.
  void MoveBCObjectsToBuffaloRoot();
  // Puts the parked tiles back into the lobby's "BuffaloContent" and "FishContent".
  void RestoreIntoLobby();

 protected:
  void OnSingletonAwake() override;
  void OnSingletonDestroy() override;

 private:
  engine::Routine Park();
  engine::ListenerId sceneListener_ = 0;
};

// Whether a loaded scene is the lobby the tiles go back into.
bool IsLobbySceneName(std::string_view name);

}  // namespace lobby
