/*
 * Builds the cabinet's win pop-ups, free-game displays, error window and full-screen covers, and
 * stores them in the fields of the slot controller and the socket manager. Win tiers, intro panels
 * and the free-game bar go to the slot controller; the block total, errors and connection screens
 * go to the manager. Later objects are added after earlier ones under the same root, so the covers
 * come last and lie over the rest. Of the objects placed directly under the root, only the loading
 * screen is left visible.
 */
#include "scenes/cabinet/cabinet_panels.h"

#include <string>

#include "buffalo/win_sequence_skipper.h"
#include "cabinet/slot_machine_controller.h"
#include "cabinet/web_socket_manager.h"
#include "engine/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "scenes/common/scene_parts.h"

namespace scenes {
namespace {

using engine::Color;
using engine::GameObject;

// The text takes no pointer hits, so a press on it reaches what lies beneath, such as a win
// backdrop or a button.
engine::Text* Bold(const std::string& name, GameObject* parent, engine::Vector2 position,
                   engine::Vector2 size, int fontSize, Color color, const std::string& text) {
  engine::Text* label = Label(name, parent, position, size, fontSize, color, text);
  label->fontStyle = engine::FontStyle::Bold;
  label->raycastTarget = false;
  return label;
}

}  // namespace

// Both controllers must already exist, though they may still be asleep: this only fills their
// fields and adds listeners that use the manager when pressed.
void BuildCabinetPanels(GameObject* root, cabinet::WebSocketManager* manager,
                        cabinet::SlotMachineController* slot) {
  // Big, super and mega: a press on the backdrop skips the count and hurries the next roll.
  struct TierPanel {
    const char* prefix;
    const char* sprite;
    // Addresses of the slot controller's fields; the loop writes the finished objects through
    // them.
    GameObject** panel;
    GameObject** animation;
    engine::Text** text;
  };
  const TierPanel tiers[] = {
      {"BigWin", "win_big", &slot->BigWinPanel, &slot->BigWinAnimation, &slot->BigWinText},
      {"SuperWin", "win_super", &slot->SuperWinPanel, &slot->SuperWinAnimation,
       &slot->SuperWinText},
      {"MegaWin", "win_mega", &slot->MegaWinPanel, &slot->MegaWinAnimation, &slot->MegaWinText},
  };
  for (const TierPanel& tier : tiers) {
    const std::string prefix = tier.prefix;
    PopUp pair = MakePopUpPair(prefix + "Panel", prefix + "Animation", root, {960, 480});
    // The window already has an image from MakePopUpPair, so only its picture is replaced.
    pair.window->GetComponent<engine::Image>()->sprite = Art(tier.sprite);
    // Starts collapsed, so switching the backdrop on is not enough; the window's scale must be
    // raised as well.
    pair.window->transform().localScale = {0, 0, 1};
    pair.backdrop->AddComponent<buffalo::WinSequenceSkipper>();
    pair.backdrop->AddComponent<cabinet::WinTapCatcher>();
    *tier.panel = pair.backdrop;
    *tier.animation = pair.window;
    *tier.text = Bold(prefix + "Text", pair.window, {0, -190}, {800, 140}, 110, kGold, "");
    pair.backdrop->SetActive(false);
  }

  // The free-game intro, one panel per block size.
  const int blocks[] = {8, 15, 20};
  // Panel k shows blocks[k], so k = 2 is the panel for 20 games. These windows keep the scale
  // MakePopUpPair gave them, unlike the tier windows above.
  for (int k = 0; k < 3; ++k) {
    PopUp pair = MakePopUpPair("FreeGamesPanel_" + std::to_string(k),
                               "FreeGamesTab_" + std::to_string(k), root, {900, 560});
    pair.window->GetComponent<engine::Image>()->sprite = Art("freegame_intro");
    Bold("Count", pair.window, {0, -90}, {800, 220}, 180, kGold, std::to_string(blocks[k]));
    pair.backdrop->SetActive(false);
    // Pushed in step with FreeGamesTab, so one index finds a panel and its window.
    slot->FreeGamesPanel.push_back(pair.backdrop);
    slot->FreeGamesTab.push_back(pair.window);
  }

  // Fits just under the top bar: that bar's lower edge is at 490 - 50 = 440, and this one's upper
  // edge is at 405 + 32 = 437.
  GameObject* bar = Ui("FreeGameBar", root, {0, 405}, {640, 64});
  AddImage(bar, Art("panel_popup"));
  Bold("FreeGamesCaption", bar, {-130, 0}, {340, 60}, 40, kGold, "FREE GAMES");
  slot->CurrentFreeGames = Bold("CurrentFreeGames", bar, {120, 0}, {110, 60}, 44, kLight, "0");
  Bold("Of", bar, {190, 0}, {40, 60}, 44, kLight, "/");
  slot->TotalFreeGame = Bold("TotalFreeGame", bar, {260, 0}, {110, 60}, 44, kLight, "0");
  bar->SetActive(false);
  slot->FreeGameBar = bar;

  // The block's total: grown to 1.2 by ShowPopup, hidden when the next roll starts.
  GameObject* total = Ui("FreeGameTotalWin", root, {0, 20}, {760, 470});
  AddImage(total, Art("freegame_total"));
  // The total belongs to the manager, while the running counters above belong to the slot
  // controller.
  manager->FreeGameTotalWinText =
      Bold("FreeGameTotalWinText", total, {0, -80}, {700, 160}, 120, kGold, "0");
  total->SetActive(false);
  manager->FreeGameTotalWin = total;

  // Errors: a window over the reels that leaves the bars usable (a late answer still plays);
  // the reconnect and quit buttons come with transport errors, closes and time-outs.
  GameObject* error = Ui("BadError", root, {0, 40}, {900, 400});
  AddImage(error, Art("panel_popup"));
  manager->BadErrorText = Label("BadErrorText", error, {0, 60}, {820, 200}, 38, kLight, "");
  manager->BadErrorText->raycastTarget = false;
  // Closing only hides the window; it does not touch the connection. The button spans -100 to 100
  // and its neighbors start at 120 on either side, so all three fit in one row.
  CabinetButton("CloseBadError", error, {0, -130}, {200, 80}, "button_blue", "OK",
                [error] { error->SetActive(false); });
  manager->reconnectButton = CabinetButton(
      "reconnectButton", error, {-250, -130}, {260, 80}, "button_green", "RECONNECT",
      [manager] { manager->OnReconnectButtonClicked(); }, 30);
  manager->QuitButton = CabinetButton(
      "QuitButton", error, {250, -130}, {260, 80}, "button_red", "LOBBY",
      [manager] { manager->MainMenu(); }, 30);
  // Hidden by default, so an ordinary error offers just the OK button; showing these two is a
  // separate step from showing the window.
  manager->reconnectButton->SetActive(false);
  manager->QuitButton->SetActive(false);
  error->SetActive(false);
  manager->BadError = error;

  GameObject* connecting = FullScreen("ConnectingUI", root);
  AddImage(connecting, nullptr, {0, 0, 0, 0.4f});
  Bold("Text", connecting, {0, 0}, {900, 120}, 56, kLight, "Connecting...");
  connecting->SetActive(false);
  manager->ConnectingUI = connecting;

  GameObject* loading = FullScreen("loadingScreen", root);
  AddImage(loading, Art("panel_dark"), {0.6f, 0.25f, 0.3f, 1});
  Bold("LoadingTitle", loading, {0, 140}, {1400, 180}, 120, kGold, "CLASSIC SLOTS");
  LoadingBar bar2 = MakeLoadingBar(loading, "loadingText");
  bar2.slider->gameObject()->name = "loadingBar";
  // The slider and the percent text come from the same helper and must be handed over together for
  // the progress display to agree.
  manager->loadingBar = bar2.slider;
  manager->loadingText = bar2.percent;
  manager->loadingScreen = loading;  // shown from the start, hidden once connected

  // The launch cover while the credentials are fetched; a failed launch leaves it up.
  GameObject* cover = FullScreen("Connectingpanel", root);
  // Added after the loading screen, so it lies over it while both are active.
  AddImage(cover, nullptr, {0, 0, 0, 0.75f});
  Bold("Text", cover, {0, 60}, {1200, 160}, 64, kLight, "Connecting...");
  // Loads the menu directly and captures nothing, so it works even while the manager is still
  // asleep.
  CabinetButton("LeaveCabinet", cover, {0, -160}, {240, 90}, "button_red", "Back",
                [] { engine::SceneManager::LoadScene("MainMenu"); });
  // It is not stored in a field here; the scene builder finds it by the name Connectingpanel,
  // which therefore has to stay as it is.
  cover->SetActive(false);
}

}  // namespace scenes
