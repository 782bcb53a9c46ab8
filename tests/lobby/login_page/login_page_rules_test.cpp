#include "lobby/login_page_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace lobby {
namespace {

TEST(LoginPageRules, NamesAndPasswordsAreRefusedOnlyWhenShortOrBlank) {
  struct Case {
    std::string text;
    bool refused;
  } cases[] = {
      {"", true},
      {"    ", true},
      {"\t \n ", true},
      {"\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0", true},  // no-break spaces only
      {"abc", true},                               // three characters
      {"abcd", false},
      {" ab ", false},                                 // four characters, not blank
      {std::string(20, 'x'), false},                   // no upper limit
      {"\xE1\x80\x80\xE1\x80\x81\xE1\x80\x82", true},  // three Burmese letters, 9 bytes
      {"\xE1\x80\x80\xE1\x80\x81\xE1\x80\x82\xE1\x80\x83", false},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", false},  // two emoji are four UTF-16 units
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsTooShortOrBlank(c.text), c.refused) << '"' << c.text << '"';
  }
}

TEST(LoginPageRules, ContactsFillTelegramOrViber) {
  struct Case {
    const char* name;
    const char* content;
    ContactSlot slot;
  } cases[] = {
      {"Telegram", "https://t.me/casino_help", ContactSlot::Telegram},
      {"TELEGRAM", "casino_help", ContactSlot::Telegram},
      {"telegram", "viber://chat?number=1", ContactSlot::Telegram},  // the name decides first
      {"Telegram", "", ContactSlot::None},
      {"viber", "viber://chat?number=1", ContactSlot::Viber},
      {"VIBER", "+95 9 123", ContactSlot::Viber},
      {"Hotline", "viber://chat?number=2", ContactSlot::Viber},
      {"Viber", "", ContactSlot::None},
      {"Facebook", "https://facebook.com/x", ContactSlot::None},
      {"Telegrams", "x", ContactSlot::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyContact(c.name, c.content), c.slot) << c.name << " / " << c.content;
  }
}

TEST(LoginPageRules, TelegramLinksBecomeAppLinks) {
  struct Case {
    const char* stored;
    std::optional<std::string> link;
  } cases[] = {
      {"https://t.me/casino_help", "tg://resolve?domain=casino_help"},
      {"t.me/casino_help", "tg://resolve?domain=casino_help"},
      {"http://t.me/a/b/casino_help", "tg://resolve?domain=casino_help"},
      {"casino_help", "tg://resolve?domain=casino_help"},
      {"@casino_help", "tg://resolve?domain=@casino_help"},
      {"https://t.me/", std::nullopt},  // no name to resolve: the caller opens the value itself
  };
  for (const auto& c : cases) EXPECT_EQ(TelegramAppLink(c.stored), c.link) << c.stored;
}

TEST(LoginPageRules, LoadingBarMovesHalfAndRoundsHalvesToEven) {
  EXPECT_FLOAT_EQ(LoadingBarValue(0.0f, 0.0f, 1.2f), 0.0f);
  EXPECT_FLOAT_EQ(LoadingBarValue(0.0f, 0.6f, 1.2f), 0.25f);
  EXPECT_FLOAT_EQ(LoadingBarValue(0.0f, 9.0f, 1.2f), 0.5f);
  EXPECT_FLOAT_EQ(LoadingBarValue(0.5f, 0.85f, 1.7f), 0.75f);
  EXPECT_FLOAT_EQ(LoadingBarValue(0.5f, 1.7f, 1.7f), 1.0f);
  struct Case {
    float value;
    const char* text;
  } cases[] = {{0.0f, "0%"},    {0.125f, "12%"}, {0.375f, "38%"}, {0.5f, "50%"},
               {0.625f, "62%"}, {0.875f, "88%"}, {0.333f, "33%"}, {1.0f, "100%"}};
  for (const auto& c : cases) EXPECT_EQ(LoadingPercentText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace lobby
