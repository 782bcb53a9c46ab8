/*
 * Builds the slot game's screen as one object tree and hooks it to a single BuffaloEverything
 * component on the root. Small helpers create the rectangles, pictures, texts and buttons, and the
 * builder works from back to front, since later siblings draw over earlier ones. Along the way it
 * stores the pieces the game drives, such as strips, cell effects, labels and panels, in that
 * component's fields, while the buttons call back into it. Registration wraps the builder so that
 * the scene manager can run it later.
 */
#include "scenes/buffalo/buffalo_scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "art/sounds.h"
#include "art/sprites.h"
#include "buffalo/buffalo_everything.h"
#include "buffalo/hold_toggle_mobile.h"
#include "buffalo/payout_rates.h"
#include "buffalo/set_landscape.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "scenes/buffalo/art_cache.h"
#include "scenes/buffalo/buffalo_win_panels.h"
#include "scenes/buffalo/game_screen_parts.h"
#include "session/global_value_manager.h"
#include "session/settings_keys.h"

namespace scenes {
namespace {

using buffalo::BuffaloEverything;
using engine::Color;
using engine::GameObject;
using engine::Vector2;

// The mask, strips and effect objects are sized from these four numbers: 5 * 210 gives a window
// 1050 wide and 4 * 150 one 600 high. The cell-centre constant below is half of kCellHeight and
// has to change with it.
constexpr int kReels = 5;
constexpr int kCells = 4;
constexpr float kReelWidth = 210;
constexpr float kCellHeight = 150;
// How far the cell effects sit below the mask's top edge for cell 0 (its centre).
constexpr float kFirstCellCentre = 75;

constexpr Color kGold{1.0f, 0.8f, 0.2f, 1};
constexpr Color kDarkPanel{0.08f, 0.05f, 0.03f, 0.92f};

// A UI object anchored at `anchor` of its parent, placed at `position` from there.
GameObject* Ui(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
               Vector2 anchor = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f}) {
  GameObject* object = GameObject::CreateUI(name, parent);
  engine::RectTransform* rect = object->rectTransform();
  // With both anchors on one point the object does not stretch with its parent, so sizeDelta is
  // its real width and height.
  rect->anchorMin = rect->anchorMax = anchor;
  rect->pivot = pivot;
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return object;
}

engine::Image* AddImage(GameObject* object, std::shared_ptr<const engine::Sprite> sprite,
                        Color color = Color::White()) {
  auto* image = object->AddComponent<engine::Image>();
  image->sprite = std::move(sprite);
  image->color = color;
  return image;
}

engine::Text* AddText(GameObject* object, const std::string& text, int fontSize,
                      Color color = Color::White()) {
  auto* label = object->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  label->alignment = engine::TextAnchor::MiddleCenter;
  return label;
}

engine::Text* Label(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                    const std::string& text, int fontSize, Color color = Color::White()) {
  return AddText(Ui(name, parent, position, size), text, fontSize, color);
}

// A button with a picture and an optional caption, calling `onClick`.
GameObject* MakeButton(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                       std::shared_ptr<const engine::Sprite> sprite, const std::string& caption,
                       std::function<void()> onClick, Vector2 anchor = {0.5f, 0.5f}) {
  GameObject* object = Ui(name, parent, position, size, anchor);
  AddImage(object, std::move(sprite));
  auto* button = object->AddComponent<engine::Button>();
  // An empty function is skipped: the spin button passes none and gets its listener later, once
  // the component that handles the press exists.
  if (onClick) button->onClick.AddListener(std::move(onClick));
  // The child has the same name on each captioned button, so a lookup by name needs the button's
  // name as well.
  if (!caption.empty()) Label("Text", object, {0, 0}, size, caption, 34);
  return object;
}

// Makes one hidden object per visible cell and lets `decorate` fill it. The list runs down one
// reel before moving to the next, so cell i of reel r is at index r * 4 + i. Positions count from
// the parent's top centre, which must therefore match the mask's.
std::vector<GameObject*> PerCell(const std::string& field, GameObject* parent,
                                 const std::function<void(GameObject*, int)>& decorate) {
  std::vector<GameObject*> objects;
  for (int c = 0; c < kReels * kCells; ++c) {
    // Index 6 gives reel 1, cell 2: x = (1 - 2) * 210 = -210 and y = -75 - 150 * 2 = -375.
    const int r = c / kCells, i = c % kCells;
    GameObject* object = Ui(field + "_" + std::to_string(c), parent,
                            {(r - 2) * kReelWidth, -kFirstCellCentre - kCellHeight * i},
                            {kReelWidth - 12, kCellHeight - 6}, {0.5f, 1}, {0.5f, 0.5f});
    decorate(object, c);
    object->SetActive(false);
    objects.push_back(object);
  }
  return objects;
}

}  // namespace

// Returns the component that runs the screen, with its fields filled. Button callbacks keep a raw
// pointer to it, which relies on its sitting on the root above those buttons; on an object
// destroyed sooner it would leave them dangling.
BuffaloEverything* BuildBuffaloScene(engine::Scene&, const BuffaloSceneServices& services) {
  const BuffaloArt& art = BuffaloArtCache();

  GameObject* root = Ui("BuffaloEverything", nullptr, {0, 0}, {1920, 1080});
  root->AddComponent<buffalo::SetLandscape>();
  auto* game = root->AddComponent<BuffaloEverything>();
  game->settings = services.settings;
  game->webSocketFactory = services.webSocketFactory;
  game->WebsocketUrl = services.websocketUrl.empty() ? session::GlobalValueManager::WebsocketUrl
                                                      : services.websocketUrl;
  game->iconSprites = art.symbols;

  AddImage(Ui("Background", root, {0, 0}, {1920, 1080}), art.background);

  // The reels: five strips scrolling behind one mask.
  GameObject* frame = Ui("ReelFrame", root, {0, 40}, {kReels * kReelWidth + 60, 660});
  AddImage(frame, art.reelFrame);
  GameObject* mask = Ui("ReelMask", frame, {0, 0}, {kReels * kReelWidth, kCells * kCellHeight});
  AddImage(mask, nullptr, {0.02f, 0.02f, 0.05f, 1});
  mask->AddComponent<engine::Mask>();
  for (int r = 0; r < kReels; ++r) {
    // Anchor and pivot are both at the top, so a strip hangs from its upper edge. Reels are spaced
    // around the middle one: reel 0 is centred at -420 and reel 4 at 420, in a window reaching
    // from -525 to 525.
    GameObject* strip = Ui("contentTransforms_" + std::to_string(r), mask,
                           {(r - 2) * kReelWidth, buffalo::reel::kRestPosition},
                           {kReelWidth, kCellHeight * buffalo::reel::kTotalIcons}, {0.5f, 1},
                           {0.5f, 1});
    game->contentTransforms.push_back(strip->rectTransform());
  }
  GameObject* icon = Ui("iconTemplate", root, {0, 0}, {kReelWidth, kCellHeight}, {0.5f, 1});
  AddImage(Ui("Real", icon, {0, 0}, {140, 140}), art.symbols.front());
  icon->SetActive(false);
  game->iconTemplate = icon;

  // Per-cell effects sit over the mask, cell 0 of reel 0 at the top left.
  GameObject* effects = Ui("CellEffects", frame, {0, 0}, {kReels * kReelWidth, kCells * kCellHeight});
  // The parent is a sibling of the mask, not its child, so the effects are not clipped by it. The
  // six sets share the same cell positions and are stacked in creation order: the cell frame lies
  // undermost and the multiplier texts on top. Made before the wild pictures, the x2 and x3 would
  // be hidden behind them.
  game->symbolEffects = PerCell("symbolEffects", effects, [&](GameObject* o, int) {
    AddImage(o, art.cellFrame, {1, 1, 1, 1});
  });
  game->bullWinAnimations = PerCell("bullWinAnimations", effects, [&](GameObject* o, int) {
    AddImage(o, art.symbols[buffalo::reel::kBuffalo]);
  });
  game->WildAnimations = PerCell("WildAnimations", effects, [&](GameObject* o, int) {
    AddImage(o, art.symbols[buffalo::reel::kWild]);
  });
  game->ScatterAnimation = PerCell("ScatterAnimation", effects, [&](GameObject* o, int) {
    AddImage(o, art.symbols[buffalo::reel::kScatter]);
  });
  game->WildMultiplyers2 = PerCell("WildMultiplyers2", effects, [&](GameObject* o, int) {
    AddText(o, "x2", 64, kGold);
  });
  game->WildMultiplyers3 = PerCell("WildMultiplyers3", effects, [&](GameObject* o, int) {
    AddText(o, "x3", 64, kGold);
  });

  // Top bar: leave, balance, bet and win.
  GameObject* top = Ui("TopBar", root, {0, -50}, {1920, 100}, {0.5f, 1});
  AddImage(top, nullptr, kDarkPanel);
  MakeButton("MainMenu", top, {90, 0}, {140, 80}, art.buttonRed, "Back",
             [game] {
               game->BackButtonOnCliked();
               game->MainMenu();
             },
             {0, 0.5f});
  AddImage(Ui("BalanceIcon", top, {-520, 0}, {70, 70}), art.coin);
  // Until the game server sends a balance, the label shows the last one the lobby stored.
  const std::string knownBalance =
      services.settings ? services.settings->GetString(session::keys::UserBalance, "0") : "0";
  game->topRemainingBalance =
      Label("topRemainingBalance", top, {-340, 0}, {300, 80}, knownBalance, 44, kGold);
  Label("BetCaption", top, {-40, 0}, {120, 80}, "BET", 34);
  game->topBetAmountText = Label("topBetAmountText", top, {100, 0}, {200, 80}, "80", 44);
  Label("WinCaption", top, {360, 0}, {120, 80}, "WIN", 34);
  game->topTotalWinText = Label("topTotalWinText", top, {520, 0}, {240, 80}, "0", 44, kGold);

  // Bottom bar: bet controls, the spin button and automatic spinning.
  GameObject* bottom = Ui("BottomBar", root, {0, 80}, {1920, 160}, {0.5f, 0});
  AddImage(bottom, nullptr, kDarkPanel);
  game->botBetAmountText = Label("botBetAmountText", bottom, {-560, 20}, {200, 70}, "80", 44);
  // The caption dressing finds this label and BotWinCaption by object name; under another name
  // they would be skipped and keep their English text.
  Label("BotBetCaption", bottom, {-560, -40}, {200, 50}, "TOTAL BET", 28);
  game->botTotalWinAmount = Label("botTotalWinAmount", bottom, {560, 20}, {260, 70}, "0", 44, kGold);
  Label("BotWinCaption", bottom, {560, -40}, {260, 50}, "WIN", 28);
  game->MinusIcon = MakeButton("MinusIcon", bottom, {-380, 0}, {100, 100}, art.buttonBlue, "-",
                               [game] {
                                 game->ButtonOnCliked();
                                 game->DecreaseBet();
                               });
  game->PlusIcon = MakeButton("PlusIcon", bottom, {-260, 0}, {100, 100}, art.buttonBlue, "+",
                              [game] {
                                game->ButtonOnCliked();
                                game->IncreaseBet();
                              });
  // No caption is passed, because the label made next is the one the game keeps; a caption would
  // leave a second text lying behind it.
  game->CentIcon = MakeButton("CentIcon", bottom, {-800, 0}, {150, 100}, art.buttonGold, "",
                              [game] {
                                game->ButtonOnCliked();
                                game->ShowChooseListAmount();
                              });
  game->BotquickSelectAmount =
      Label("BotquickSelectAmount", game->CentIcon, {0, 0}, {150, 100}, "1C", 40);
  game->HighestBetIcon = MakeButton("HighestBetIcon", bottom, {250, 0}, {150, 100},
                                    art.buttonRed, "MAX", [game] {
                                      game->ButtonOnCliked();
                                      game->MaxBet();
                                    });
  MakeButton("ChangeMainBalance", bottom, {-920, 40}, {60, 60}, art.coin, "",
             [game] { game->ChangeMainBalance(); });
  MakeButton("ChangeGold", bottom, {-920, -35}, {60, 60}, art.goldIcon, "",
             [game] { game->ChangeGold(); });

  game->SpinIcon = MakeButton("SpinIcon", bottom, {0, 10}, {200, 200}, art.spinButton, "SPIN", {});
  auto* hold = game->SpinIcon->AddComponent<buffalo::HoldToggleMobile>();
  game->SpinIcon->GetComponent<engine::Button>()->onClick.AddListener(
      [hold] { hold->OnSpinButtonClick(); });
  game->StopSpinIcon = MakeButton("StopSpinIcon", bottom, {0, 10}, {200, 200}, art.stopButton,
                                  "STOP", [game] { game->EnableFastSpin(); });
  game->StopSpinIcon->SetActive(false);
  MakeButton("AutoSpin", bottom, {400, 0}, {130, 100}, art.buttonGreen, "AUTO", [game] {
    game->ButtonOnCliked();
    // A press toggles the list, but not while a spin or free game runs. AutoSpinList is assigned
    // further down, so it is read at the press and not captured here.
    if (!game->isSpinInProgress && !game->isFreeGameRunning && game->AutoSpinList)
      game->AutoSpinList->SetActive(!game->AutoSpinList->activeSelf());
  });
  game->CancelAutoSpin = MakeButton("CancelAutoSpin", bottom, {400, 0}, {130, 100}, art.buttonRed,
                                    "STOP AUTO", [game] { game->CancelAutoSpinMethod(); });

  // The automatic-spin count list opens above the spin button.
  GameObject* autoList = Ui("AutoSpinList", root, {0, 420}, {300, 470}, {0.5f, 0});
  AddImage(autoList, art.panel);
  struct AutoChoice {
    const char* name;
    const char* caption;
    void (BuffaloEverything::*start)();
  };
  // Rows appear in this order from top to bottom. The pointer to member lets one loop wire them; a
  // further row also needs a higher loop bound and a taller panel.
  const AutoChoice autoChoices[] = {
      {"StartAutoSpin10", "10", &BuffaloEverything::StartAutoSpin10},
      {"StartAutoSpin50", "50", &BuffaloEverything::StartAutoSpin50},
      {"StartAutoSpin100", "100", &BuffaloEverything::StartAutoSpin100},
      {"StartAutoSpin500", "500", &BuffaloEverything::StartAutoSpin500},
      {"StartInfiniteAutoSpin", "INFINITE", &BuffaloEverything::StartInfiniteAutoSpin},
      {"StartFastInfiniteAutoSpin", "FAST", &BuffaloEverything::StartFastInfiniteAutoSpin},
  };
  for (int k = 0; k < 6; ++k) {
    // Copied, because the table is local and gone by the time the button is pressed.
    const AutoChoice choice = autoChoices[k];
    // Rows are 75 apart: the first sits at 195 and the last at 195 - 375 = -180, so the 65 high
    // buttons stay within the panel's 235 either way.
    MakeButton(choice.name, autoList, {0, 195 - 75.0f * k}, {260, 65}, art.buttonGreen,
               choice.caption, [game, choice] {
                 game->ButtonOnCliked();
                 (game->*choice.start)();
               });
  }
  autoList->SetActive(false);
  game->AutoSpinList = autoList;
  // The hold component gets the very list the AUTO button toggles, so both act on one object; this
  // has to wait until the list exists.
  hold->SpinList = autoList;

  // The bet group list opens above the coin button.
  GameObject* groups = Ui("ChooseAmountList", root, {-800, 250}, {220, 400}, {0.5f, 0});
  AddImage(groups, art.panel);
  const char* groupNames[] = {"1C", "5C", "10C", "20C", "50C"};
  for (int k = 0; k < 5; ++k) {
    // One string serves as name suffix, caption and argument of SelectBetGroup, so changing a
    // label here also changes the group asked for. Row centres run from 150 down to -150.
    const std::string group = groupNames[k];
    MakeButton("SelectBetGroup_" + group, groups, {0, 150 - 75.0f * k}, {180, 64}, art.buttonGold,
               group, [game, group] {
                 game->ButtonOnCliked();
                 game->SelectBetGroup(group);
                 if (game->ChooseAmountList) game->ChooseAmountList->SetActive(false);
               });
  }
  groups->SetActive(false);
  game->ChooseAmountList = groups;

  // Called before the error, reconnect and loading objects are made, so those lie over the win
  // panels; called later, a win panel could cover a connection error.
  BuildWinPanels(root, game);  // tier, free-game and selection objects

  // Error and reconnect panels, then the loading screen over everything.
  GameObject* error = Ui("errorPanel", root, {0, 0}, {900, 360});
  AddImage(error, art.panel);
  game->errorText = Label("errorText", error, {0, 40}, {820, 200}, "", 40);
  MakeButton("CloseErrorPanel", error, {0, -120}, {220, 80}, art.buttonGreen, "OK",
             [error] { error->SetActive(false); });
  error->SetActive(false);
  game->errorPanel = error;

  GameObject* reconnect = Ui("reconnectPanel", root, {0, 0}, {900, 360});
  AddImage(reconnect, art.panel);
  Label("ReconnectMessage", reconnect, {0, 50}, {820, 160}, "Connection lost", 44);
  MakeButton("Reconnect", reconnect, {0, -110}, {300, 90}, art.buttonGreen, "RECONNECT",
             [game] { game->Reconnect(); });
  reconnect->SetActive(false);
  game->reconnectPanel = reconnect;

  GameObject* loading = Ui("loadingScreen", root, {0, 0}, {1920, 1080});
  AddImage(loading, art.background);
  Label("LoadingTitle", loading, {0, 120}, {1200, 160}, "BUFFALO", 120, kGold);
  GameObject* bar = Ui("loadingSlider", loading, {0, -200}, {800, 48});
  AddImage(bar, art.loadingBack);
  GameObject* fill = Ui("Fill", bar, {0, 0}, {800, 48});
  AddImage(fill, art.loadingFill);
  auto* slider = bar->AddComponent<engine::Slider>();
  auto* fillImage = fill->GetComponent<engine::Image>();
  // The bar grows by showing part of its picture, which fillAmount controls for the Filled type.
  // The slider's value is passed on unscaled, so it has to run from 0 to 1: 0.25 shows 200 of the
  // 800 units.
  fillImage->type = engine::ImageType::Filled;
  fillImage->fillAmount = 0;
  slider->onValueChanged.AddListener([fillImage](float v) { fillImage->fillAmount = v; });
  game->loadingSlider = slider;
  game->loadingText = Label("loadingText", loading, {0, -270}, {300, 60}, "0%", 40);
  loading->SetActive(false);
  game->loadingScreen = loading;

  // Sounds, synthesised once per process.
  game->slotrowroll = art.reelStop;
  game->ScatterLong = art.scatter;
  // One entry per reel, five handles to the same clip.
  game->coinDropSounds.assign(kReels, art.coinDrop);
  game->WinMusic = art.winLoop;
  game->buttonOnClicked = game->BackButtonClicked = game->TopButtonOnClicked = art.click;

  GameObject::CreateUI("PayoutRates", root)->AddComponent<buffalo::PayoutRates>();
  return game;
}

// The services are copied into the callback because it runs when the scene is loaded, after this
// parameter is gone. The settings pointer is copied as it is, so the store must outlive the
// registration.
void RegisterBuffaloScene(BuffaloSceneServices services) {
  engine::SceneManager::Register(kBuffaloScene, [services](engine::Scene& scene) {
    AddGameScreenParts(BuildBuffaloScene(scene, services)->gameObject());
  });
}

}  // namespace scenes
