// The lobby's cloud transitions, the looping menu animations, the back key, the single input
// dispatcher, portrait fitting, the start screen's click and the confirmation caption.
#include <gtest/gtest.h>

#include "burmese/display.h"
#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/screen.h"
#include "engine/testing/test_engine.h"
#include "widgets/animation_controller.h"
#include "widgets/back_buttons.h"
#include "widgets/cloud_ui.h"
#include "widgets/password_toggle.h"
#include "widgets/scene_audio_starter.h"
#include "widgets/screen_fitting.h"

namespace widgets {
namespace {

using engine::GameObject;

// The two clouds reach their targets at different times, and the pages may change only after both
// have arrived. The first check therefore falls after the second cloud's arrival but before the
// swap.
TEST(CloudUi, CloudsMeetAtTheirTargetsThenThePagesSwap) {
  engine::testing::TestEngine t{0.1f};
  CloudUi* clouds = nullptr;
  GameObject *panel = nullptr, *first = nullptr, *second = nullptr;
  t.LoadScene([&](engine::Scene&) {
    clouds = GameObject::CreateUI("CloudUi")->AddComponent<CloudUi>();
    panel = GameObject::CreateUI("CloudPanel");
    // Hidden to begin with, so the check after the call shows that the transition itself brings
    // the panel up.
    panel->SetActive(false);
    clouds->CloudPanel = panel;
    clouds->firstCloud = GameObject::CreateUI("Cloud1", panel)->rectTransform();
    clouds->secondCloud = GameObject::CreateUI("Cloud2", panel)->rectTransform();
    clouds->firstPage = first = GameObject::CreateUI("FirstPage");
    clouds->secondPage = second = GameObject::CreateUI("SecondPage");
    second->SetActive(false);
  });
  // Despite its name, this call changes no scene here: it runs the clouds and then swaps the first
  // page for the second.
  clouds->LoadSceneBuffalo();
  EXPECT_TRUE(panel->activeSelf());
  t.Seconds(2.6f);  // the second cloud's 2 500 units at 1 000 a second, ending exactly there
  EXPECT_EQ(clouds->secondCloud->anchoredPosition.x, 500.0f);
  // Starting from -3000 at 1000 a second, the first cloud stands near -400 after 2.6 s. The
  // tolerance of 1 covers the rounding that builds up over 26 frames.
  EXPECT_NEAR(clouds->firstCloud->anchoredPosition.x, -3000 + 2600, 1);
  EXPECT_TRUE(first->activeSelf());
  t.Seconds(0.5f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(first->activeSelf());
  EXPECT_TRUE(second->activeSelf());
}

TEST(CloudUi, AnimatedCloudSwapsThePagesHalfwayThroughItsState) {
  engine::testing::TestEngine t{0.1f};
  CloudUi* clouds = nullptr;
  GameObject *cloud = nullptr, *first = nullptr, *fishing = nullptr;
  t.LoadScene([&](engine::Scene&) {
    clouds = GameObject::CreateUI("CloudUi")->AddComponent<CloudUi>();
    cloud = GameObject::CreateUI("CloudAnimation");
    auto* animator = cloud->AddComponent<engine::Animator>();
    animator->AddState({"Idle", 0, true});
    // The state lasts 2 s and then returns to "Idle", so the pages should change about 1 s in.
    animator->AddState({"CloudAni", 2.0f, false, "Idle"});
    animator->AddTransition({"CloudAni", "", "CloudAni"});
    cloud->SetActive(false);
    clouds->animationObject = cloud;
    clouds->animator = animator;
    clouds->firstPage = first = GameObject::CreateUI("FirstPage");
    clouds->fishingPage = fishing = GameObject::CreateUI("FishingPage");
    fishing->SetActive(false);
  });
  clouds->LoadGishing();
  // 0.8 s is before the halfway point, so the old page still shows behind the cloud. The next
  // step, to 1.3 s, is past it.
  t.Seconds(0.8f);
  EXPECT_TRUE(cloud->activeSelf());
  EXPECT_TRUE(first->activeSelf());
  t.Seconds(0.5f);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_TRUE(fishing->activeSelf());
  // 2.5 s in all, beyond the state's 2 s, so the cloud has been hidden again.
  t.Seconds(1.2f);
  EXPECT_FALSE(cloud->activeSelf());
}

TEST(AnimationController, ReplaysEachClipAfterItsLengthAndFiveSecondsOfRest) {
  engine::testing::TestEngine t{0.5f};
  engine::Animator* top = nullptr;
  GameObject* host = nullptr;
  t.LoadScene([&](engine::Scene&) {
    auto* object = GameObject::CreateUI("Top");
    top = object->AddComponent<engine::Animator>();
    top->AddState({"Idle", 0, true});
    // A clip of 1 s and a rest of 5 s make a cycle of 6 s. After the clip the animator falls back
    // to "Idle", which is how the checks tell rest from play.
    top->AddState({"Shine", 1.0f, false, "Idle"});
    host = GameObject::CreateUI("Menu");
    auto* controller = host->AddComponent<AnimationController>();
    controller->top = {top, "Shine"};
    controller->bindAccount = {top, ""};  // without its clip: no loop
  });
  // The first play comes straight away, without waiting for a rest.
  t.Frames(1);
  EXPECT_EQ(top->currentState(), "Shine");
  t.Seconds(2.0f);
  EXPECT_EQ(top->currentState(), "Idle");
  t.Seconds(4.0f);  // 1 s of clip and 5 s of rest have passed: playing again
  EXPECT_EQ(top->currentState(), "Shine");
  // Hiding the controller's object ends the loop, but the animator sits on another object, so the
  // clip in progress still runs out and returns to "Idle".
  host->SetActive(false);
  t.Seconds(7.0f);
  EXPECT_EQ(top->currentState(), "Idle");
}

TEST(BackButtons, TheBackKeyShowsTheQuitPanelAndQuitEndsTheApplication) {
  engine::testing::TestEngine t;
  bool pressed = false;
  GameObject* panel = nullptr;
  BackButtons* back = nullptr;
  t.LoadScene([&](engine::Scene&) {
    panel = GameObject::CreateUI("QuitPanel");
    panel->SetActive(false);
    back = GameObject::CreateUI("Canvas")->AddComponent<BackButtons>();
    back->QuitPanel = panel;
    // The key is read through a replaceable function, so the test can hold it down by setting a
    // variable.
    back->backKeyDown = [&pressed] { return pressed; };
  });
  t.Frames(2);
  EXPECT_FALSE(panel->activeSelf());
  pressed = true;
  t.Frames(1);
  EXPECT_TRUE(panel->activeSelf());
  // The back key only asks: the application ends after AppQuit, not when the panel appears.
  EXPECT_FALSE(t.app().quitRequested);
  back->AppQuit();
  EXPECT_TRUE(t.app().quitRequested);
}

TEST(SingleEventSystem, ALaterDispatcherRemovesItselfAndTheFirstSurvivesLoads) {
  engine::testing::TestEngine t;
  // Both scenes are built alike, each with its own dispatcher, as happens when every screen
  // carries one.
  auto build = [](engine::Scene&) {
    GameObject::Create("EventSystem")->AddComponent<SingleEventSystem>();
  };
  t.LoadScene(build, "First");
  t.LoadScene(build, "Second");
  // No frame runs between the load and this count, so the later copy has to be gone by the time
  // the load returns.
  EXPECT_EQ(engine::FindObjectsOfType<SingleEventSystem>(true).size(), 1u);
  EXPECT_EQ(engine::FindObjectOfType<SingleEventSystem>()->gameObject()->scene(),
            &engine::SceneManager::persistentScene());
}

TEST(SetPortrait, AllowsOnlyPortraitAndTurnsTheScreen) {
  engine::testing::TestEngine t;
  // Switched on first, so the false expected below can only come from the component clearing it.
  engine::Screen::SetAutorotateToLandscapeLeft(true);
  t.LoadScene([](engine::Scene&) { GameObject::Create("Portrait")->AddComponent<SetPortrait>(); });
  t.Frames(1);
  EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::Portrait);
  EXPECT_TRUE(engine::Screen::autorotateToPortrait());
  EXPECT_FALSE(engine::Screen::autorotateToLandscapeLeft());
  EXPECT_FALSE(engine::Screen::autorotateToLandscapeRight());
}

TEST(LoginAudio, ButtonClickPlaysItsClickOnce) {
  engine::testing::TestEngine t;
  LoginAudio* audio = nullptr;
  t.LoadScene([&](engine::Scene&) {
    auto* object = GameObject::Create("LoginAudio");
    audio = object->AddComponent<LoginAudio>();
    audio->source = object->AddComponent<engine::AudioSource>();
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "btc";
    audio->btcClicker = clip;
  });
  audio->ButtonClick();
  // The whole list is compared, so a second sound or a volume other than 1 would fail too.
  EXPECT_EQ(t.audio().calls, std::vector<std::string>{"PlayOneShot btc 1"});
}

TEST(ImmediateWarning, WritesTheConfirmationEachTimeItShows) {
  engine::testing::TestEngine t;
  GameObject* notice = nullptr;
  engine::Text* text = nullptr;
  t.LoadScene([&](engine::Scene&) {
    notice = GameObject::CreateUI("Notice");
    text = GameObject::CreateUI("ConfirmText", notice)->AddComponent<engine::Text>();
    // The text is assigned after the component is added, so the caption has to be written later
    // than that, yet before the load returns.
    notice->AddComponent<ImmediateWarning>()->ConfirmText = text;
  });
  EXPECT_EQ(text->text, burmese::Display("သေချာပါတယ်။"));
  // Overwritten on purpose: the last check can pass only if showing the notice again writes the
  // caption anew.
  text->text = "OK";
  notice->SetActive(false);
  notice->SetActive(true);
  EXPECT_EQ(text->text, burmese::Display("သေချာပါတယ်။"));
}

}  // namespace
}  // namespace widgets
