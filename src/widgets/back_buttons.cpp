/*
 * Shows the quit panel on the back key, quits on request, and keeps one event-system object across
 * scene loads.
 */
#include "widgets/back_buttons.h"

#include "engine/application.h"
#include "engine/scene.h"

namespace widgets {

void BackButtons::Update() {
  if (backKeyDown && backKeyDown()) {
    if (auto* panel = QuitPanel.get()) panel->SetActive(true);
  }
}

void BackButtons::AppQuit() {
  engine::Application::Quit();
}

void SingleEventSystem::Awake() {
  // The count includes this object, so more than one means another already exists and this one
  // removes itself.
  if (engine::FindObjectsOfType<SingleEventSystem>(true).size() > 1) {
    engine::DestroyImmediate(gameObject());
    return;
  }
  engine::DontDestroyOnLoad(gameObject());
}

}  // namespace widgets
