#include "scenes/buffalo/buffalo_room_scene.h"

#include "buffalo/buffalo_room.h"
#include "buffalo/set_landscape.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "scenes/buffalo/art_cache.h"

namespace scenes {
namespace {

using engine::GameObject;

GameObject* Box(const std::string& name, GameObject* parent, engine::Vector2 position,
                engine::Vector2 size, engine::SpritePtr sprite,
                engine::Color color = {1, 1, 1, 1}) {
  GameObject* object = GameObject::CreateUI(name, parent);
  auto* rect = object->rectTransform();
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  auto* image = object->AddComponent<engine::Image>();
  image->sprite = std::move(sprite);
  image->color = color;
  return object;
}

engine::Text* Caption(GameObject* parent, const std::string& text, int size, engine::Vector2 box) {
  GameObject* object = GameObject::CreateUI("Text", parent);
  object->rectTransform()->sizeDelta = box;
  auto* label = object->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = size;
  label->color = engine::Color::White();
  return label;
}

}  // namespace

buffalo::BuffaloRoom* BuildBuffaloRoomScene(engine::Scene&, const BuffaloRoomServices& services) {
  const BuffaloArt& art = BuffaloArtCache();
  GameObject* root = Box("BuffaloChooseRoom", nullptr, {0, 0}, {1920, 1080}, art.background);
  root->AddComponent<buffalo::SetLandscape>();
  Caption(Box("RoomTexts_0", root, {0, 300}, {900, 120}, art.panel), " 1    (  4 / 4  )", 56,
          {900, 120});

  GameObject* enter = Box("Buffalo", root, {0, -150}, {420, 140}, art.buttonGreen);
  Caption(enter, "PLAY", 60, {420, 140});
  auto* enterButton = enter->AddComponent<engine::Button>();
  GameObject* back = Box("MainMenu", root, {-800, 450}, {200, 90}, art.buttonRed);
  Caption(back, "Back", 40, {200, 90});
  auto* backButton = back->AddComponent<engine::Button>();

  GameObject* connecting =
      Box("Connectingpanel", root, {0, 0}, {1920, 1080}, nullptr, {0, 0, 0, 0.75f});
  Caption(connecting, "Connecting...", 64, {1200, 200});
  connecting->SetActive(false);

  // Added last: the launch starts as the room becomes active, with its references in place.
  auto* room = root->AddComponent<buffalo::BuffaloRoom>();
  room->WhichRoom = 0;
  room->Connectingpanel = connecting;
  room->settings = services.settings;
  room->http = services.http;
  enterButton->onClick.AddListener([room] { room->Buffalo(); });
  backButton->onClick.AddListener([room] { room->MainMenu(); });
  return room;
}

void RegisterBuffaloRoomScene(BuffaloRoomServices services) {
  engine::SceneManager::Register(kBuffaloChooseRoomScene, [services](engine::Scene& scene) {
    BuildBuffaloRoomScene(scene, services);
  });
}

}  // namespace scenes
