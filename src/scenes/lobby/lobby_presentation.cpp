#include "scenes/lobby/lobby_presentation.h"

#include <string>

#include "burmese/display.h"
#include "burmese/label_set.h"
#include "burmese/label_sets.h"
#include "engine/ui.h"
#include "lobby/lobby_login.h"
#include "scenes/common/scene_parts.h"
#include "scenes/common/widget_parts.h"
#include "widgets/back_buttons.h"
#include "widgets/password_toggle.h"
#include "widgets/scroll_text_right_to_left.h"

namespace scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace labels = burmese::labels;

engine::Text* TextAt(GameObject* root, const std::string& path) {
  GameObject* object = root->Find(path);
  return object ? object->GetComponent<engine::Text>() : nullptr;
}

// BurmeseMainMenu over the lobby's captions that it has a text for. The catalog's search and
// filter captions bind themselves to the same component when the catalog builds them.
void WireMainMenuLabels(const session::Services& services, GameObject* canvas) {
  auto* set = canvas->AddComponent<burmese::BurmeseMainMenu>();
  set->settings = services.settings;
  const std::pair<const char*, const char*> captions[] = {
      {"Deposit", "MainMenuScreen/Menu/DepositSettinngShowPopup/Text"},
      {"Withdrawl", "MainMenuScreen/Menu/WithdrawlSettinngShowPopup/Text"},
      {"Transactions", "MainMenuScreen/Menu/TransactionSettinngShowPopup/Text"},
      {"Wallet", "MainMenuScreen/Menu/BankBoxShowPopup/Text"},
      {"Setting", "MainMenuScreen/Menu/UserSettingShowPopup/Text"},
      {"Logout", "MainMenuScreen/Logout/Text"},
      {"Profile", "UserprofilePanel/UserprofileObject/EditProfileShowPopup/Text"},
      {"Games", "MainMenuScreen/HotSlots/Caption"},
  };
  for (const auto& [field, path] : captions)
    if (engine::Text* text = TextAt(canvas, path)) set->Bind(field, text);
}

// The activity centre's table of its six texts; the daily bonus panel carries the three that
// fit under its boxes.
void WireBonusLabels(GameObject* canvas) {
  if (GameObject* window = canvas->Find("ActivityCenterPanel/ActivityCenterObject")) {
    auto* set = window->AddComponent<burmese::AcitivityCenterBurmese>();
    GameObject* table = Ui("Rules", window, {0, -10}, {980, 460});
    AddImage(table, Art("panel_dark"));
    struct Cell {
      const char* field;
      Vector2 at, size;
      int fontSize;
      Color color;
    };
    const Cell cells[] = {
        {"Time", {-250, 180}, {440, 60}, 30, kGold},
        {"Condition", {250, 180}, {440, 60}, 30, kGold},
        {"Vip", {250, 100}, {440, 60}, 26, kLight},
        {"MiddleBar", {0, 10}, {920, 70}, 26, kLight},
        {"RedText", {0, -90}, {920, 100}, 24, {1.0f, 0.45f, 0.4f, 1}},
        {"GoldText", {0, -180}, {920, 60}, 26, kGold},
    };
    for (const Cell& c : cells)
      set->Bind(c.field, Label(c.field, table, c.at, c.size, c.fontSize, c.color));
    Label("Window", table, {-250, 100}, {440, 60}, 26, kLight, "24h");
  }
  if (GameObject* window = canvas->Find("DailyBonusPanel/DailyBonusObject")) {
    auto* set = window->AddComponent<burmese::DailyBonusBurmese>();
    set->Bind("MiddleBar", Label("MiddleBar", window, {0, -245}, {1000, 40}, 22, kLight));
    set->Bind("RedText",
              Label("RedText", window, {0, -285}, {1000, 40}, 19, {1.0f, 0.45f, 0.4f, 1}));
    set->Bind("GoldText", Label("GoldText", window, {0, -320}, {1000, 34}, 20, kGold));
  }
}

// The announcement enters at the banner's right edge and runs out at its left, clipped to it.
void ScrollAnnouncement(lobby::Login* login) {
  engine::Text* text = login->BannerText1.get();
  if (!text || !text->gameObject()->parent()) return;
  GameObject* banner = text->gameObject()->parent();
  banner->AddComponent<engine::Mask>();
  engine::RectTransform* rect = text->gameObject()->rectTransform();
  rect->anchorMin = rect->anchorMax = {0, 0.5f};
  rect->pivot = {0, 0.5f};
  auto* scroll = banner->AddComponent<widgets::ScrollTextRightToLeft>();
  scroll->textRect = rect;
  scroll->parentRect = banner->rectTransform();
}

// The back key asks before the application ends, with the quit texts every screen uses.
void BuildQuitPanel(GameObject* canvas, std::function<bool()> backKeyDown) {
  auto [panel, window] = MakePopUpPair("QuitPanel", "QuitObject", canvas, {1000, 520});
  window->transform().localScale = {1, 1, 1};
  auto text = [](std::string_view field) {
    for (const burmese::FixedLabel& label : labels::kBuffaloAlways)
      if (label.element == field) return burmese::Display(label.burmese);
    return std::string();
  };
  Label("QuitBarText", window, {0, 70}, {860, 240}, 34, kLight, text("QuitBarText"))->isBurmese =
      true;
  // On the canvas, which stays active, so the key is heard while the panel is hidden.
  auto* back = canvas->AddComponent<widgets::BackButtons>();
  back->QuitPanel = panel;
  back->backKeyDown = std::move(backKeyDown);
  engine::Weak<widgets::BackButtons> weakBack(back);
  engine::Weak<GameObject> weakPanel(panel);
  GameObject* confirm =
      PlainButton("AppQuit", window, {-210, -160}, {380, 110}, "button_red", [weakBack] {
        if (auto* b = weakBack.get()) b->AppQuit();
      });
  Label("ConfirmQuit", confirm, {0, 0}, {380, 110}, 34, Color::White(), text("ConfirmQuit"))
      ->isBurmese = true;
  GameObject* cancel =
      PlainButton("CancelQuit", window, {210, -160}, {380, 110}, "button_grey", [weakPanel] {
        if (auto* p = weakPanel.get()) p->SetActive(false);
      });
  Label("CancelQuit", cancel, {0, 0}, {380, 110}, 34, Color::White(), text("CancelQuit"))
      ->isBurmese = true;
  panel->SetActive(false);
}

}  // namespace

void DressLobby(lobby::Login* login, const session::Services& services, GameObject* canvas,
                std::function<bool()> backKeyDown) {
  WireMainMenuLabels(services, canvas);
  WireBonusLabels(canvas);
  ScrollAnnouncement(login);
  // The copy button says what the wallet's copy buttons say.
  if (engine::Text* copy = TextAt(canvas, "MainMenuScreen/CopyBannerText/Text")) {
    copy->text = burmese::Display(labels::kDepositPanel[0].burmese);
    copy->isBurmese = true;
  }
  if (GameObject* ok = canvas->Find("ErrorPrompt/ErrorPromptWindow/ErrorConfirm")) {
    auto* warning = login->ErrorPrompt.get()->AddComponent<widgets::ImmediateWarning>();
    warning->ConfirmText = ok->GetComponentInChildren<engine::Text>(true);
  }
  // The stored name may be Burmese: shown through the conversion like every Burmese text.
  if (engine::Text* name = TextAt(canvas, "MainMenuScreen/TopBar/UserFullName")) {
    name->text = burmese::Display(name->text);
    name->isBurmese = true;
  }
  BuildQuitPanel(canvas, std::move(backKeyDown));
  AddSceneAudio(services.settings);
  AddButtonClicks(canvas);
}

}  // namespace scenes
