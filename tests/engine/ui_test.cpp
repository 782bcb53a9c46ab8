/*
 * Tests the UI controls through their public calls and through simulated pointer input. Most tests
 * set up a control, attach listeners that count or record, then act and compare both the resulting
 * state and the notifications. Coordinates are measured from the centre of the canvas with y
 * pointing up. Apart from constructing the TestEngine no frames are run, so the effects checked
 * here have to happen within the calls themselves.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/testing/test_engine.h"
#include "engine/ui.h"

namespace {

using engine::GameObject;
using engine::Vector2;

// Centred on the origin, this spans -960 to 960 across and -540 to 540 up.
GameObject* Canvas() {
  GameObject* c = GameObject::CreateUI("Canvas");
  c->rectTransform()->sizeDelta = {1920, 1080};
  return c;
}

// The position is the offset of the box's centre from the parent's centre: a box 200 wide at x =
// -100 reaches from -200 to 0.
GameObject* Box(const char* name, GameObject* parent, Vector2 pos, Vector2 size) {
  GameObject* g = GameObject::CreateUI(name, parent);
  g->rectTransform()->anchoredPosition = pos;
  g->rectTransform()->sizeDelta = size;
  g->AddComponent<engine::Image>();
  return g;
}

TEST(UiTest, SliderValueRules) {
  struct Case {
    float min, max;
    bool whole;
    float set;
    float expected;
    int notifications;
  };
  // A set value is limited to the range, and listeners hear of it only if the stored value
  // changes. Setting 3 in 0 to 1 stores 1 and notifies; setting -2 gives 0, which it already was,
  // so there is no call. Whole numbers round 3.6 to 4, and NaN leaves the value at 0.
  const Case cases[] = {
      {0, 1, false, 0.25f, 0.25f, 1}, {0, 1, false, 3, 1, 1},  {0, 1, false, -2, 0, 0},
      {0, 10, true, 3.6f, 4, 1},      {5, 10, false, 0, 5, 0},  // raising min already moved it
      {0, 1, false, NAN, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    engine::testing::TestEngine t;
    auto* s = GameObject::CreateUI("s")->AddComponent<engine::Slider>();
    s->SetMinValue(c.min);
    s->SetMaxValue(c.max);
    s->SetWholeNumbers(c.whole);
    int n = 0;
    // Attached after the limits are set, so a value moved by the new minimum is not counted.
    s->onValueChanged.AddListener([&](float) { ++n; });
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.expected);
    EXPECT_EQ(n, c.notifications);
  }
}

TEST(UiTest, SetWithoutNotifyChangesStateSilently) {
  engine::testing::TestEngine t;
  GameObject* g = GameObject::CreateUI("g");
  auto* slider = g->AddComponent<engine::Slider>();
  auto* toggle = g->AddComponent<engine::Toggle>();
  auto* field = g->AddComponent<engine::InputField>();
  auto* drop = g->AddComponent<engine::Dropdown>();
  // One counter is shared by the four controls, so a call from whichever of them shows up.
  int calls = 0;
  slider->onValueChanged.AddListener([&](float) { ++calls; });
  toggle->onValueChanged.AddListener([&](bool) { ++calls; });
  field->onValueChanged.AddListener([&](const std::string&) { ++calls; });
  drop->onValueChanged.AddListener([&](int) { ++calls; });
  // The options must be there before a value is chosen, because the value is limited to the
  // existing ones.
  drop->AddOptions({"a", "b", "c"});
  slider->SetValueWithoutNotify(0.5f);
  toggle->SetIsOnWithoutNotify(true);
  field->SetTextWithoutNotify("hello");
  drop->SetValueWithoutNotify(2);
  EXPECT_EQ(calls, 0);
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(field->text(), "hello");
  EXPECT_EQ(drop->value(), 2);
  // With three options 7 becomes 2, which is already selected, so no call is made. The single call
  // counted at the end comes from setting 0.
  drop->SetValue(7);  // clamped to the last option
  EXPECT_EQ(drop->value(), 2);
  drop->SetValue(0);
  EXPECT_EQ(calls, 1);
}

TEST(UiTest, ToggleGroupKeepsOneOn) {
  engine::testing::TestEngine t;
  GameObject* g = GameObject::CreateUI("group");
  auto* group = g->AddComponent<engine::ToggleGroup>();
  auto* a = GameObject::CreateUI("a", g)->AddComponent<engine::Toggle>();
  auto* b = GameObject::CreateUI("b", g)->AddComponent<engine::Toggle>();
  a->SetGroup(group);
  b->SetGroup(group);
  a->SetIsOn(true);
  // Turning b on makes the group turn a off.
  b->SetIsOn(true);
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
  b->SetIsOn(false);  // the last one on stays on
  EXPECT_TRUE(b->isOn());
  // With this set the group accepts having none on, so the same request that was ignored before
  // now works.
  group->allowSwitchOff = true;
  b->SetIsOn(false);
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST(UiTest, InputFieldFiltersByContentType) {
  struct Case {
    engine::ContentType type;
    int limit;
    std::string typed;
    std::string text;
    std::string shown;
  };
  // A newline is dropped from a standard field. The limit counts code points, not bytes: the three
  // kept from the Burmese text take nine bytes in UTF-8. Integers accept a minus only at the front
  // and decimals a single point, so "1.5.0" becomes "1.50". A password shows one star per
  // character, eight here, although two of the letters take two bytes each.
  const Case cases[] = {
      {engine::ContentType::Standard, 0, "Mg Mg\n", "Mg Mg", "Mg Mg"},
      {engine::ContentType::Standard, 3, "မင်္ဂလာ", "မင်", "မင်"},
      {engine::ContentType::IntegerNumber, 0, "-12a-3", "-123", "-123"},
      {engine::ContentType::DecimalNumber, 0, "1.5.0", "1.50", "1.50"},
      {engine::ContentType::Alphanumeric, 0, "ab_9!", "ab9", "ab9"},
      {engine::ContentType::Pin, 4, "123456", "1234", "1234"},
      {engine::ContentType::Password, 0, "pässwörd", "pässwörd", "********"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    engine::testing::TestEngine t;
    GameObject* g = GameObject::CreateUI("field");
    auto* field = g->AddComponent<engine::InputField>();
    auto* shown = GameObject::CreateUI("Text", g)->AddComponent<engine::Text>();
    field->textComponent = shown;
    // The type and the limit are applied as text is inserted, so they are set before the typing.
    field->contentType = c.type;
    field->characterLimit = c.limit;
    std::vector<std::string> changes;
    field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
    field->ActivateInputField();
    field->InsertText(c.typed);
    EXPECT_EQ(field->text(), c.text);
    EXPECT_EQ(field->displayText(), c.shown);
    EXPECT_EQ(shown->text, c.shown);
    // One insertion gives one notification, carrying the filtered text and not what was typed.
    EXPECT_EQ(changes, (std::vector<std::string>{c.text}));
  }
}

TEST(UiTest, InputFieldEditingAndEndEdit) {
  engine::testing::TestEngine t;
  auto* field = GameObject::CreateUI("f")->AddComponent<engine::InputField>();
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
  field->InsertText("ignored");  // not focused
  field->ActivateInputField();
  field->InsertText("ab");
  // The caret moves between a and b, so the X gives "aXb" with the caret behind it. The two
  // deletions remove X and then a, which leaves "b".
  field->MoveCaret(-1);
  field->InsertText("X");
  field->Backspace();
  field->Backspace();
  EXPECT_EQ(field->text(), "b");
  // Submitting drops the focus and reports the final text once.
  field->Submit();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"b"}));
}

TEST(UiTest, PointerTapsTheTopmostInteractableElement) {
  struct Case {
    const char* name;
    Vector2 tap;
    bool interactable;
    std::vector<std::string> clicked;
  };
  const std::vector<Case> cases = {
      {"front button wins where both overlap", {0, 0}, true, {"front"}},
      {"back button alone", {-140, 0}, true, {"back"}},
      {"child image forwards to its button", {60, 0}, true, {"front"}},
      {"masked part of a child is not hit", {160, 0}, true, {}},
      {"not interactable", {0, 0}, false, {}},
      {"empty space", {800, 400}, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing::TestEngine t;
    std::vector<std::string> clicked;
    GameObject* canvas = Canvas();
    GameObject* back = Box("back", canvas, {-100, 0}, {200, 100});
    // Spans -100 to 100 and overlaps the back box from -100 to 0. As the later sibling it lies on
    // top, so it wins there, while a tap at -140 reaches the back box alone.
    GameObject* front = Box("front", canvas, {0, 0}, {200, 100});
    front->AddComponent<engine::Mask>();
    // Its left edge is at 50, so a tap at 60 lands on the icon. The icon has no button, and the
    // click goes up to its parent's.
    Box("icon", front, {100, 0}, {100, 50});  // half of it hangs outside the mask
    for (GameObject* g : {back, front}) {
      auto* b = g->AddComponent<engine::Button>();
      b->interactable = c.interactable;
      // The object pointer is captured by value because the loop variable changes; the list is
      // shared by reference.
      b->onClick.AddListener([&clicked, g] { clicked.push_back(g->name); });
    }
    engine::PointerInput pointer;
    pointer.Tap(c.tap);
    EXPECT_EQ(clicked, c.clicked);
  }
}

TEST(UiTest, DragMovesSliderAndCancelsClick) {
  engine::testing::TestEngine t;
  GameObject* canvas = Canvas();
  GameObject* track = Box("track", canvas, {0, 0}, {400, 40});
  auto* slider = track->AddComponent<engine::Slider>();
  auto* button = track->AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  engine::PointerInput pointer;
  // The track runs from -200 to 200, so pressing at -100 gives 100 / 400 = 0.25 without any
  // movement, and dragging to 100 gives 300 / 400 = 0.75.
  pointer.Down({-100, 0});
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  pointer.Move({100, 0});
  pointer.Up({100, 0});
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  // The release is still over the button, but the press has become a drag and no longer counts as
  // a click.
  EXPECT_EQ(clicks, 0);
}

TEST(UiTest, ScrollRectNormalizedPosition) {
  engine::testing::TestEngine t;
  GameObject* canvas = Canvas();
  GameObject* view = Box("Viewport", canvas, {0, 0}, {200, 100});
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  GameObject* content = GameObject::CreateUI("Content", view);
  auto* rt = content->rectTransform();
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 1};
  // Stretched anchors with a zero x give the content the width of the viewport. Its height of 500
  // against 100 visible leaves 400 to scroll.
  rt->sizeDelta = {0, 500};
  scroll->content = rt;
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-5) << "starts at the top";
  scroll->SetVerticalNormalizedPosition(0);
  // Position 1 is the top and 0 the bottom. The content hangs from its top edge, so showing the
  // bottom means moving it up by the full 400.
  EXPECT_NEAR(rt->anchoredPosition.y, 400, 1e-3);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-5);
}

TEST(UiTest, VerticalLayoutStacksActiveChildrenAndFitsContent) {
  engine::testing::TestEngine t;
  GameObject* canvas = Canvas();
  GameObject* list = GameObject::CreateUI("List", canvas);
  auto* rt = list->rectTransform();
  rt->pivot = {0.5f, 1};
  // The height of 10 is a placeholder that the size fitter replaces.
  rt->sizeDelta = {300, 10};
  auto* layout = list->AddComponent<engine::VerticalLayoutGroup>();
  layout->spacing = 10;
  // Left and right are 5, top and bottom 20.
  layout->padding = {5, 5, 20, 20};
  list->AddComponent<engine::ContentSizeFitter>();
  GameObject* a = Box("a", list, {0, 0}, {100, 50});
  GameObject* hidden = Box("hidden", list, {0, 0}, {100, 50});
  GameObject* b = Box("b", list, {0, 0}, {100, 30});
  // An inactive child takes up neither its own 50 nor a gap, so there is just one gap of 10
  // between a and b.
  hidden->SetActive(false);
  // No frame is run, so the layout has to be asked for before sizes and positions are read.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
  // Adds up to 130: top padding, a, one gap, b and bottom padding.
  EXPECT_FLOAT_EQ(rt->size().y, 20 + 50 + 10 + 30 + 20);
  // A rectangle's y is its bottom edge, so the height is added to get the top, from which the
  // children are stacked downwards.
  const float top = rt->WorldRect().y + rt->WorldRect().height;
  EXPECT_FLOAT_EQ(a->rectTransform()->WorldRect().y + 50, top - 20);
  EXPECT_FLOAT_EQ(b->rectTransform()->WorldRect().y + 30, top - 20 - 50 - 10);
  EXPECT_FLOAT_EQ(b->rectTransform()->WorldRect().x, rt->WorldRect().x + 5);
}

}  // namespace
