/*
 * Adds a pull-out drawer and a customer service pop-up to a game screen that is already built, and
 * registers the white variant of the Buffalo screen. The buttons reach their components through
 * weak references, so a press after a component is gone does nothing. The white scene runs the
 * ordinary builder first, adds these parts to its root, then recolors two objects it finds by
 * name.
 */
#include "scenes/buffalo/game_screen_parts.h"

#include "buffalo/buffalo_everything.h"
#include "buffalo/room_widgets.h"
#include "engine/ui.h"
#include "scenes/common/scene_parts.h"

namespace scenes {
namespace {

using engine::GameObject;

constexpr engine::Color kWhiteSkin{0.58f, 0.65f, 0.78f, 1};

// The offset of -16 leaves room for the tab: in the 160-wide drawer the button spans -68 to 36 and
// the tab 49 to 79.
GameObject* DrawerButton(const std::string& name, GameObject* parent, float y, const char* caption,
                         std::function<void()> onClick) {
  GameObject* button =
      PlainButton(name, parent, {-16, y}, {104, 70}, "button_blue", std::move(onClick));
  Label("Text", button, {0, 0}, {104, 70}, 22, engine::Color::White(), caption);
  return button;
}

}  // namespace

void AddGameScreenParts(GameObject* root) {
  auto* landscape = root->AddComponent<buffalo::BuffaloLandScape>();
  engine::Weak<buffalo::BuffaloLandScape> weak(landscape);

  // The drawer rests at the left edge with only its tab showing; open, all of it shows.
  GameObject* drawer = Ui("ItemPuller", root, {32.5f, -60}, {160, 260});
  drawer->rectTransform()->anchorMin = {0, 0.5f};
  drawer->rectTransform()->anchorMax = {0, 0.5f};
  // With the pivot on the drawer's right edge and the anchor on the screen's left edge, x = 32.5
  // leaves 32.5 units in view, just enough for the tab, whose left side is 31 from that edge.
  drawer->rectTransform()->pivot = {1, 0.5f};
  AddImage(drawer, Art("panel_dark"));
  DrawerButton("ServiceSettinngShowPopup", drawer, 50, "Service", [weak] {
    if (auto* l = weak.get()) l->ServiceSettinngShowPopup();
  });
  DrawerButton("BuffaloChooseRoom", drawer, -50, "Rooms", [weak] {
    if (auto* l = weak.get()) l->MainMenu();
  });
  GameObject* tab = Ui("Toggle", drawer, {64, 0}, {30, 120});
  AddImage(tab, Art("button_gold"));
  // It gets its listener further down, because the puller it toggles does not exist yet.
  tab->AddComponent<engine::Button>();
  GameObject* icon = Ui("icon", tab, {0, 0}, {30, 60});
  Label("Text", icon, {0, 0}, {30, 60}, 34, engine::Color::White(), ">");

  PopUp service = MakePopUpPair("ServicePopupPanel", "ServicePopupObject", root, {900, 500});
  Label("Title", service.window, {0, 170}, {800, 70}, 44, kGold, "Customer service");
  Label("Text", service.window, {0, 20}, {800, 160}, 30, kLight,
        "Our support team is ready in the lobby's service chat.");
  GameObject* close =
      PlainButton("CloseServicePopup", service.window, {390, 190}, {80, 80}, "button_red", [weak] {
        if (auto* l = weak.get()) l->CloseServicePopup();
      });
  Label("Text", close, {0, 0}, {80, 80}, 36, engine::Color::White(), "X");
  service.window->transform().localScale = {0, 0, 1};
  service.backdrop->SetActive(false);
  // The component was added first so the buttons could refer to it; its pop-up fields are filled
  // only now that both objects exist.
  landscape->ServicePopupObject = service.window;
  landscape->ServicePopupPanel = service.backdrop;

  // Added once its parts exist: it checks them as it wakes.
  auto* puller = drawer->AddComponent<buffalo::ItemPuller>();
  puller->pullerObject = drawer;
  puller->icon = icon;
  engine::Weak<buffalo::ItemPuller> pullerWeak(puller);
  tab->GetComponent<engine::Button>()->onClick.AddListener([pullerWeak] {
    if (auto* p = pullerWeak.get()) p->Toggle();
  });
}

void RegisterWhiteBuffaloScene(BuffaloSceneServices services) {
  // The services are captured by value, so the registered builder keeps its own copy for each time
  // the scene is loaded.
  engine::SceneManager::Register(kWhiteBuffaloScene, [services](engine::Scene& scene) {
    buffalo::BuffaloEverything* game = BuildBuffaloScene(scene, services);
    GameObject* root = game->gameObject();
    AddGameScreenParts(root);
    // Snow-lit silver instead of the night plains.
    if (GameObject* background = root->Find("Background")) {
      auto* image = background->GetComponent<engine::Image>();
      // With the picture removed, the image is a flat fill in the color set next.
      image->sprite = nullptr;
      image->color = kWhiteSkin;
    }
    if (GameObject* frame = root->Find("ReelFrame"))
      frame->GetComponent<engine::Image>()->color = {0.9f, 0.94f, 1, 1};
  });
}

}  // namespace scenes
