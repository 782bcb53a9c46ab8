// Widgets that act over time, driven by the test engine's fixed frame time.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/screen.h"
#include "engine/testing/test_engine.h"
#include "widgets/password_toggle.h"
#include "widgets/screen_fitting.h"
#include "widgets/scroll_text_right_to_left.h"
#include "widgets/timed_visibility.h"
#include "widgets/ui_button_scale_effect.h"
#include "widgets/vertical_item_looper.h"

namespace widgets {
namespace {

TEST(VerticalItemLooper, MovesEveryItemUpARowAndWrapsTheOneAtTheTop) {
  engine::testing::TestEngine t{0.05f};
  std::vector<engine::RectTransform*> rects;
  t.LoadScene([&](engine::Scene&) {
    auto* looper = engine::GameObject::CreateUI("Looper")->AddComponent<VerticalItemLooper>();
    // Three items stand 100 apart, at 0, -100 and -200, and that spacing is also the height of one
    // row.
    for (int i = 0; i < 3; ++i) {
      auto* rect = engine::GameObject::CreateUI("Item" + std::to_string(i))->rectTransform();
      rect->anchoredPosition = {0, -100.0f * i};
      rects.push_back(rect);
      looper->items.push_back(rect);
    }
  });
  // Reads the positions afresh at each call, in the order the items were created, so a wrapped
  // item can be followed by its place in the list.
  auto ys = [&] {
    return std::vector<float>{rects[0]->anchoredPosition.y, rects[1]->anchoredPosition.y,
                              rects[2]->anchoredPosition.y};
  };
  // Still inside the 3 s wait, so nothing may have moved.
  t.Seconds(2.9f);
  EXPECT_EQ(ys(), (std::vector<float>{0, -100, -200}));
  t.Seconds(0.35f);  // 3 s wait, then part of the half-second move
  EXPECT_GT(rects[0]->anchoredPosition.y, 0);
  EXPECT_LT(rects[0]->anchoredPosition.y, 100);
  // The items move together, so the gap stays at one row even in the middle of a move.
  EXPECT_FLOAT_EQ(rects[0]->anchoredPosition.y - rects[1]->anchoredPosition.y, 100);
  t.Seconds(0.4f);
  EXPECT_EQ(ys(), (std::vector<float>{100, 0, -100}));  // 100 < 200: nothing wraps
  t.Seconds(3.5f);
  // The second move takes the items to 200, 100 and 0. The one at 200 is then put a row below the
  // lowest: 0 − 100 = -100.
  EXPECT_EQ(ys(), (std::vector<float>{-100, 100, 0}));  // the item at 200 went below
}

TEST(ClearPrompt, HidesItselfAfterThreeSecondsAndHidingEarlyCancelsIt) {
  engine::testing::TestEngine t{0.1f};
  engine::GameObject* prompt = nullptr;
  t.LoadScene([&](engine::Scene&) {
    prompt = engine::GameObject::CreateUI("Prompt");
    prompt->AddComponent<ClearPrompt>();
  });
  t.Seconds(2.0f);
  prompt->SetActive(false);  // before its 3 s: the pending hide goes with it
  prompt->SetActive(true);   // a new 3 s from now
  // 4.5 s after the first showing but only 2.5 s after the second, so a hide left over from the
  // first would have struck already.
  t.Seconds(2.5f);
  EXPECT_TRUE(prompt->activeSelf());
  // Now 3.1 s after the second showing, just past the new limit.
  t.Seconds(0.6f);
  EXPECT_FALSE(prompt->activeSelf());
}

TEST(AutoCloseAfterEnable, ShrinksAwayAfterTheDelayAndHidesItsObject) {
  engine::testing::TestEngine t{0.05f};
  engine::GameObject *window = nullptr, *panel = nullptr;
  t.LoadScene([&](engine::Scene&) {
    panel = engine::GameObject::CreateUI("Panel");
    window = engine::GameObject::CreateUI("Window", panel);
    // Starts at scale 0, as an earlier shrink would have left it, so the scale of 1 expected below
    // shows that it is reset when the component becomes active.
    window->transform().localScale = {0, 0, 1};
    auto* close = engine::GameObject::CreateUI("Closer")->AddComponent<AutoCloseAfterEnable>();
    close->animateObj = window;
    close->closeObj = panel;
  });
  EXPECT_EQ(window->transform().localScale.x, 1.0f);
  // The 3 s delay and 0.15 s of shrinking, which leaves half the size. The panel has to stay up
  // until the window is gone.
  t.Seconds(3.15f);
  EXPECT_NEAR(window->transform().localScale.x, 0.5f, 0.01f);
  EXPECT_TRUE(panel->activeSelf());
  t.Seconds(0.2f);
  EXPECT_EQ(window->transform().localScale.x, 0.0f);
  EXPECT_FALSE(panel->activeSelf());
}

TEST(UIButtonScaleEffect, EasesTowardThePointerState) {
  engine::testing::TestEngine t{0.05f};
  UIButtonScaleEffect* effect = nullptr;
  t.LoadScene([&](engine::Scene&) {
    effect = engine::GameObject::CreateUI("Button")->AddComponent<UIButtonScaleEffect>();
  });
  engine::PointerEvent e;
  // The handlers are called directly with an empty event, so no pointer has to be placed over the
  // button.
  effect->OnPointerDown(e);
  t.Frames(1);  // half the way: clamp(0.05 × 10) = 0.5
  // From 1 toward the pressed scale of 0.9, half the way is 0.95.
  EXPECT_FLOAT_EQ(effect->gameObject()->transform().localScale.x, 0.95f);
  // Each frame halves what is left, so 40 frames bring the scale well within the tolerance without
  // ever needing an exact end.
  t.Seconds(2);
  EXPECT_NEAR(effect->gameObject()->transform().localScale.x, 0.9f, 1e-4f);
  effect->OnPointerUp(e);
  t.Seconds(2);
  // Released but not yet left, the button rests at 0.95, between the pressed 0.9 and the plain 1.
  EXPECT_NEAR(effect->gameObject()->transform().localScale.y, 0.95f, 1e-4f);
  effect->OnPointerExit(e);
  t.Seconds(2);
  EXPECT_NEAR(effect->gameObject()->transform().localScale.z, 1.0f, 1e-4f);
}

TEST(ScrollTextRightToLeft, EntersAtTheRightEdgeAndStartsOverOnceGone) {
  engine::testing::TestEngine t{0.5f};
  engine::RectTransform* text = nullptr;
  t.LoadScene([&](engine::Scene&) {
    auto* parent = engine::GameObject::CreateUI("Banner");
    // The line starts at the parent's width, 300, and has gone once it stands at minus its own
    // width, -100.
    parent->rectTransform()->sizeDelta = {300, 50};
    text = engine::GameObject::CreateUI("Line", parent)->rectTransform();
    text->sizeDelta = {100, 50};
    auto* scroll = parent->AddComponent<ScrollTextRightToLeft>();
    scroll->textRect = text;
    scroll->parentRect = parent->rectTransform();
  });
  t.Frames(1);  // placed at the start, then the frame's move: 50 a frame
  EXPECT_EQ(text->anchoredPosition.x, 250);
  t.Frames(6);
  // Six more frames of 50 take it from 250 to -50, where half of the line is still to be seen.
  EXPECT_EQ(text->anchoredPosition.x, -50);
  t.Frames(1);  // reaches -100, the text's width: back to the start
  // The reset happens in the same frame that reaches -100, so that position is never left
  // standing.
  EXPECT_EQ(text->anchoredPosition.x, 300);
}

TEST(SafeAreaHandler, AnchorsItsRectToTheSafeArea) {
  engine::testing::TestEngine t;
  // Set before the scene loads, because the anchors are checked straight after the load, with no
  // frame in between.
  engine::Screen::SetSize(2000, 1000);
  engine::Screen::SetSafeArea({100, 0, 1800, 950});
  engine::RectTransform* rect = nullptr;
  t.LoadScene([&](engine::Scene&) {
    auto* object = engine::GameObject::CreateUI("Safe");
    object->AddComponent<SafeAreaHandler>();
    rect = object->rectTransform();
  });
  // The anchors are shares of the screen: 100 / 2000 = 0.05 on the left, (100 + 1800) / 2000 =
  // 0.95 on the right and 950 / 1000 = 0.95 at the top.
  EXPECT_FLOAT_EQ(rect->anchorMin.x, 0.05f);
  EXPECT_FLOAT_EQ(rect->anchorMin.y, 0.0f);
  EXPECT_FLOAT_EQ(rect->anchorMax.x, 0.95f);
  EXPECT_FLOAT_EQ(rect->anchorMax.y, 0.95f);
}

TEST(PasswordToggle, EachClickShowsOrHidesTheTypedCharacters) {
  engine::testing::TestEngine t;
  engine::InputField* field = nullptr;
  engine::Button* button = nullptr;
  engine::Text* shown = nullptr;
  t.LoadScene([&](engine::Scene&) {
    auto* object = engine::GameObject::CreateUI("Password");
    field = object->AddComponent<engine::InputField>();
    field->contentType = engine::ContentType::Password;
    shown = engine::GameObject::CreateUI("Text", object)->AddComponent<engine::Text>();
    field->textComponent = shown;
    auto* eye = engine::GameObject::CreateUI("Eye", object);
    button = eye->AddComponent<engine::Button>();
    auto* toggle = eye->AddComponent<PasswordToggle>();
    toggle->passwordInputField = field;
    toggle->toggleButton = button;
  });
  t.Frames(1);
  field->SetText("s3cret");
  EXPECT_EQ(shown->text, "******");
  button->onClick.Invoke();
  // The shown text changes with the click alone, without new typing, so the toggle must refresh
  // the field as well as change its content type.
  EXPECT_EQ(shown->text, "s3cret");
  EXPECT_EQ(field->contentType, engine::ContentType::Standard);
  // A second click has to bring the masking back, so the toggle works both ways and not just once.
  button->onClick.Invoke();
  EXPECT_EQ(shown->text, "******");
}

}  // namespace
}  // namespace widgets
