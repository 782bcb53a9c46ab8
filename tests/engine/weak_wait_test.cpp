// Wait predicates holding weak handles, in the order the lobby's menu meets them: a routine
// owned elsewhere waits on a pop-up's owner while buttons keep copies of the same handle, then
// the owner and its buttons go with the scene and new objects take their memory.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/engine.h"
#include "engine/testing/test_engine.h"
#include "engine/ui.h"

namespace {

using engine::GameObject;
using engine::Routine;
using engine::Weak;

class MenuHost : public engine::Behaviour {};

class Menu : public engine::Behaviour {
 public:
  bool animating = true;
};

// g++ 12 releases an owning capture of a closure built inside a co_await operand twice, so the
// waits take such a closure only by name.
TEST(WeakWaitTest, OwningPredicatesAreTakenOnlyByName) {
  Weak<Menu> weak;
  auto owning = [weak] { return weak.expired(); };
  auto viewing = [&weak] { return weak.expired(); };
  auto text = [s = std::string("x")] { return s.empty(); };
  using Owning = decltype(owning);
  using Viewing = decltype(viewing);
  using Text = decltype(text);
  EXPECT_FALSE((std::is_constructible_v<engine::WaitWhile, Owning>));
  EXPECT_FALSE((std::is_constructible_v<engine::WaitUntil, Owning>));
  EXPECT_FALSE((std::is_constructible_v<engine::WaitUntil, Text>));
  EXPECT_FALSE((std::is_constructible_v<engine::WaitUntil, std::function<bool()>>));
  EXPECT_TRUE((std::is_constructible_v<engine::WaitWhile, Owning&>));
  EXPECT_TRUE((std::is_constructible_v<engine::WaitUntil, const Text&>));
  EXPECT_TRUE((std::is_constructible_v<engine::WaitWhile, Viewing>));
  EXPECT_TRUE((std::is_constructible_v<engine::WaitUntil, bool (*)()>));
}

TEST(WeakWaitTest, HandlesHeldAcrossAWaitLetTheirTargetGo) {
  using Wait = std::function<Routine(Menu*, bool&)>;
  struct Case {
    const char* name;
    Wait wait;
  } cases[] = {
      {"predicate viewing the routine's handle",
       [](Menu* m, bool& done) -> Routine {
         Weak<Menu> self(m);
         co_await engine::WaitWhile([&self] { return self && self->animating; });
         done = true;
       }},
      {"named predicate owning a copy",
       [](Menu* m, bool& done) -> Routine {
         auto busy = [self = Weak<Menu>(m)] { return self && self->animating; };
         co_await engine::WaitWhile(busy);
         done = true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing::TestEngine t;
    MenuHost* host = GameObject::Create("Login")->AddComponent<MenuHost>();
    GameObject* menuObject = GameObject::Create("UserMenu");
    Menu* menu = menuObject->AddComponent<Menu>();
    Weak<Menu> watcher(menu);
    for (int i = 0; i < 3; ++i) {
      Weak<Menu> weak(menu);
      GameObject::CreateUI("Close" + std::to_string(i), menuObject)
          ->AddComponent<engine::Button>()
          ->onClick.AddListener([weak] {
            if (weak) weak->animating = false;
          });
    }
    bool ended = false;
    host->StartRoutine(c.wait(menu, ended));
    t.Frames(2);
    EXPECT_FALSE(ended);
    menuObject->Find("Close1")->GetComponent<engine::Button>()->Press();
    t.Frames(2);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(watcher.expired());
    engine::DestroyImmediate(menuObject);
    EXPECT_TRUE(watcher.expired());
    // Fresh objects reuse the freed memory: a token released too early would read as theirs.
    for (int i = 0; i < 8; ++i) GameObject::Create("Fresh")->AddComponent<Menu>();
    EXPECT_TRUE(watcher.expired());
    EXPECT_EQ(watcher.get(), nullptr);
  }
}

}  // namespace
