#include "scenes/main_menu_placeholder/main_menu_placeholder_scene.h"

#include "art/library.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "lobby/login_page.h"
#include "session/global_value_manager.h"

namespace scenes {

void BuildMainMenuPlaceholderScene(engine::Scene&) {
  // Scenes carry their own holder; the one from the start screen stays and this one goes.
  engine::GameObject::Create("GlobalValueManager")->AddComponent<session::GlobalValueManager>();

  engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas");
  canvas->rectTransform()->sizeDelta = {1920, 1080};
  // No sprite is set, so the image is a plain colour fill behind the rest.
  canvas->AddComponent<engine::Image>()->color = {0.08f, 0.12f, 0.2f, 1};

  engine::GameObject* title = engine::GameObject::CreateUI("Title", canvas);
  title->rectTransform()->anchoredPosition = {0, 200};
  title->rectTransform()->sizeDelta = {1200, 200};
  auto* text = title->AddComponent<engine::Text>();
  text->text = "MainMenu1";
  text->fontSize = 96;
  text->color = {1.0f, 0.82f, 0.25f, 1};
  text->raycastTarget = false;

  engine::GameObject* logout = engine::GameObject::CreateUI("Logout", canvas);
  logout->rectTransform()->anchoredPosition = {0, -200};
  logout->rectTransform()->sizeDelta = {400, 130};
  logout->AddComponent<engine::Image>()->sprite = art::Library::Instance().Sprite("button_red");
  // The handler captures nothing, so it does not depend on any object of this scene.
  logout->AddComponent<engine::Button>()->onClick.AddListener(
      [] { engine::SceneManager::LoadScene(lobby::kLoginScene); });
  engine::GameObject* caption = engine::GameObject::CreateUI("Text", logout);
  caption->rectTransform()->sizeDelta = {400, 130};
  auto* label = caption->AddComponent<engine::Text>();
  label->text = "Log out";
  label->fontSize = 40;
  label->color = engine::Color::White();
  // The caption covers the whole 400 by 130 button; were it a raycast target, it would lie between
  // the pointer and the button's own image.
  label->raycastTarget = false;
}

void RegisterMainMenuPlaceholderScene() {
  engine::SceneManager::Register(lobby::kLobbyScene, BuildMainMenuPlaceholderScene);
}

}  // namespace scenes
