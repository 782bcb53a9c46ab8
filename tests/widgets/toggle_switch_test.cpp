// The persisted on/off switch and its group.
#include "widgets/toggle_switch.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/testing/test_engine.h"
#include "platform/settings/memory_settings_store.h"

namespace widgets {
namespace {

// Runs real switches in a test engine that advances in 0.05-second steps and checks their value,
// events, slider and stored setting. The tests build their switches inside a scene-loading
// callback through the shared fixture, which wires them to one in-memory store and to counters
// owned by the test. They then call Toggle, advance time where an animation or start-up has to
// run, and read the results back.
struct Events {
  int on = 0, off = 0;
};

class ToggleSwitchTest : public ::testing::Test {
 protected:
  ToggleSwitch* Make(const std::string& name, const std::string& key, Events* events) {
    auto* object = engine::GameObject::CreateUI(name);
    object->AddComponent<engine::Slider>();
    auto* toggle = object->AddComponent<ToggleSwitch>();
    toggle->settingsKey = key;
    toggle->settings = &settings;
    toggle->onToggleOn.AddListener([events] { ++events->on; });
    toggle->onToggleOff.AddListener([events] { ++events->off; });
    return toggle;
  }
  float Value(ToggleSwitch* s) { return s->slider.get()->value(); }

  // Declared before the engine so that it is destroyed after it; the switches are handed a raw
  // pointer to this store.
  platform::MemorySettingsStore settings;
  engine::testing::TestEngine t{0.05f};
};

TEST_F(ToggleSwitchTest, StoredOnStartsOnQuietlyAndTheFirstClickSwitchesOffAndStores) {
  // Has to be in the store before the scene loads, because the switch takes its starting state
  // from here.
  settings.SetInt("MusicOn", 1);
  Events events;
  ToggleSwitch* toggle = nullptr;
  t.LoadScene([&](engine::Scene&) { toggle = Make("Switch", "MusicOn", &events); });
  t.Seconds(0.6f);
  EXPECT_TRUE(toggle->CurrentValue);
  EXPECT_EQ(events.on, 0);
  EXPECT_FLOAT_EQ(Value(toggle), 1.0f);
  EXPECT_FALSE(toggle->slider.get()->interactable);

  toggle->Toggle();
  EXPECT_EQ(events.off, 1);
  // The default of -1 tells a missing key apart from a stored 0.
  EXPECT_EQ(settings.GetInt("MusicOn", -1), 0);
  t.Seconds(0.25f);  // halfway: the ease-in-out curve is at its middle
  EXPECT_NEAR(Value(toggle), 0.5f, 1e-4f);
  t.Seconds(0.3f);
  EXPECT_FLOAT_EQ(Value(toggle), 0.0f);
}

TEST_F(ToggleSwitchTest, WithoutAKeyTheStoreIsNeverTouched) {
  Events events;
  ToggleSwitch* toggle = nullptr;
  t.LoadScene([&](engine::Scene&) { toggle = Make("Switch", "", &events); });
  toggle->Toggle();
  toggle->Toggle();
  EXPECT_EQ(events.on, 1);
  EXPECT_EQ(events.off, 1);
  EXPECT_FALSE(settings.HasKey(""));
  EXPECT_FALSE(settings.Save() && settings.HasKey("Switch"));
}

TEST_F(ToggleSwitchTest, ASecureKeyIsNeverWrittenToTheSettings) {
  Events events;
  ToggleSwitch* toggle = nullptr;
  t.LoadScene([&](engine::Scene&) { toggle = Make("Switch", "Password", &events); });
  toggle->Toggle();
  // Looks for the key itself, so even a stored 0 would fail.
  EXPECT_FALSE(settings.HasKey("Password"));
}

TEST_F(ToggleSwitchTest, GroupKeepsOneSwitchOnUnlessAllMayBeOff) {
  Events a, b;
  ToggleSwitch *first = nullptr, *second = nullptr;
  ToggleSwitchGroupManager* group = nullptr;
  t.LoadScene([&](engine::Scene&) {
    first = Make("First", "", &a);
    second = Make("Second", "", &b);
    group = engine::GameObject::Create("Group")->AddComponent<ToggleSwitchGroupManager>();
    group->toggleSwitches = {first, second};
    group->initialToggleSwitch = first;
  });
  t.Frames(1);
  EXPECT_TRUE(first->CurrentValue);
  EXPECT_FALSE(second->CurrentValue);

  second->Toggle();  // through the group: the other goes off
  EXPECT_TRUE(second->CurrentValue);
  EXPECT_FALSE(first->CurrentValue);
  second->Toggle();  // the last one on stays on
  EXPECT_TRUE(second->CurrentValue);

  // The same call that was refused a moment ago now succeeds, leaving both switches off.
  group->allCanBeToggledOff = true;
  second->Toggle();
  EXPECT_FALSE(second->CurrentValue);
  EXPECT_FALSE(first->CurrentValue);
}

}  // namespace
}  // namespace widgets
