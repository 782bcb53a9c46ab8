// The menu's pop-up pairs and their one shared animation, in frame time.
#include "lobby/user_menu.h"

#include <gtest/gtest.h>

#include "engine/testing/test_engine.h"

namespace lobby {
namespace {

// The expected scale for a fraction t from 0 to 1. The result is 0 at the start, 0.5 halfway and 1
// at the end; t is not clamped here.
float Smoothstep(float t) {
  return t * t * (3 - 2 * t);
}

// A menu with bare objects for its pop-ups, built from the menu's own table, so a pair added there
// is built here too. Build must run inside LoadScene.
struct MenuScene {
  UserMenu* menu = nullptr;

  void Build() {
    menu = engine::GameObject::Create("UserMenu")->AddComponent<UserMenu>();
    engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas");
    for (const UserMenu::Pair& pair : UserMenu::Pairs()) {
      auto* backdrop = engine::GameObject::CreateUI(pair.backdropName, canvas);
      // The window is a child of its backdrop, so deactivating the backdrop hides both.
      auto* window = engine::GameObject::CreateUI(pair.contentName, backdrop);
      backdrop->SetActive(false);
      menu->*pair.content = window;
      menu->*pair.backdrop = backdrop;
    }
  }
  // Reads x alone as the measure of the pop-up's size.
  float Scale(const UserMenu::Object& o) const { return o->transform().localScale.x; }
};

TEST(UserMenuTest, OpeningFollowsTheSmoothstepCurveAndEndsAtExactlyOne) {
  engine::testing::TestEngine t(1.0f / 60.0f);
  MenuScene s;
  t.LoadScene([&](engine::Scene&) { s.Build(); });
  t.Frames(1);
  s.menu->VipLevelShowPopup();
  EXPECT_TRUE(s.menu->VipLevelPanel->activeSelf());
  // The animation lasts 0.3 seconds, 18 frames of 1/60. Its first step runs inside the opening
  // call, so the scale is already Smoothstep(1/18), about 0.009, before a frame passes.
  for (int frame = 1; frame < 18; ++frame) {
    EXPECT_NEAR(s.Scale(s.menu->VipLevelObject), Smoothstep(frame / 18.0f), 1e-4f) << frame;
    t.Frames(1);
  }
  t.Frames(1);
  // Exact equality, because other code may wait for a scale of precisely 1.
  EXPECT_EQ(s.Scale(s.menu->VipLevelObject), 1.0f);

  s.menu->VipLevelCloseePopup();
  // Closing also takes its first step inside the call and runs the same curve downwards; the
  // backdrop stays active until the end.
  EXPECT_NEAR(s.Scale(s.menu->VipLevelObject), 1 - Smoothstep(1 / 18.0f), 1e-4f);
  EXPECT_TRUE(UserMenu::IsOpen(s.menu->VipLevelPanel));
  t.Seconds(0.3f);
  EXPECT_EQ(s.Scale(s.menu->VipLevelObject), 0.0f);
  EXPECT_FALSE(UserMenu::IsOpen(s.menu->VipLevelPanel));
  EXPECT_TRUE(s.menu->VipLevelObject->activeSelf());  // only the backdrop goes
}

TEST(UserMenuTest, AFrameLongerThanTheDurationOpensAtOnce) {
  // One frame of 0.45 seconds exceeds the whole 0.3 second animation, so the first step, taken
  // inside the call, already reaches the end.
  engine::testing::TestEngine t(0.45f);
  MenuScene s;
  t.LoadScene([&](engine::Scene&) { s.Build(); });
  t.Frames(1);
  s.menu->BankBoxShowPopup();
  EXPECT_EQ(s.Scale(s.menu->BankBoxObject), 1.0f);
  s.menu->BankBoxCloseePopup();
  EXPECT_EQ(s.Scale(s.menu->BankBoxObject), 0.0f);
  EXPECT_FALSE(UserMenu::IsOpen(s.menu->BankBoxPanel));
}

TEST(UserMenuTest, ReopeningRestartsFromZeroAndClosingAClosedPopUpLeavesItClosed) {
  engine::testing::TestEngine t;
  MenuScene s;
  t.LoadScene([&](engine::Scene&) { s.Build(); });
  t.Frames(1);
  s.menu->ServiceSettinngShowPopup();
  t.Frames(10);
  const float midway = s.Scale(s.menu->ServiceSettingObject);
  // Opening again drops the scale back to the first step instead of continuing from midway.
  s.menu->ServiceSettinngShowPopup();
  EXPECT_LT(s.Scale(s.menu->ServiceSettingObject), midway);
  t.Frames(10);  // one animation only: the first would have ended by now
  EXPECT_LT(s.Scale(s.menu->ServiceSettingObject), 1.0f);
  t.Seconds(0.3f);
  EXPECT_EQ(s.Scale(s.menu->ServiceSettingObject), 1.0f);

  // This pop-up was not opened before, so its backdrop must stay inactive once the closing
  // animation has run.
  s.menu->CloseTransactionPopup();
  t.Seconds(0.4f);
  EXPECT_FALSE(UserMenu::IsOpen(s.menu->TransactionSettingPanel));
}

TEST(UserMenuTest, EveryPairOpensAndClosesByItsOperationNames) {
  engine::testing::TestEngine t;
  MenuScene s;
  t.LoadScene([&](engine::Scene&) { s.Build(); });
  t.Frames(1);
  // Pins the size of the table; adding or removing a pop-up means changing this number.
  ASSERT_EQ(UserMenu::Pairs().size(), 18u);
  for (const UserMenu::Pair& pair : UserMenu::Pairs()) {
    SCOPED_TRACE(pair.open);
    // Operations are looked up by their text name, and Invoke returns whether one was found.
    ASSERT_TRUE(s.menu->Invoke(pair.open));
    t.Seconds(0.35f);
    EXPECT_TRUE(UserMenu::IsOpen(s.menu->*pair.backdrop));
    EXPECT_EQ(s.Scale(s.menu->*pair.content), 1.0f);
    ASSERT_TRUE(s.menu->Invoke(pair.close));
    t.Seconds(0.35f);
    EXPECT_FALSE(UserMenu::IsOpen(s.menu->*pair.backdrop));
    EXPECT_EQ(s.Scale(s.menu->*pair.content), 0.0f);
  }
  EXPECT_FALSE(s.menu->Invoke("NoSuchPopup"));
}

// Waits for the piggy-bank opening from another routine, as the bonus claim does.
class Waiter : public engine::Behaviour {
 public:
  // Writes its results through the pointers only after the opening has finished, so the targets
  // must outlive the routine.
  engine::Routine Wait(UserMenu* menu, bool weekly, float* scaleAtEnd, int* endFrame) {
    engine::Routine opening = weekly ? menu->WeeklyPiggyBankPopup() : menu->PiggyBankPopup();
    co_await opening;
    *scaleAtEnd =
        (weekly ? menu->WeeklyPiggyBankObject : menu->PiggyBankObject)->transform().localScale.x;
    *endFrame = static_cast<int>(engine::Time::frameCount());
  }
};

TEST(UserMenuTest, PiggyBankOpeningsEndOnlyOnceFullyOpen) {
  for (bool weekly : {false, true}) {
    // Declared before the engine and therefore destroyed after it, since the routine writes to
    // them. The value -1 means the wait has not ended.
    float scale = -1;
    int endFrame = -1;
    engine::testing::TestEngine t;
    MenuScene s;
    Waiter* waiter = nullptr;
    t.LoadScene([&](engine::Scene&) {
      s.Build();
      waiter = engine::GameObject::Create("Waiter")->AddComponent<Waiter>();
    });
    t.Frames(1);
    const int start = static_cast<int>(engine::Time::frameCount());
    waiter->StartRoutine(waiter->Wait(s.menu, weekly, &scale, &endFrame));
    t.Frames(10);
    EXPECT_EQ(endFrame, -1);
    t.Seconds(0.4f);
    EXPECT_EQ(scale, 1.0f);
    // The wait must span the full 18 frames, not end when the opening starts.
    EXPECT_GE(endFrame - start, 18);
  }
}

// The first menu stays the shared instance and a later one removes itself. The instance goes with
// its scene.
TEST(UserMenuTest, ASecondMenuInTheSceneDestroysItself) {
  engine::testing::TestEngine t;
  UserMenu* first = nullptr;
  t.LoadScene([&](engine::Scene&) {
    first = engine::GameObject::Create("UserMenu")->AddComponent<UserMenu>();
    engine::GameObject::Create("UserMenu2")->AddComponent<UserMenu>();
  });
  EXPECT_EQ(UserMenu::Instance(), first);
  EXPECT_EQ(engine::GameObject::FindByPath("UserMenu2"), nullptr);
  t.LoadScene([](engine::Scene&) {}, "Next");
  EXPECT_EQ(UserMenu::Instance(), nullptr);  // not kept across scenes
}

}  // namespace
}  // namespace lobby
