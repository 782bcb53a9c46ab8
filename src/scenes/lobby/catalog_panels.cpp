#include "scenes/lobby/catalog_panels.h"

#include <functional>
#include <string>

#include "buffalo/buffalo_load_scene_clicker.h"
#include "engine/ui.h"
#include "lobby/game_catalog_persistence.h"
#include "lobby/lobby_login.h"
#include "lobby/providers.h"
#include "lobby/slot_controller.h"
#include "scenes/common/scene_parts.h"

namespace scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Vector2 kSlotCell{230, 230};
constexpr Vector2 kFishCell = kSlotCell;

// A scrolling list: its viewport (clipping) and the grid it scrolls, named `contentName`.
GameObject* ScrollingGrid(GameObject* panel, const std::string& contentName, Vector2 size,
                          Vector2 cell, int columns) {
  GameObject* viewport = Ui(contentName + "Viewport", panel, {0, -25}, {size.x - 20, size.y - 70});
  AddImage(viewport, nullptr, {0, 0, 0, 0.25f});
  viewport->AddComponent<engine::Mask>()->showMaskGraphic = true;
  GameObject* content = Ui(contentName, viewport, {0, 0}, {size.x - 20, size.y - 70});
  auto* rect = content->rectTransform();
  rect->anchorMin = {0, 1};
  rect->anchorMax = {1, 1};
  rect->pivot = {0.5f, 1};
  rect->anchoredPosition = {0, 0};
  rect->sizeDelta = {0, size.y - 70};
  auto* grid = content->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = cell;
  grid->cellSpacing = {10, 10};
  grid->constraintCount = columns;
  grid->padding = {10, 10, 10, 10};
  grid->childAlignment = engine::TextAnchor::UpperCenter;
  content->AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::FitMode::PreferredSize;
  auto* scroll = viewport->AddComponent<engine::ScrollRect>();
  scroll->content = content->rectTransform();
  scroll->viewport = viewport->rectTransform();
  scroll->horizontal = false;
  scroll->vertical = true;
  return content;
}

// A tile template: its own picture (replaced once the game's picture loads) and its button.
GameObject* TileTemplate(const std::string& name, GameObject* parent) {
  GameObject* tile = Ui(name, parent, {0, 0}, kSlotCell);
  AddImage(tile, Art("tile_LOADING"));
  tile->AddComponent<engine::Button>();
  return tile;
}

// A jackpot bar: its picture and the counter text the catalog looks up by name.
void JackpotBar(GameObject* tile, const char* name, const char* textName, float y, Vector2 size,
                int fontSize) {
  GameObject* bar = Ui(name, tile, {0, y}, size);
  AddImage(bar, Art("panel_dark"));
  // Empty until a counter runs on it: some jackpots show their bars without amounts.
  auto* text = Label(textName, bar, {0, 0}, size, fontSize, kGold);
  text->wrap = false;
}

// One fixed tile in front of the server's tiles: a way into a game of our own.
GameObject* FixedTile(const std::string& name, GameObject* parent, const std::string& art,
                      const std::string& caption) {
  GameObject* tile = Ui(name, parent, {0, 0}, kSlotCell);
  AddImage(tile, Art(art));
  tile->AddComponent<engine::Button>();
  Label("Caption", tile, {0, -85}, {220, 40}, 24, Color::White(), caption);
  return tile;
}

// The providers panel, hidden; returns what opens it.
std::function<void()> BuildProvidersPanel(GameObject* canvas, const session::Services& services) {
  PopUp pair = MakePopUpPair("ProvidersPanel", "ProvidersObject", canvas, {1300, 760});
  GameObject* window = pair.window;
  Label("Title", window, {0, 320}, {1000, 70}, 44, kGold, "Providers");
  GameObject* list = Ui("ProvidersList", window, {0, -30}, {1200, 560});
  auto* grid = list->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = {270, 170};
  grid->cellSpacing = {20, 20};
  grid->constraintCount = 4;
  grid->childAlignment = engine::TextAnchor::UpperCenter;

  GameObject* item = Ui("ProviderItem", window, {0, 0}, {270, 170});
  AddImage(Ui("Logo", item, {0, 15}, {250, 125}), Art("panel_light"));
  Label("ProductName", item, {0, -68}, {260, 34}, 24, kLight);
  item->SetActive(false);

  GameObject* loading = FullScreen("ProvidersLoading", window);
  AddImage(loading, nullptr, {0, 0, 0, 0.5f});
  Label("Text", loading, {0, 0}, {600, 80}, 36, Color::White(), "Loading...");
  loading->SetActive(false);
  GameObject* error = Ui("ProvidersError", window, {0, -300}, {900, 80});
  AddImage(error, Art("panel_dark"));
  auto* errorText = Label("ProvidersErrorText", error, {0, 0}, {880, 70}, 28, Color::White());
  error->SetActive(false);

  engine::Weak<GameObject> backdrop(pair.backdrop);
  GameObject* close =
      PlainButton("CloseProvidersPopup", window, {590, 320}, {80, 80}, "button_red", [backdrop] {
        if (auto* b = backdrop.get()) b->SetActive(false);
      });
  Label("Text", close, {0, 0}, {80, 80}, 36, Color::White(), "X");

  // Added last and hidden: its list is rebuilt each time the panel opens.
  auto* providers = pair.backdrop->AddComponent<lobby::Providers>();
  providers->services = services;
  providers->loadingPanel = loading;
  providers->listContainer = list;
  providers->itemTemplate = item;
  providers->errorPanel = error;
  providers->errorText = errorText;
  pair.backdrop->SetActive(false);
  return [backdrop] {
    if (auto* b = backdrop.get()) b->SetActive(true);
  };
}

}  // namespace

void BuildCatalogPanels(lobby::Login* login, GameObject* screen, GameObject* canvas,
                        const session::Services& services) {
  // The catalog's tiles come back into the canvas tagged so, whenever the lobby loads.
  canvas->tag = "MainCanvas";
  GameObject::Create("GameCatalogPersistence")->AddComponent<lobby::GameCatalogPersistence>();

  GameObject* slots = Ui("HotSlots", screen, {-100, 60}, {1000, 540});
  AddImage(slots, Art("panel_dark"));
  Label("Caption", slots, {0, 240}, {960, 50}, 30, kGold, "Hot slots");
  GameObject* slotContent = ScrollingGrid(slots, "BuffaloContent", {1000, 540}, kSlotCell, 4);
  slotContent->tag = "bc";
  // The first three children stay in the lobby when the catalog is parked.
  GameObject* buffalo =
      FixedTile("BuffaloLoadSceneClicker", slotContent, "tile_BUFFALO", "Buffalo");
  buffalo->AddComponent<buffalo::BuffaloLoadSceneClicker>()->isWhiteBuffalo = false;
  GameObject* white =
      FixedTile("WhiteBuffaloLoadSceneClicker", slotContent, "tile_WHITE", "White Buffalo");
  white->AddComponent<buffalo::BuffaloLoadSceneClicker>()->isWhiteBuffalo = true;
  std::function<void()> openProviders = BuildProvidersPanel(canvas, services);
  FixedTile("ProvidersShowPopup", slotContent, "provider_LIVE", "Providers")
      ->GetComponent<engine::Button>()
      ->onClick.AddListener(openProviders);
  login->slotcontent = slotContent;

  GameObject* fish = Ui("HotFishing", screen, {670, 60}, {500, 540});
  AddImage(fish, Art("panel_dark"));
  Label("Caption", fish, {0, 240}, {480, 50}, 30, kGold, "Fishing");
  GameObject* fishContent = ScrollingGrid(fish, "FishContent", {500, 540}, kFishCell, 2);
  fishContent->tag = "fc";
  login->fishcontent = fishContent;

  // Tile templates: 0 plain, 1 jackpot (with the bars and logo the catalog fills).
  GameObject* templates = Ui("SlotItems", canvas, {0, 0}, kSlotCell);
  GameObject* plain = TileTemplate("SlotItem", templates);
  GameObject* jackpot = TileTemplate("JackpotSlotItem", templates);
  AddImage(Ui("jackpot", jackpot, {0, 80}, {200, 56}), nullptr, {1, 1, 1, 0});
  JackpotBar(jackpot, "big", "bigText", -50, {220, 44}, 28);
  JackpotBar(jackpot, "small", "smallText", -94, {190, 36}, 22);
  templates->SetActive(false);
  login->SlotItems = {plain, jackpot};

  // The provider bar: one button per provider the operator offers, shown when the server names it.
  GameObject* bar = Ui("SlotController", screen, {-370, -450}, {700, 80});
  auto* row = bar->AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = 8;
  row->childAlignment = engine::TextAnchor::MiddleLeft;
  auto* controller = bar->AddComponent<lobby::SlotController>();
  controller->services = services;
  struct ProviderButton {
    const char* name;
    engine::Weak<GameObject> lobby::SlotController::*field;
    const char* logo;
  };
  const ProviderButton kButtons[] = {
      {"Live22", &lobby::SlotController::Live22, "provider_LIVE22"},
      {"Pg", &lobby::SlotController::Pg, "provider_PG"},
      {"JDB", &lobby::SlotController::JDB, "provider_JDB"},
      {"Jili", &lobby::SlotController::Jili, "provider_JILI"},
      {"PP", &lobby::SlotController::PP, "provider_PP"},
      {"Fishing", &lobby::SlotController::Fishing, "provider_FISH"},
  };
  for (const ProviderButton& b : kButtons) {
    GameObject* button = PlainButton(b.name, bar, {0, 0}, {110, 70}, b.logo, openProviders);
    button->SetActive(false);
    controller->*b.field = button;
  }
}

}  // namespace scenes
