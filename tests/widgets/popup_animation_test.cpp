/*
 * Checks how a pop-up grows open and shrinks away, from the bare scale curve up to animations that
 * interrupt each other. The animations are routines: a behaviour in a small test scene runs them,
 * and the test engine's fixed frames move them forward. Each works on two objects, the content
 * whose scale changes and the backdrop that is shown or hidden around it. The last test goes
 * through PopUpAnimations, which stops a content's running routine before it starts another.
 */
#include "widgets/popup_animation.h"

#include <gtest/gtest.h>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/testing/test_engine.h"

namespace widgets {
namespace {

TEST(PopUpAnimation, CurveIsSmoothstepEndingAtExactlyOne) {
  EXPECT_EQ(PopUpScale(0.0f, 0.3f), 0.0f);
  // Half the duration gives t = 0.5, and 3 × 0.25 − 2 × 0.125 is 0.5.
  EXPECT_FLOAT_EQ(PopUpScale(0.15f, 0.3f), 0.5f);
  EXPECT_FLOAT_EQ(PopUpScale(0.075f, 0.3f), 0.15625f);  // t = 0.25: 3t² − 2t³
  // Just short of the duration the scale must still be below 1, so that exactly 1 marks the end.
  EXPECT_LT(PopUpScale(0.2999f, 0.3f), 1.0f);
  EXPECT_EQ(PopUpScale(0.3f, 0.3f), 1.0f);
  EXPECT_EQ(PopUpScale(5.0f, 0.3f), 1.0f);  // a long frame jumps straight to full size
  float previous = 0.0f;
  for (int i = 1; i <= 30; ++i) {
    float s = PopUpScale(i * 0.01f, 0.3f);
    // The scale may never step back, or the pop-up would visibly shrink while opening.
    EXPECT_GE(s, previous);
    previous = s;
  }
  EXPECT_EQ(previous, 1.0f);
}

// Runs the animations the way the screens do: as routines of a behaviour on the pop-up.
class Runner : public engine::Behaviour {};

struct PopUpPair {
  engine::GameObject* backdrop = nullptr;
  engine::GameObject* content = nullptr;
  Runner* runner = nullptr;
};

PopUpPair Build(engine::testing::TestEngine& t) {
  PopUpPair pair;
  t.LoadScene([&pair](engine::Scene&) {
    // The runner sits on a host above the backdrop, so its routines are not tied to an object that
    // the closing animation itself hides.
    auto* host = engine::GameObject::Create("Host");
    pair.runner = host->AddComponent<Runner>();
    pair.backdrop = engine::GameObject::Create("Panel", host);
    pair.content = engine::GameObject::Create("Object", pair.backdrop);
    pair.backdrop->SetActive(false);
  });
  return pair;
}

TEST(PopUpAnimation, OpeningShowsTheBackdropAndEndsAtFullSize) {
  engine::testing::TestEngine t;
  PopUpPair p = Build(t);
  SetPopUpScale(p.content, 0);
  p.runner->StartRoutine(OpenPopUpAnimation(p.content, p.backdrop, 0.3f));
  // No frame has run yet: the backdrop is shown as soon as the routine starts, while the content
  // is still at scale 0.
  EXPECT_TRUE(p.backdrop->activeSelf());
  t.Frames(9);  // 0.15 s: half way along the curve
  const float midway = p.content->transform().localScale.x;
  EXPECT_GT(midway, 0.0f);
  EXPECT_LT(midway, 1.0f);
  t.Seconds(0.3f);
  EXPECT_EQ(p.content->transform().localScale.x, 1.0f);
  EXPECT_EQ(p.content->transform().localScale.y, 1.0f);
}

TEST(PopUpAnimation, ClosingEndsAtZeroWithTheBackdropHidden) {
  engine::testing::TestEngine t;
  PopUpPair p = Build(t);
  p.backdrop->SetActive(true);
  p.runner->StartRoutine(ClosePopUpAnimation(p.content, p.backdrop, 0.3f));
  t.Frames(9);
  // The backdrop stays until the shrinking is over; hiding it sooner would take its child, the
  // content, away in mid-animation.
  EXPECT_TRUE(p.backdrop->activeSelf());
  EXPECT_LT(p.content->transform().localScale.x, 1.0f);
  t.Seconds(0.3f);
  EXPECT_EQ(p.content->transform().localScale.x, 0.0f);
  EXPECT_FALSE(p.backdrop->activeSelf());
  // Only the backdrop is switched off. The content keeps its own active flag, so showing the
  // backdrop is enough to bring it back.
  EXPECT_TRUE(p.content->activeSelf());
}

TEST(PopUpAnimation, AFrameLongerThanTheDurationFinishesAtOnce) {
  // One frame lasts a whole second here, more than three times the animation's 0.3 s.
  engine::testing::TestEngine t(1.0f);
  PopUpPair p = Build(t);
  p.runner->StartRoutine(OpenPopUpAnimation(p.content, p.backdrop, 0.3f));
  t.Frames(1);
  EXPECT_EQ(p.content->transform().localScale.x, 1.0f);
}

TEST(PopUpAnimations, ANewAnimationOfAPopUpStopsTheRunningOne) {
  engine::testing::TestEngine t;
  PopUpPair p = Build(t);
  PopUpAnimations animations;
  p.backdrop->SetActive(true);
  animations.Run(*p.runner, p.content, ClosePopUpAnimation(p.content, p.backdrop, 0.3f));
  t.Frames(6);
  EXPECT_TRUE(animations.IsAnimating(*p.runner, p.content));
  // Reopened half closed: the close must not hide the backdrop afterwards.
  animations.Run(*p.runner, p.content, OpenPopUpAnimation(p.content, p.backdrop, 0.3f));
  // Long enough for both animations to have ended, so a close that was still running would have
  // hidden the backdrop by now.
  t.Seconds(1.0f);
  EXPECT_FALSE(animations.IsAnimating(*p.runner, p.content));
  EXPECT_TRUE(p.backdrop->activeSelf());
  EXPECT_EQ(p.content->transform().localScale.x, 1.0f);
}

}  // namespace
}  // namespace widgets
