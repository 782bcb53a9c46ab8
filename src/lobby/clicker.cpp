#include "lobby/clicker.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "lobby/game_catalog_persistence.h"
#include "session/global_value_manager.h"

namespace lobby {

void Clicker::Start() {
  engine::Button* b = button.get();
  if (!b) {
    engine::Log::Error("Clicker on " + gameObject()->name + " has no button");
    return;
  }
  // The tile owns its button: whatever the template wired before is dropped.
  b->onClick.RemoveAllListeners();
  engine::Weak<Clicker> self(this);
  b->onClick.AddListener(this, [self] {
    if (auto* c = self.get()) c->OnClick();
  });
}

void Clicker::OnClick() {
  using session::GlobalValueManager;
  if (auto* values = GlobalValueManager::Instance()) {
    values->ChooseGame(gameCode, gameType, productCode, provider, roomChance, productSprite);
  } else {
    engine::Log::Error("GlobalValueManager Instance is NULL; the game choice is not recorded");
  }
  if (auto* store = GameCatalogPersistence::Instance()) {
    store->MoveBCObjectsToBuffaloRoot();
  } else {
    engine::Log::Error("Instance is NULL");
  }
  engine::SceneManager::LoadScene(kGateScene);
}

}  // namespace lobby
