/*
 * Builds the whole cabinet screen in code: reels, cell effects, bars, auto-spin and bet-group
 * lists, pop-ups and sounds. Two controllers are created first under an inactive parent, and the
 * widgets are then stored in their fields or wired to their methods as they are made.
 * GameCredentials comes last and is given that parent to wake. Button presses mostly play a click
 * through the slot controller and then pass the action to the socket manager. Registration keeps a
 * copy of the services for the builder.
 */
#include "scenes/cabinet/cabinet_scene.h"

#include <functional>
#include <string>
#include <vector>

#include "art/library.h"
#include "buffalo/number_text.h"
#include "buffalo/set_landscape.h"
#include "cabinet/game_credentials.h"
#include "cabinet/htm.h"
#include "cabinet/slot_machine_controller.h"
#include "cabinet/web_socket_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "scenes/buffalo/art_cache.h"
#include "scenes/cabinet/cabinet_panels.h"
#include "scenes/common/scene_parts.h"
#include "session/global_value_manager.h"
#include "session/settings_keys.h"

namespace scenes {
namespace {

using cabinet::SlotMachineController;
using cabinet::WebSocketManager;
using engine::Color;
using engine::GameObject;
using engine::Vector2;

// The centering offsets below, r - 2 and 1.5 - row, are written for five reels and four rows; if
// either count changes, they must change too.
constexpr int kReels = 5;
constexpr int kRows = 4;
constexpr float kReelWidth = 210;
constexpr float kCellHeight = 150;
constexpr Color kBar{0.10f, 0.03f, 0.05f, 0.94f};
constexpr Color kCabinetRed{0.55f, 0.06f, 0.10f, 1};

// One object per cell over the reel window, cell k = reel * 4 + row, hidden.
std::vector<GameObject*> PerCell(const std::string& field, GameObject* parent,
                                 const std::function<void(GameObject*)>& decorate) {
  std::vector<GameObject*> objects;
  for (int k = 0; k < kReels * kRows; ++k) {
    // Cells run down each reel in turn: k = 13 is reel 3, row 1, placed at x = (3 - 2) * 210 = 210
    // and y = (1.5 - 1) * 150 = 75. Row 0 is the top one, at y = 225.
    const int r = k / kRows, row = k % kRows;
    GameObject* object =
        Ui(field + "_" + std::to_string(k), parent,
           {(r - 2) * kReelWidth, (1.5f - row) * kCellHeight}, {kReelWidth - 12, kCellHeight - 6});
    // The callback is used only during this call, which is why callers can pass lambdas that
    // capture locals by reference.
    decorate(object);
    object->SetActive(false);
    objects.push_back(object);
  }
  return objects;
}

// Takes the text before the font size, the reverse of Label, and defaults to the light color.
engine::Text* Caption(GameObject* parent, const std::string& name, Vector2 position, Vector2 size,
                      const std::string& text, int fontSize, Color color = kLight) {
  return Label(name, parent, position, size, fontSize, color, text);
}

}  // namespace

GameObject* CabinetButton(const std::string& name, GameObject* parent, Vector2 position,
                          Vector2 size, std::string_view sprite, const std::string& caption,
                          std::function<void()> onClick, int fontSize) {
  GameObject* button = PlainButton(name, parent, position, size, sprite, std::move(onClick));
  // An empty caption adds no text object, which suits the coin and gold buttons whose picture says
  // enough.
  if (!caption.empty()) {
    engine::Text* text = Label("Text", button, {0, 0}, size, fontSize, Color::White(), caption);
    text->fontStyle = engine::FontStyle::Bold;
    // The text covers the whole button, so it gives up pointer hits to leave them to the button.
    text->raycastTarget = false;
  }
  return button;
}

// The order carries the wiring: sleeping controllers first, so there are fields to fill; then the
// widgets; then the pop-ups, which must lie over them; and the credentials component at the very
// end. The settings store may be null, in which case the stored balances are not read.
CabinetScene BuildCabinetScene(engine::Scene&, const CabinetSceneServices& services) {
  const BuffaloArt& art = BuffaloArtCache();
  art::Library& library = art::Library::Instance();

  GameObject* root = Ui("SlotCabinet", nullptr, {0, 0}, {1920, 1080});
  root->AddComponent<buffalo::SetLandscape>();
  AddImage(FullScreen("Background", root), art.background, {0.75f, 0.35f, 0.4f, 1});

  // The controllers wake only once the credentials are stored (GameCredentials below).
  GameObject* controllers = GameObject::CreateUI("Controllers", root);
  // Switched off before the components are added; on an active object they would wake at once,
  // with their fields still empty.
  controllers->SetActive(false);
  GameObject* managerObject = GameObject::CreateUI("WebSocketManager", controllers);
  auto* manager = managerObject->AddComponent<WebSocketManager>();
  GameObject* slotObject = GameObject::CreateUI("SlotMachineController", controllers);
  auto* slot = slotObject->AddComponent<SlotMachineController>();
  manager->settings = services.settings;
  manager->webSocketFactory = services.webSocketFactory;
  // An empty address falls back to the global one, read once while the scene is being built.
  manager->WebSocketUrl = services.webSocketUrl.empty() ? session::GlobalValueManager::WebsocketUrl
                                                        : services.webSocketUrl;
  // The same symbol list is indexed further down with kBuffalo and kScatter, so its order has to
  // match those constants.
  slot->iconSprites = art.symbols;

  // The cabinet: a red housing around a gold-rimmed reel window.
  GameObject* housing = Ui("Cabinet", root, {0, 20}, {kReels * kReelWidth + 120, 740});
  AddImage(housing, Art("panel_dark"), kCabinetRed);
  Caption(housing, "Marquee", {0, 322}, {900, 60}, "CLASSIC  SLOTS", 56, kGold)->fontStyle =
      engine::FontStyle::Bold;
  // The frame is 1090 by 640 and the mask inside it 1050 by 600, which leaves a 20-unit rim on
  // every side.
  GameObject* frame = Ui("ReelFrame", housing, {0, -20}, {kReels * kReelWidth + 40, 640});
  AddImage(frame, art.reelFrame);
  GameObject* mask = Ui("ReelMask", frame, {0, 0}, {kReels * kReelWidth, kRows * kCellHeight});
  AddImage(mask, nullptr, {0.03f, 0.02f, 0.04f, 1});
  // Clips the strips to the window, so the cells above and below it stay out of sight. The image
  // added just before gives the mask its shape and the reels their dark background.
  mask->AddComponent<engine::Mask>();
  for (int r = 0; r < kReels; ++r) {
    GameObject* strip = GameObject::CreateUI("contentTransforms_" + std::to_string(r), mask);
    engine::RectTransform* rect = strip->rectTransform();
    // Anchor and pivot both sit at the top, so the strip hangs from the window's upper edge and
    // its vertical position is measured from there. The rest position and the scrolling depend on
    // this.
    rect->anchorMin = rect->anchorMax = {0.5f, 1};
    rect->pivot = {0.5f, 1};
    // Centers the five strips on the window: reel 0 is at x = -420, reel 2 at 0 and reel 4 at 420.
    rect->anchoredPosition = {(r - 2) * kReelWidth, cabinet::reel::kRestPosition};
    // Tall enough for kTotalIcons cells of 150 each.
    rect->sizeDelta = {kReelWidth, kCellHeight * cabinet::reel::kTotalIcons};
    slot->contentTransforms.push_back(rect);
    // A divider belongs to the left side of its reel, so reel 0 has none. For r = 1 it stands at
    // (1 - 2.5) * 210 = -315, midway between the reel centers at -420 and -210.
    if (r > 0)
      AddImage(Ui("ReelDivider_" + std::to_string(r), mask, {(r - 2.5f) * kReelWidth, 0},
                  {4, kRows * kCellHeight}),
               nullptr, {kGold.r, kGold.g, kGold.b, 0.5f});
  }
  GameObject* icon = GameObject::CreateUI("iconTemplate", root);
  {
    engine::RectTransform* rect = icon->rectTransform();
    // Anchored to the top like the strips, so an icon's vertical position counts down from the
    // strip's upper edge.
    rect->anchorMin = rect->anchorMax = {0.5f, 1};
    rect->sizeDelta = {kReelWidth, kCellHeight};
  }
  // The picture is a child of 140 by 140 within the 210 by 150 cell, so neighboring symbols do not
  // touch. The symbol list must not be empty, as its first entry is used here.
  AddImage(Ui("Real", icon, {0, 0}, {140, 140}), art.symbols.front());
  // Stays hidden as the pattern for the strip icons.
  icon->SetActive(false);
  slot->iconTemplate = icon;

  // Has the mask's size and center but is a child of the frame, so the effects line up with the
  // cells without being clipped at the window's edge.
  GameObject* cells = Ui("CellEffects", frame, {0, 0}, {kReels * kReelWidth, kRows * kCellHeight});
  slot->symbolEffects = PerCell("symbolEffects", cells, [&](GameObject* o) {
    AddImage(o, art.cellFrame)->raycastTarget = false;
  });
  // These pictures cover the whole cell, over the symbol on the strip beneath.
  slot->bullWinAnimations = PerCell("bullWinAnimations", cells, [&](GameObject* o) {
    AddImage(o, art.symbols[cabinet::reel::kBuffalo]);
  });
  slot->ScatterAnimation = PerCell("ScatterAnimation", cells, [&](GameObject* o) {
    AddImage(o, art.symbols[cabinet::reel::kScatter]);
  });
  // The multiplier is a text on the cell object itself; the x3 set below is built in the same way.
  slot->WildMultiplyers2 = PerCell("WildMultiplyers2", cells, [&](GameObject* o) {
    o->AddComponent<engine::Text>()->text = "x2";
    o->GetComponent<engine::Text>()->fontSize = 72;
    o->GetComponent<engine::Text>()->color = kGold;
  });
  slot->WildMultiplyers3 = PerCell("WildMultiplyers3", cells, [&](GameObject* o) {
    o->AddComponent<engine::Text>()->text = "x3";
    o->GetComponent<engine::Text>()->fontSize = 72;
    o->GetComponent<engine::Text>()->color = kGold;
  });

  // Top bar: the way back, the balance, the bet and the win.
  GameObject* top = Ui("TopBar", root, {0, 490}, {1920, 100});
  AddImage(top, nullptr, kBar);
  // The sound is started before the manager leaves the scene.
  CabinetButton("MainMenu", top, {-850, 0}, {160, 76}, "button_red", "Back", [slot, manager] {
    slot->BackButtonOnCliked();
    manager->MainMenu();
  });
  GameObject* balanceIcon = Ui("IconToChange", top, {-560, 0}, {70, 70});
  manager->IconToChange = AddImage(balanceIcon, art.coin);
  // Coin at index 0 and gold at index 1, the same order as on the Buffalo screen.
  manager->GoldAndMainSprite = {art.coin, art.goldIcon};
  manager->RemainingBalance =
      Caption(top, "RemainingBalance", {-380, 0}, {300, 80}, "0", 46, kGold);
  CabinetButton("ChangeMainBalance", top, {-170, 0}, {70, 70}, "coin", "",
                [manager] { manager->ChangeMainBalance(); });
  CabinetButton("ChangeGold", top, {-90, 0}, {70, 70}, "gold", "",
                [manager] { manager->ChangeGold(); });
  Caption(top, "BetCaption", {60, 0}, {120, 80}, "BET", 34);
  manager->TopbetText = Caption(top, "TopbetText", {190, 0}, {200, 80}, "80", 44);
  Caption(top, "WinCaption", {420, 0}, {120, 80}, "WIN", 34);
  manager->WinAmount = Caption(top, "WinAmount", {580, 0}, {240, 80}, "0", 44, kGold);
  manager->serverMessages = Caption(top, "serverMessages", {830, 0}, {240, 80}, "", 20);

  // Bottom bar: bet controls, the spin button and auto-spin.
  GameObject* bottom = Ui("BottomBar", root, {0, -460}, {1920, 160});
  AddImage(bottom, nullptr, kBar);
  Caption(bottom, "TotalBetCaption", {-620, -45}, {220, 40}, "TOTAL BET", 26);
  manager->betAmountText = Caption(bottom, "betAmountText", {-620, 15}, {220, 70}, "80", 44);
  CabinetButton(
      "DecreaseBet", bottom, {-430, 0}, {100, 100}, "button_blue", "-",
      [slot, manager] {
        slot->ButtonOnCliked();
        manager->DecreaseBet();
      },
      60);
  CabinetButton(
      "IncreaseBet", bottom, {-310, 0}, {100, 100}, "button_blue", "+",
      [slot, manager] {
        slot->ButtonOnCliked();
        manager->IncreaseBet();
      },
      60);
  GameObject* quick = CabinetButton(
      "QuickSelect", bottom, {-830, 0}, {160, 100}, "button_gold", "", [slot, manager] {
        slot->TopButtonOnCliked();
        // The list is made later in this function, so it is read from the manager when pressed,
        // not captured. While the bet is locked the press still clicks but the list does not
        // change, so an open one stays open.
        if (manager->ChooseAmountList && manager->CanChangeBet())
          manager->ChooseAmountList->SetActive(!manager->ChooseAmountList->activeSelf());
      });
  manager->QuickSelectAmount = Caption(quick, "QuickSelectAmount", {0, 0}, {160, 100}, "1C", 42);
  // Caption leaves pointer hits on, unlike CabinetButton's own text, so they are turned off here
  // for a label that covers the entire button.
  manager->QuickSelectAmount->raycastTarget = false;
  CabinetButton("MaxBet", bottom, {-180, 0}, {130, 100}, "button_red", "MAX", [slot, manager] {
    slot->ButtonOnCliked();
    manager->MaxBet();
  });
  Caption(bottom, "TotalWinCaption", {620, -45}, {260, 40}, "TOTAL WIN", 26);
  manager->TotalWinAmount = Caption(bottom, "TotalWinAmount", {620, 15}, {260, 70}, "0", 44, kGold);
  manager->insufficientbalance =
      Caption(root, "insufficientbalance", {0, -360}, {700, 50}, "", 36, {1, 0.4f, 0.35f, 1});

  // The HTM component can only be added once the button exists, so the callback looks it up
  // through the manager at the time of the press.
  GameObject* spin = CabinetButton(
      "SentBet", bottom, {0, 10}, {210, 210}, "button_green", "SPIN",
      [manager] {
        if (manager->HTM) manager->HTM->OnSpinButtonClick();
      },
      46);
  auto* htm = spin->AddComponent<cabinet::HTM>();
  // Needed by the spin button's callback above, which does nothing while this field is null.
  manager->HTM = htm;
  GameObject* stopspin = Ui("Stopspin", spin, {0, 78}, {150, 36});
  AddImage(stopspin, Art("panel_popup"));
  Label("Text", stopspin, {0, 0}, {150, 36}, 22, kGold, "SPINNING")->raycastTarget = false;
  // A small plate on the spin button, hidden until a spin is running; the slot controller holds
  // it.
  stopspin->SetActive(false);
  slot->Stopspin = stopspin;
  manager->StopSpinButton = CabinetButton(
      "StopSpinButton", bottom, {240, 0}, {170, 100}, "button_red", "STOP AUTO",
      [slot, manager] {
        slot->ButtonOnCliked();
        // A count of zero is how this button asks for the auto-spin to end.
        manager->StartAutoSpin(0);
      },
      28);
  manager->StopSpinButton->SetActive(false);
  slot->PlayFreeGameButton = CabinetButton(
      "PlayNextFreeGame", bottom, {400, 0}, {170, 100}, "button_gold", "FREE GAME",
      [slot] {
        slot->ButtonOnCliked();
        slot->PlayNextFreeGame();
      },
      28);
  // Starts hidden, like the stop button; each is shown through the field that holds it.
  slot->PlayFreeGameButton->SetActive(false);
  // Holding the spin button opens the list; so does this button, for a mouse.
  CabinetButton(
      "AutoSpin", bottom, {820, 0}, {130, 100}, "button_green", "AUTO",
      [slot, manager, htm] {
        // The click is heard even when the conditions below keep the list from opening.
        slot->ButtonOnCliked();
        // A running auto-spin takes a new choice as it goes; free games keep the list shut.
        if (htm->SpinList && !manager->isInForcedFreeSpin && !slot->IsInFreeGameMode())
          htm->SpinList->SetActive(!htm->SpinList->activeSelf());
      },
      30);

  // The auto-spin list a hold on the spin button opens.
  GameObject* spinList = Ui("SpinList", root, {790, -40}, {300, 470});
  AddImage(spinList, art.panel);
  struct Choice {
    const char* name;
    const char* caption;
    // Positive values are a number of spins. The negative ones are codes, -1 for the endless
    // choice and -2 for the turbo one, and are passed to StartAutoSpin unchanged.
    int32_t count;
  };
  const Choice choices[] = {{"StartAutoSpin10", "10", 10},
                            {"StartAutoSpin50", "50", 50},
                            {"StartAutoSpin100", "100", 100},
                            {"StartAutoSpin500", "500", 500},
                            {"StartAutoSpinInfinite", "ENDLESS", -1},
                            {"StartAutoSpinFast", "TURBO", -2}};
  // The six rows go from y = 190 down to 190 - 375 = -185, so the last button ends at -217, inside
  // the list's lower edge at -235. One more row would need a taller list.
  for (int k = 0; k < 6; ++k) {
    // A copy for the callback to capture, since the array is gone by the time the button is
    // pressed.
    const Choice choice = choices[k];
    CabinetButton(
        choice.name, spinList, {0, 190 - 75.0f * k}, {260, 64}, "button_green", choice.caption,
        [slot, manager, choice] {
          slot->ButtonOnCliked();
          manager->StartAutoSpin(choice.count);
        },
        30);
  }
  spinList->SetActive(false);
  // The component and the manager hold the same list object, so either can open or close it and
  // the other sees the change.
  htm->SpinList = spinList;
  manager->SpinList = spinList;

  // The bet-group list above the group button.
  GameObject* groups = Ui("ChooseAmountList", root, {-830, -130}, {220, 400});
  AddImage(groups, art.panel);
  const char* groupNames[] = {"1C", "5C", "10C", "20C", "50C"};
  // Five rows from y = 150 to -150 in a list 400 tall. The list's lower edge is at -130 - 200 =
  // -330, clear of the bottom bar, whose top is at -380.
  for (int k = 0; k < 5; ++k) {
    const std::string group = groupNames[k];
    CabinetButton("SelectBetGroup_" + group, groups, {0, 150 - 75.0f * k}, {180, 64}, "button_gold",
                  group, [slot, manager, group] {
                    slot->ButtonOnCliked();
                    // The choice is made first and the list closed after it, whether or not the
                    // manager took the new group.
                    manager->SelectBetGroup(group);
                    if (manager->ChooseAmountList) manager->ChooseAmountList->SetActive(false);
                  });
  }
  groups->SetActive(false);
  manager->ChooseAmountList = groups;

  // Comes after the bars and lists so the pop-ups lie over them, and before the credentials are
  // wired, because it creates the Connectingpanel looked up there.
  BuildCabinetPanels(root, manager, slot);

  // Until the game server sends balances, the label shows the last ones the lobby stored.
  if (services.settings) {
    // A missing key reads as 0, and so does a text that ParseNumber cannot read, so a damaged
    // entry does not stop the build.
    const auto stored = [&](std::string_view key) {
      return buffalo::TruncateToInt64(
          buffalo::ParseNumber(services.settings->GetString(key, "0")).value_or(0));
    };
    // This runs while the manager is still asleep, so the method may rely only on fields already
    // set here, such as the balance label.
    manager->UpdateRemainingBalance(stored(session::keys::UserBalance),
                                    stored(session::keys::UserGold));
  }

  slot->startroll = library.Sound("coin_drop");
  slot->slotrowroll = art.reelStop;
  slot->ScatterLong = art.scatter;
  // One entry per reel, all holding the same sound, so the list can be indexed by reel number.
  slot->coinDropSounds.assign(kReels, art.coinDrop);
  slot->Buffaloes = library.Sound("buffalo");
  slot->WildBgMusic = library.Sound("coin_drop");
  slot->FreegamerMusic = library.Sound("freegame_music");
  slot->FreegamerMusictab = art.scatter;
  slot->WinMusic = art.winLoop;
  slot->EndWin = library.Sound("end_win");
  slot->TotalWin = library.Sound("end_win");
  // The three kinds of button press share one click sound.
  slot->buttonOnClicked = slot->BackButtonClicked = slot->TopButtonOnClicked = art.click;

  // Added last: it wakes the controllers once their references are in place.
  auto* credentials = root->AddComponent<cabinet::GameCredentials>();
  // The parent of both controllers; activating it wakes the manager and the slot controller
  // together.
  credentials->cabinet = controllers;
  credentials->http = services.http;
  credentials->settings = services.settings;
  // Found by name, so it depends on BuildCabinetPanels having run and on that name being
  // unchanged.
  credentials->Connectingpanel = root->Find("Connectingpanel");
  return {manager, slot};
}

void RegisterCabinetScene(CabinetSceneServices services) {
  // The lambda owns its copy of the services and drops the returned pointers, which are of use to
  // callers that build the scene directly.
  engine::SceneManager::Register(
      kCabinetScene, [services](engine::Scene& scene) { BuildCabinetScene(scene, services); });
}

}  // namespace scenes
