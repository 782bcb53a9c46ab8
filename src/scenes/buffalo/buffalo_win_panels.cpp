/*
 * Builds the Buffalo screen's win and free-game pop-ups and its selection marks, and stores
 * pointers to them in the controller's public fields, through which the controller can fill and
 * show them later. The pop-ups start inactive. The balance and bet group buttons exist already and
 * are found by name; they get a selector component that swaps their picture and a click listener
 * that first asks the controller's CanChangeBet. Those lookups are why the bars and the group list
 * must be built earlier.
 */
#include "scenes/buffalo/buffalo_win_panels.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "art/library.h"
#include "buffalo/buffalo_amount_selecter.h"
#include "buffalo/buffalo_everything.h"
#include "buffalo/gold_money_selector.h"
#include "buffalo/win_sequence_skipper.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace scenes {
namespace {

using buffalo::BuffaloEverything;
using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kGold{1.0f, 0.8f, 0.2f, 1};
constexpr Color kBackdrop{0, 0, 0, 0.6f};

// The position is an offset from the object's anchor; anchors and pivot stay as CreateUI leaves
// them.
GameObject* Ui(const std::string& name, GameObject* parent, Vector2 position, Vector2 size) {
  GameObject* object = GameObject::CreateUI(name, parent);
  engine::RectTransform* rect = object->rectTransform();
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return object;
}

// The backdrops pass a null sprite and rely on the color alone.
engine::Image* AddImage(GameObject* object, engine::SpritePtr sprite,
                        Color color = Color::White()) {
  auto* image = object->AddComponent<engine::Image>();
  image->sprite = std::move(sprite);
  image->color = color;
  return image;
}

engine::Text* Label(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                    const std::string& text, int fontSize, Color color = Color::White()) {
  auto* label = Ui(name, parent, position, size)->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  label->fontStyle = engine::FontStyle::Bold;
  return label;
}

// A square outline: the highlight around the selected balance button.
engine::SpritePtr Outline(const std::string& name, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // The buffer starts as zeros, so whatever the loop skips stays fully transparent: a 5-pixel band
  // around a clear 54 by 54 middle.
  constexpr int kSize = 64, kBand = 5;
  std::vector<std::uint8_t> px(kSize * kSize * 4, 0);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Distance in pixels to the nearest side. At x = 3, y = 30 it is 3, inside the band; at x =
      // 5, y = 30 it is 5, so the pixel is left clear.
      const int edge = std::min(std::min(x, kSize - 1 - x), std::min(y, kSize - 1 - y));
      if (edge >= kBand) continue;
      // Four bytes per pixel, row after row: the pixel at x = 2, y = 1 starts at byte (64 + 2) * 4
      // = 264.
      std::uint8_t* p = &px[(y * kSize + x) * 4];
      p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    }
  }
  return engine::Sprite::Create(name, kSize, kSize, std::move(px));
}

// A full-screen backdrop holding a hidden window; returns {backdrop, window}.
std::pair<GameObject*, GameObject*> PopUp(const std::string& backdropName,
                                          const std::string& windowName, GameObject* root,
                                          engine::SpritePtr sprite, Vector2 size) {
  GameObject* backdrop = Ui(backdropName, root, {0, 0}, {1920, 1080});
  AddImage(backdrop, nullptr, kBackdrop);
  GameObject* window = Ui(windowName, backdrop, {0, 0}, size);
  AddImage(window, std::move(sprite));
  // With no width or height the window stays invisible even when the backdrop is switched on;
  // whoever opens the pop-up must also raise this scale.
  window->transform().localScale = {0, 0, 1};
  // The window is the backdrop's child, so this one switch hides both.
  backdrop->SetActive(false);
  return {backdrop, window};
}

}  // namespace

// A missing part does not stop the build: without the balance icon or the group list that step is
// passed over, and a missing balance button is logged. The listeners hold the controller and the
// selectors as raw pointers, so these must live as long as the buttons can be clicked.
void BuildWinPanels(GameObject* root, BuffaloEverything* game) {
  art::Library& library = art::Library::Instance();

  // Big, super and mega: a click anywhere on the backdrop skips to the final amount.
  struct TierPanel {
    const char* prefix;
    const char* sprite;
    // These three are addresses of the controller's own fields, so the loop below can store the
    // objects it creates straight into them.
    GameObject** panel;
    GameObject** animation;
    engine::Text** text;
  };
  const TierPanel tiers[] = {
      {"BigWin", "win_big", &game->BigWinPanel, &game->BigWinAnimation, &game->BigWinText},
      {"SuperWin", "win_super", &game->SuperWinPanel, &game->SuperWinAnimation,
       &game->SuperWinText},
      {"MegaWin", "win_mega", &game->MegaWinPanel, &game->MegaWinAnimation, &game->MegaWinText},
  };
  for (const TierPanel& tier : tiers) {
    const std::string prefix = tier.prefix;
    // The window holds the banner and, under it, the amount on a plate of its own, so the
    // count never runs over the symbols.
    auto [panel, animation] = PopUp(prefix + "Panel", prefix + "Animation", root, nullptr, {1000, 680});
    // PopUp gives the window an image, but here the window serves just as the container that is
    // scaled; the banner child carries the picture.
    animation->GetComponent<engine::Image>()->SetEnabled(false);
    AddImage(Ui("Banner", animation, {0, 120}, {960, 440}), library.Sprite(tier.sprite));
    GameObject* plate = Ui("AmountPlate", animation, {0, -230}, {780, 180});
    engine::Image* plateImage = AddImage(plate, library.Sprite("panel_dark"));
    // Slicing keeps the plate's borders at their own thickness while the middle stretches to 780
    // by 180.
    plateImage->type = engine::ImageType::Sliced;
    panel->AddComponent<buffalo::WinSequenceSkipper>();
    *tier.panel = panel;
    *tier.animation = animation;
    *tier.text = Label(prefix + "Text", plate, {0, 0}, {740, 160}, "", 110, kGold);
  }

  // Free-game intro, one panel per award size.
  const int awards[] = {8, 15, 20};
  // The index ties everything together: k = 1 makes FreeGamesPanel_1 and FreeGamesTab_1 showing
  // 15.
  for (int k = 0; k < 3; ++k) {
    auto [panel, tab] =
        PopUp("FreeGamesPanel_" + std::to_string(k), "FreeGamesTab_" + std::to_string(k), root,
              library.Sprite("freegame_intro"), {900, 560});
    // The panel's picture carries the words; the award size goes under them.
    Label("Count", tab, {0, -90}, {800, 220}, std::to_string(awards[k]), 180, kGold);
    // Both lists grow in step, so the same index finds a backdrop and its own window. Changing the
    // order of the awards changes what an index means to the controller.
    game->FreeGamesPanel.push_back(panel);
    game->FreeGamesTab.push_back(tab);
  }

  // The free-game bar between the top bar and the reels.
  GameObject* bar = Ui("FreeGameBar", root, {0, 405}, {640, 64});
  AddImage(bar, library.Sprite("panel_popup"));
  Label("FreeGamesCaption", bar, {-130, 0}, {340, 60}, "FREE GAMES", 40, kGold);
  game->CurrentFreeGames = Label("CurrentFreeGames", bar, {120, 0}, {110, 60}, "0", 44);
  Label("Of", bar, {190, 0}, {40, 60}, "/", 44);
  game->TotalFreeGame = Label("TotalFreeGame", bar, {260, 0}, {110, 60}, "0", 44);
  // Hidden until free games are played; its two counters can be written while it is off.
  bar->SetActive(false);
  game->FreeGameBar = bar;

  // The summary after the last free game.
  GameObject* summary = Ui("FreeGameTotalWin", root, {0, 0}, {1920, 1080});
  AddImage(summary, nullptr, kBackdrop);
  // Unlike the windows made by PopUp, this one keeps its full scale, so activating the summary is
  // enough to show it.
  GameObject* summaryWindow = Ui("FreeGameTotalWinWindow", summary, {0, 0}, {900, 560});
  AddImage(summaryWindow, library.Sprite("freegame_total"));
  game->FreeGameTotalWinText =
      Label("FreeGameTotalWinText", summaryWindow, {0, -90}, {800, 180}, "0", 130, kGold);
  summary->SetActive(false);
  game->FreeGameTotalWin = summary;

  // The balance icon shows which balance pays the spins.
  const engine::SpritePtr coin = library.Sprite("coin");
  const engine::SpritePtr gold = library.Sprite("gold");
  // The order is part of the contract: coin at index 0, gold at index 1.
  game->GoldAndMainSprite = {coin, gold};
  if (GameObject* icon = root->Find("TopBar/BalanceIcon"))
    game->IconToChange = icon->GetComponent<engine::Image>();

  // Main/gold buttons: an outline marks the selected one.
  const engine::SpritePtr white = Outline("balance_unselected", 90, 90, 90);
  // Here white is the grey outline of an unselected button and black is the gold outline of the
  // selected one; the names follow the selector's fields, not the colors.
  const engine::SpritePtr black = Outline("balance_selected", 255, 204, 51);
  for (const char* name : {"ChangeMainBalance", "ChangeGold"}) {
    GameObject* button = root->Find(std::string("BottomBar/") + name);
    if (!button) {
      engine::Log::Warning(std::string("Buffalo scene: no balance button ") + name);
      continue;
    }
    // The frame starts with the unselected outline; firstSelected below tells the selector which
    // button begins as the chosen one.
    auto* frame = AddImage(Ui("Selected", button, {0, 0}, {72, 72}), white);
    // The frame is decoration over the button and takes no part in pointer hits, leaving them to
    // the button.
    frame->raycastTarget = false;
    auto* selector = button->AddComponent<buffalo::GoldMoneySelector>();
    selector->whiteSprite = white;
    selector->blackSprite = black;
    selector->image = frame;
    // True for just one of the two names, so the pair starts with a single choice, the main
    // balance.
    selector->firstSelected = std::string(name) == "ChangeMainBalance";
    // The mark moves only when the controller took the choice (it ignores it mid-spin).
    button->GetComponent<engine::Button>()->onClick.AddListener([game, selector] {
      // The check runs at the moment of the click, not when the listener is added, so it sees the
      // controller's current state.
      if (game->CanChangeBet()) selector->OnClick();
    });
  }

  // Bet group buttons: the chosen group stays marked.
  const engine::SpritePtr groupWhite = library.Sprite("button_gold");
  // The marked group turns grey while the others stay gold.
  const engine::SpritePtr groupBlack = library.Sprite("button_grey");
  if (GameObject* list = root->Find("ChooseAmountList")) {
    for (const auto& child : list->children()) {
      auto* button = child->GetComponent<engine::Button>();
      auto* image = child->GetComponent<engine::Image>();
      // A child lacking either component is not a group button and is left alone.
      if (!button || !image) continue;
      auto* selecter = child->AddComponent<buffalo::BuffaloAmountSelecter>();
      selecter->whiteSprite = groupWhite;
      selecter->blackSprite = groupBlack;
      selecter->image = image;
      // Marks the starting group by hand: a currentGroup of 5C matches the child
      // SelectBetGroup_5C. The field is read once here, so it must hold its starting value before
      // this function runs.
      if (child->name == "SelectBetGroup_" + game->currentGroup) image->sprite = groupBlack;
      button->onClick.AddListener([game, selecter] {
        if (game->CanChangeBet()) selecter->OnClick();
      });
      // The highest bet moves to the top group, so its mark follows.
      if (child->name == "SelectBetGroup_50C" && game->HighestBetIcon) {
        // The highest-bet button drives the same selecter as the 50C button, so both clicks go
        // through one object and one mark.
        if (auto* max = game->HighestBetIcon->GetComponent<engine::Button>())
          max->onClick.AddListener([game, selecter] {
            if (game->CanChangeBet()) selecter->OnClick();
          });
      }
    }
  }

  // Fields may share a clip: EndWin and TotalWin both get end_win.
  game->Buffaloes = library.Sound("buffalo");
  game->EndWin = library.Sound("end_win");
  game->WildBgMusic = library.Sound("coin_drop");
  game->FreegamerMusic = library.Sound("freegame_music");
  game->FreegamerMusictab = library.Sound("scatter");
  game->TotalWin = library.Sound("end_win");
}

}  // namespace scenes
