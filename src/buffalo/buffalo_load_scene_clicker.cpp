#include "buffalo/buffalo_load_scene_clicker.h"

#include "buffalo/scene_names.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "lobby/game_catalog_persistence.h"

namespace buffalo {

void MoveCatalogAside() {
  if (auto* store = lobby::GameCatalogPersistence::Instance()) {
    store->MoveBCObjectsToBuffaloRoot();
  } else {
    engine::Log::Error("Instance is NULL");
  }
}

void BuffaloLoadSceneClicker::Start() {
  auto* button = gameObject()->GetComponent<engine::Button>();
  if (!button) {
    engine::Log::Error("BuffaloLoadSceneClicker on " + gameObject()->name + " has no button");
    return;
  }
  engine::Weak<BuffaloLoadSceneClicker> self(this);
  button->onClick.AddListener(this, [self] {
    if (auto* c = self.get()) c->OnClick();
  });
}

void BuffaloLoadSceneClicker::OnClick() {
  engine::Log::Info("Buffalo button clicked");
  MoveCatalogAside();
  engine::SceneManager::LoadScene(isWhiteBuffalo ? scenes::kWhiteBuffaloChooseRoom
                                                 : scenes::kBuffaloChooseRoom);
}

void MainPage::LoadbuffaloChoose() {
  engine::SceneManager::LoadScene(scenes::kBuffaloChooseRoom);
}

void CloudUi::LoadBuffaloRoom() {
  MoveCatalogAside();
  engine::SceneManager::LoadScene(scenes::kBuffaloChooseRoom);
}

}  // namespace buffalo
