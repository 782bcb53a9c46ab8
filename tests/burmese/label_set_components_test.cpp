// The label-set components on a screen: when they write, in which language, and the profile
// panel's stored values and copy buttons.
#include "burmese/label_set.h"

#include <gtest/gtest.h>

#include <set>

#include "burmese/display.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/testing/test_engine.h"
#include "platform/settings/memory_settings_store.h"

namespace burmese {
namespace {

engine::Text* NewText(const std::string& name) {
  return engine::GameObject::CreateUI(name)->AddComponent<engine::Text>();
}

class LabelSetComponents : public ::testing::Test {
 protected:
  platform::MemorySettingsStore settings;
  engine::testing::TestEngine t;
};

TEST_F(LabelSetComponents, TheLanguageSettingChoosesBurmeseByDefaultAndEnglishOtherwise) {
  struct Case {
    std::optional<std::string> language;
    bool burmese;
  };
  for (const Case& c :
       {Case{std::nullopt, true}, Case{"1", true}, Case{"0", false}, Case{"en", false}}) {
    settings.DeleteAll();
    if (c.language) settings.SetString("Language", *c.language);
    engine::Text *deposit = nullptr, *logout = nullptr;
    t.LoadScene([&](engine::Scene&) {
      auto* set = engine::GameObject::CreateUI("Menu")->AddComponent<BurmeseMainMenu>();
      set->settings = &settings;
      set->Bind("Deposit", deposit = NewText("Deposit"));
      set->Bind("Logout", logout = NewText("Logout"));
    });
    EXPECT_EQ(deposit->text, "") << "written when the screen starts, not when created";
    t.Frames(1);
    if (c.burmese) {
      EXPECT_EQ(deposit->text, Display("ငွေသွင်း"));
      EXPECT_TRUE(deposit->isBurmese);
    } else {
      EXPECT_EQ(deposit->text, "Deposit");
      EXPECT_EQ(logout->text, "LogOut");
      EXPECT_FALSE(logout->isBurmese);
    }
  }
}

TEST_F(LabelSetComponents, BuffaloKeepsItsQuitTextsBurmeseAndTheBetCountInPlainDigits) {
  for (const char* language : {"1", "0"}) {
    settings.SetString("Language", language);
    engine::Text *bet = nullptr, *quit = nullptr, *stop = nullptr;
    t.LoadScene([&](engine::Scene&) {
      auto* set = engine::GameObject::CreateUI("Game")->AddComponent<BuffaloBurmese>();
      set->settings = &settings;
      set->Bind("Bet1024", bet = NewText("Bet1024"));
      set->Bind("ConfirmQuit", quit = NewText("ConfirmQuit"));
      set->Bind("StopnormalSpin", stop = NewText("StopnormalSpin"));
      stop->text = "STOP";
    });
    t.Frames(1);
    EXPECT_EQ(quit->text, Display("သေချာပါတယ်။")) << language;
    if (std::string_view(language) == "1") {
      EXPECT_EQ(bet->text, Display("လောင်းကြေး") + " 1024");
      EXPECT_TRUE(bet->text.ends_with(" 1024"));
      EXPECT_EQ(stop->text, Display("ရပ်ပါ"));
    } else {
      EXPECT_EQ(bet->text, "Bet 1024");
      EXPECT_EQ(stop->text, "STOP");  // no English text: left as it was
    }
  }
}

TEST_F(LabelSetComponents, PanelSetsWriteWhenCreatedAndSkipElementsTheScreenLacks) {
  engine::Text* time = nullptr;
  t.LoadScene([&](engine::Scene&) {
    auto* set = engine::GameObject::CreateUI("Bonus")->AddComponent<DailyBonusBurmese>();
    set->Bind("Time", time = NewText("Time"));
  });
  EXPECT_EQ(time->text, Display("အချိန်"));
}

TEST_F(LabelSetComponents, ProfileTextsWithNoStoredUserShowTheirPlaceholders) {
  ProfileTextToBurmese* profile = nullptr;
  t.LoadScene([&](engine::Scene&) {
    profile = engine::GameObject::CreateUI("Profile")->AddComponent<ProfileTextToBurmese>();
    profile->settings = &settings;
    profile->NameSub = NewText("NameSub");
    profile->AccNametoBurmese = NewText("AccNametoBurmese");
    profile->Amount = NewText("Amount");
    profile->Gold = NewText("Gold");
    profile->Name = NewText("Name");
    profile->Id = NewText("Id");
    profile->RealName = NewText("RealName");
    profile->PromptPanel = engine::GameObject::CreateUI("PromptPanel");
    profile->PromptPanel->SetActive(false);
    profile->PromptText = NewText("PromptText");
  });
  t.Frames(1);
  EXPECT_EQ(profile->NameSub->text, Display("နာမည်"));
  EXPECT_EQ(profile->AccNametoBurmese->text, Display("အကောင့်နာမည်"));
  EXPECT_EQ(profile->Name->text, "****");
  EXPECT_EQ(profile->Id->text, "****");
  EXPECT_EQ(profile->RealName->text, "Error");
  EXPECT_EQ(profile->Amount->text, "0");
  EXPECT_EQ(profile->Gold->text, "");

  profile->CopyID();
  EXPECT_EQ(t.app().clipboard, "****");
  EXPECT_TRUE(profile->PromptPanel->activeSelf());
  EXPECT_EQ(profile->PromptText->text, Display("ID ကူးယူချင်းအောင်မြင်ပါသည်။"));
}

TEST_F(LabelSetComponents, ProfileTextsShowStoredValuesUnconvertedAndTheStoredVipPicture) {
  settings.SetString("UserFullName", "မောင်");
  settings.SetString("UserId", "42");
  settings.SetInt("CurrentLevel", 2);
  ProfileTextToBurmese* profile = nullptr;
  t.LoadScene([&](engine::Scene&) {
    profile = engine::GameObject::CreateUI("Profile")->AddComponent<ProfileTextToBurmese>();
    profile->settings = &settings;
    profile->Name = NewText("Name");
    profile->VipLevel = engine::GameObject::CreateUI("VipLevel")->AddComponent<engine::Image>();
    for (int i = 0; i < 3; ++i)
      profile->VipIcons.push_back(
          engine::Sprite::Create("vip_" + std::to_string(i), 1, 1, {0, 0, 0, 0}));
  });
  t.Frames(1);
  EXPECT_EQ(profile->Name->text, "မောင်");
  EXPECT_EQ(profile->VipLevel->sprite, profile->VipIcons[2]);
  profile->CopyName();
  EXPECT_EQ(t.app().clipboard, "မောင်");
}

TEST_F(LabelSetComponents, LoadingTextsDrawsEachMessageAgainEveryTimeItShows) {
  engine::Random::InitState(7);
  engine::GameObject* cover = nullptr;
  engine::Text* line = nullptr;
  t.LoadScene([&](engine::Scene&) {
    cover = engine::GameObject::CreateUI("Cover");
    cover->AddComponent<LoadingTexts>()->VersionTextBurmese = line = NewText("VersionTextBurmese");
  });
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    cover->SetActive(false);
    cover->SetActive(true);
    seen.insert(line->text);
  }
  std::set<std::string> expected;
  for (std::string_view message : labels::kLoadingMessages) expected.insert(Display(message));
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace burmese
