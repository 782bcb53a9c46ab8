#include "shell/driver/path.h"

#include <gtest/gtest.h>

namespace shell::driver {
namespace {

Path ParsedPath(std::string_view text) {
  auto result = ParsePath(text);
  EXPECT_TRUE(std::holds_alternative<Path>(result))
      << text << ": " << std::get<PathError>(result).message;
  return std::holds_alternative<Path>(result) ? std::get<Path>(result) : Path{};
}

TEST(PathParse, StepsAxesAndPredicates) {
  Path p = ParsedPath("//LoginPanel/LoginButton");
  ASSERT_EQ(p.steps.size(), 2u);
  EXPECT_EQ(p.steps[0].axis, Step::Axis::Descendant);
  EXPECT_EQ(p.steps[0].name, "LoginPanel");
  EXPECT_EQ(p.steps[1].axis, Step::Axis::Child);
  EXPECT_EQ(p.steps[1].name, "LoginButton");

  p = ParsedPath("/Canvas/*[@text='Log in'][-1]/..");
  ASSERT_EQ(p.steps.size(), 3u);
  EXPECT_EQ(p.steps[1].name, "*");
  ASSERT_EQ(p.steps[1].predicates.size(), 2u);
  auto attr = std::get<AttributeTest>(p.steps[1].predicates[0]);
  EXPECT_EQ(attr.attribute, "text");
  EXPECT_EQ(attr.value, "Log in");
  EXPECT_FALSE(attr.contains);
  EXPECT_EQ(std::get<IndexTest>(p.steps[1].predicates[1]).index, -1);
  EXPECT_EQ(p.steps[2].axis, Step::Axis::Parent);

  p = ParsedPath("//*[contains(@text, \"ငွေ\")][@component=Button]");
  attr = std::get<AttributeTest>(p.steps[0].predicates[0]);
  EXPECT_TRUE(attr.contains);
  EXPECT_EQ(attr.value, "ငွေ");
  EXPECT_EQ(std::get<AttributeTest>(p.steps[0].predicates[1]).value, "Button");

  // A bare relative path starts at the scene roots, as '/' does; names may hold spaces.
  p = ParsedPath("Main Camera/Child");
  EXPECT_EQ(p.steps[0].axis, Step::Axis::Child);
  EXPECT_EQ(p.steps[0].name, "Main Camera");
}

TEST(PathParse, MalformedPathsSayWhatWasExpected) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "empty"},
      {"//", "name"},
      {"//A[", "index"},
      {"//A[@name='x'", "']'"},
      {"//A[@colour=red]", "@name"},
      {"//A[contains(@text 'x')]", "','"},
      {"//A[@name='x]", "closing quote"},
      {"//A[1x]", "']'"},
      {"//..", "'..'"},
      {"//A]", "'/'"},
  };
  for (auto [text, fragment] : cases) {
    auto result = ParsePath(text);
    ASSERT_TRUE(std::holds_alternative<PathError>(result)) << text;
    EXPECT_NE(std::get<PathError>(result).message.find(fragment), std::string::npos)
        << text << " -> " << std::get<PathError>(result).message;
  }
}

}  // namespace
}  // namespace shell::driver
