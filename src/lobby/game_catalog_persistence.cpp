/*
 * Moves lobby tiles between scene objects and two hidden roots under a singleton's own object.
 * Parking collects its sources by tag and runs as a routine; restoring runs at once, from the
 * scene-loaded listener, and looks up its targets by name under the canvas. Both go through
 * MoveChildren. The roots are created on awake, which must come before either move, since an unset
 * root is skipped.
 */
#include "lobby/game_catalog_persistence.h"

#include <vector>

#include "engine/log.h"
#include "engine/ui/mask.h"
#include "lobby/element_setters.h"

namespace lobby {
namespace {

using engine::GameObject;

// Moves every child of `from`, the last first, under `to` at scale 1.
void MoveChildren(GameObject* from, GameObject* to, int firstKept, bool worldPositionStays) {
  // Counting down keeps the remaining indices valid while children leave the parent. With five
  // children and firstKept 3, indices 4 and 3 move and 0 to 2 stay.
  for (int i = from->childCount() - 1; i >= firstKept; --i) {
    GameObject* child = from->GetChild(i);
    child->SetParent(to, worldPositionStays);
    child->transform().localScale = {1, 1, 1};
  }
}

}  // namespace

bool IsLobbySceneName(std::string_view name) {
  // "MainMenu" is the same lobby reached from the game screens; its tiles must come back too.
  return name == "MainMenu1" || name == "MainMenu";
}

void GameCatalogPersistence::OnSingletonAwake() {
  GameObject* holder = gameObject();
  holder->EnsureRectTransform();
  // Parked tiles must keep running (their counters) without being drawn or pressed over other
  // scenes: a zero-size mask hides them and keeps them active.
  holder->rectTransform()->sizeDelta = {0, 0};
  holder->AddComponent<engine::Mask>()->showMaskGraphic = false;
  buffaloRoot = GameObject::CreateUI("BuffaloRoot", holder);
  fishRoot = GameObject::CreateUI("FishRoot", holder);
  // The listener holds a weak reference, so a scene load after the holder is gone does nothing.
  engine::Weak<GameCatalogPersistence> self(this);
  sceneListener_ = engine::SceneManager::sceneLoaded().AddListener(this, [self](engine::Scene& s) {
    if (auto* holder = self.get(); holder && IsLobbySceneName(s.name())) holder->RestoreIntoLobby();
  });
}

void GameCatalogPersistence::OnSingletonDestroy() {
  engine::SceneManager::sceneLoaded().RemoveListener(sceneListener_);
}

void GameCatalogPersistence::MoveBCObjectsToBuffaloRoot() {
  if (!isActiveAndEnabled()) {
    engine::Log::Error("GameCatalogPersistence is not active; the tiles stay in the lobby");
    return;
  }
  StartRoutine(Park());
}

engine::Routine GameCatalogPersistence::Park() {
  // Weak references, because the routine pauses between "fc" objects and one of them may be
  // destroyed in the meantime.
  std::vector<engine::Weak<GameObject>> bc, fc;
  for (GameObject* g : GameObject::FindGameObjectsWithTag("bc", true)) bc.emplace_back(g);
  for (GameObject* g : GameObject::FindGameObjectsWithTag("fc", true)) fc.emplace_back(g);
  for (auto& weak : bc) {
    GameObject* from = weak.get();
    if (from && buffaloRoot) MoveChildren(from, buffaloRoot.get(), 3, true);
  }
  for (auto& weak : fc) {
    GameObject* from = weak.get();
    if (from && fishRoot) MoveChildren(from, fishRoot.get(), 0, true);
    co_await engine::NextFrame();
  }
}

void GameCatalogPersistence::RestoreIntoLobby() {
  GameObject* canvas = GameObject::FindWithTag("MainCanvas", true);
  if (!canvas) {
    engine::Log::Error("MainCanvas with tag 'MainCanvas' not found!");
    return;
  }
  GameObject* slots = FindDescendant(canvas, "BuffaloContent");
  GameObject* fish = FindDescendant(canvas, "FishContent");
  // Both containers are required before anything moves, so a failed lookup leaves the tiles
  // parked.
  if (!slots || !fish) {
    engine::Log::Error("BuffaloContent or FishContent not found!");
    return;
  }
  if (GameObject* root = buffaloRoot.get()) MoveChildren(root, slots, 0, false);
  if (GameObject* root = fishRoot.get()) MoveChildren(root, fish, 0, false);
}

}  // namespace lobby
