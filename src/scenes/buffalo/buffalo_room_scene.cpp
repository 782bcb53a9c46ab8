#include "scenes/buffalo/buffalo_room_scene.h"

#include "buffalo/buffalo_room.h"
#include "buffalo/room_selector.h"
#include "buffalo/room_widgets.h"
#include "buffalo/set_landscape.h"
#include "engine/ui.h"
#include "scenes/buffalo/art_cache.h"
#include "scenes/buffalo/room_carousel.h"
#include "scenes/common/scene_parts.h"
#include "session/global_value_manager.h"

namespace scenes {
namespace {

using engine::GameObject;

constexpr int kBuffaloRooms = 6;
constexpr int kGateRooms = 12;  // provider rooms past the eighth can show taken seats

GameObject* CaptionedButton(const std::string& name, GameObject* parent, engine::Vector2 position,
                            engine::Vector2 size, const char* art, const char* caption,
                            std::function<void()> onClick) {
  GameObject* button = PlainButton(name, parent, position, size, art, std::move(onClick));
  Label("Text", button, {0, 0}, size, 40, engine::Color::White(), caption);
  return button;
}

// The night plains, or the white variant's silver (the colour of its game screen too).
GameObject* ScreenRoot(const std::string& name, engine::Color tint, bool silver = false) {
  GameObject* root = Ui(name, nullptr, {0, 0}, {1920, 1080});
  AddImage(root, silver ? nullptr : BuffaloArtCache().background,
           silver ? engine::Color{0.58f, 0.65f, 0.78f, 1} : tint);
  root->AddComponent<buffalo::SetLandscape>();
  return root;
}

}  // namespace

buffalo::BuffaloRoom* BuildBuffaloRoomScene(engine::Scene&, const BuffaloRoomServices& services,
                                            bool whiteBuffalo) {
  GameObject* root =
      ScreenRoot(whiteBuffalo ? kWhiteBuffaloChooseRoomScene : kBuffaloChooseRoomScene,
                 engine::Color::White(), whiteBuffalo);
  RoomCarouselOptions carousel;
  carousel.rooms = kBuffaloRooms;
  // A free seat opens the game screen of this room choice.
  carousel.decorateSeat = [whiteBuffalo](GameObject* seat, bool alternative) {
    if (!alternative) seat->AddComponent<buffalo::buffalotime>()->IswhiteBuffalo = whiteBuffalo;
  };
  BuildRoomCarousel(root, carousel);
  Label("Title", root, {0, 470}, {1000, 80}, 52, kGold, whiteBuffalo ? "White Buffalo" : "Buffalo");

  GameObject* connecting = FullScreen("Connectingpanel", root);
  AddImage(connecting, nullptr, {0, 0, 0, 0.75f});
  Label("Text", connecting, {0, 0}, {1200, 200}, 64, engine::Color::White(), "Connecting...");
  connecting->SetActive(false);

  // Added last: the launch starts as the room becomes active, with its references in place.
  auto* room = root->AddComponent<buffalo::BuffaloRoom>();
  // Only the Buffalo rooms enter "Buffalo" directly; the white rooms go through their seats.
  room->WhichRoom = whiteBuffalo ? 1 : 0;
  if (whiteBuffalo) room->gameCode = kWhiteBuffaloGameCode;
  room->Connectingpanel = connecting;
  room->settings = services.settings;
  room->http = services.http;
  engine::Weak<buffalo::BuffaloRoom> weak(room);
  if (!whiteBuffalo) {
    CaptionedButton("Buffalo", root, {0, -470}, {360, 100}, "button_green", "PLAY", [weak] {
      if (auto* r = weak.get()) r->Buffalo();
    });
  }
  CaptionedButton("MainMenu", root, {-820, 470}, {200, 90}, "button_red", "Back", [weak] {
    if (auto* r = weak.get()) r->MainMenu();
  });
  // The connecting overlay goes on top of everything built before it.
  connecting->SetSiblingIndex(root->childCount() - 1);
  return room;
}

buffalo::RoomSelector* BuildGateScene(engine::Scene&) {
  GameObject* root = ScreenRoot("gate", {0.75f, 0.8f, 1, 1});
  RoomCarouselOptions carousel;
  carousel.rooms = kGateRooms;
  buffalo::RoomSelector* selector = BuildRoomCarousel(root, carousel);
  selector->OthersGame = true;
  selector->IsGsc = true;
  // The catalog supplies each game's chance (0.1 where the server gives none).
  if (auto* values = session::GlobalValueManager::Instance())
    selector->Rommchance = values->roomChance;
  Label("Title", root, {0, 470}, {1000, 80}, 52, kGold, session::GlobalValueManager::gameCode);

  auto* helper = root->AddComponent<buffalo::RoomHelper>();
  engine::Weak<buffalo::RoomHelper> weak(helper);
  CaptionedButton("MainMenu", root, {-820, 470}, {200, 90}, "button_red", "Back", [weak] {
    if (auto* h = weak.get()) h->MainMenu();
  });
  // The launcher's screen references, looked up by tag when it starts.
  GameObject* connecting = FullScreen("ConnectingPanel", root);
  connecting->tag = "ConnectingPanel";
  AddImage(connecting, nullptr, {0, 0, 0, 0.6f});
  Label("Text", connecting, {0, 0}, {1200, 200}, 56, engine::Color::White(), "Loading game...");
  connecting->SetActive(false);
  GameObject* error = Ui("ErrorPanel", root, {0, -380}, {1100, 140});
  error->tag = "ErrorPanel";
  AddImage(error, Art("panel_popup"));
  Label("ErrorText", error, {0, 0}, {1050, 120}, 30, engine::Color::White())->gameObject()->tag =
      "ErrorText";
  error->SetActive(false);
  return selector;
}

void RegisterBuffaloRoomScene(BuffaloRoomServices services) {
  engine::SceneManager::Register(kBuffaloChooseRoomScene, [services](engine::Scene& scene) {
    BuildBuffaloRoomScene(scene, services, false);
  });
  engine::SceneManager::Register(kWhiteBuffaloChooseRoomScene, [services](engine::Scene& scene) {
    BuildBuffaloRoomScene(scene, services, true);
  });
  engine::SceneManager::Register(kGateScene, [](engine::Scene& scene) { BuildGateScene(scene); });
}

}  // namespace scenes
