/*
 * Exercises the object tree: finding objects by path, tag and component type, moving them between
 * parents, laying out rectangles, cloning and destroying. A TestEngine is set up first in the
 * tests, because the static Create calls take no engine argument and need one to be running.
 * Create hands back plain pointers that the tests do not free. Where an object dies during a test,
 * a Weak handle made beforehand answers whether it is gone, since the plain pointer can no longer
 * be used.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/testing/test_engine.h"
#include "engine/ui.h"
#include "recorder.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Carries no state; it is a distinct type for the component searches to match.
class Marker : public engine::Behaviour {};

TEST(GameObjectTest, LookupsByPathTagAndType) {
  engine::testing::TestEngine t;
  GameObject* root = GameObject::Create("Canvas");
  GameObject* panel = GameObject::Create("Panel", root);
  GameObject* hidden = GameObject::Create("Hidden", panel);
  GameObject* deep = GameObject::Create("Deep", hidden);
  deep->tag = "bc";
  panel->tag = "bc";
  // Switching off this one object also makes "Deep" inactive, although Deep's own flag is
  // untouched. The tree is therefore split into an active part (Canvas, Panel) and an inactive
  // part (Hidden, Deep).
  hidden->SetActive(false);
  panel->AddComponent<Marker>();
  deep->AddComponent<Marker>();

  EXPECT_EQ(root->Find("Panel/Hidden/Deep"), deep) << "relative lookup sees inactive children";
  EXPECT_EQ(root->Find("Panel/Missing"), nullptr);
  EXPECT_EQ(GameObject::FindByPath("Canvas/Panel"), panel);
  EXPECT_EQ(GameObject::FindByPath("/Canvas/Panel/Hidden"), nullptr);
  EXPECT_EQ(GameObject::FindByPath("Canvas/Panel/Hidden", true), hidden);
  // Panel and Deep share the tag, but Deep sits under an inactive parent, so the default search
  // counts 1 and the search that includes inactive objects counts 2.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("bc").size(), 1u);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("bc", true).size(), 2u);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
  EXPECT_EQ(engine::FindObjectsOfType<Marker>(true).size(), 2u);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), panel->GetComponent<Marker>());
  // The search starts at an object that is itself inactive, so without the flag it finds nothing,
  // not even Deep's Marker below it.
  EXPECT_EQ(hidden->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(hidden->GetComponentInChildren<Marker>(true), deep->GetComponent<Marker>());
  // The upward search begins with the object itself, so Deep finds its own Marker before Panel's.
  // Hidden has none and gets Panel's.
  EXPECT_EQ(deep->GetComponentInParent<Marker>(), deep->GetComponent<Marker>());
  EXPECT_EQ(hidden->GetComponentInParent<Marker>(), panel->GetComponent<Marker>());
}

TEST(GameObjectTest, ReparentKeepsWorldOrLocalPlacement) {
  // The old parent sits at (100, 50), scaled 2 and turned 30 degrees; the child is 10 along
  // its x axis, so in the world it is at (100 + 20 cos 30, 50 + 20 sin 30).
  struct Case {
    bool worldStays;
    Vector3 localPosition;
    Vector3 localScale;
    float localRotation;
  };
  // The new parent keeps its default placement, so the child's local values after the move equal
  // its world values: 100 + 17.3205 and 50 + 10, with the old parent's scale of 2 and turn of 30
  // degrees folded in. When local values are kept, the child stays at (10, 0) and jumps in the
  // world instead.
  const Case cases[] = {
      {true, {117.3205f, 60, 0}, {2, 2, 1}, 30},
      {false, {10, 0, 0}, {1, 1, 1}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.worldStays ? "world stays" : "local kept");
    engine::testing::TestEngine t;
    GameObject* from = GameObject::Create("from");
    from->transform().SetLocalPosition({100, 50, 0});
    from->transform().localScale = {2, 2, 1};
    from->transform().localEulerAngles.z = 30;
    GameObject* to = GameObject::Create("to");
    GameObject* child = GameObject::Create("child", from);
    child->transform().SetLocalPosition({10, 0, 0});
    child->SetParent(to, c.worldStays);
    const Vector3 p = child->transform().localPosition();
    // Position goes through a sine and a cosine in floats, hence a tolerance rather than an exact
    // match.
    EXPECT_NEAR(p.x, c.localPosition.x, 1e-3);
    EXPECT_NEAR(p.y, c.localPosition.y, 1e-3);
    EXPECT_EQ(child->transform().localScale, c.localScale);
    EXPECT_NEAR(child->transform().localEulerAngles.z, c.localRotation, 1e-4);
    EXPECT_EQ(to->GetChild(0), child);
    EXPECT_EQ(from->childCount(), 0);
  }
}

TEST(GameObjectTest, ReparentUnderOwnChildIsRefused) {
  engine::testing::TestEngine t;
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a);
  // b is already below a, so obeying this would close a loop in the tree. The call must leave both
  // links as they were and report the refusal in the log.
  a->SetParent(b);
  EXPECT_EQ(b->parent(), a);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_TRUE(t.log.Contains("SetParent on \"a\" ignored"));
}

TEST(GameObjectTest, RectTransformGeometry) {
  engine::testing::TestEngine t;
  GameObject* canvas = GameObject::CreateUI("Canvas");
  // The canvas is centred on the origin, so it spans -960 to 960 across and -540 to 540 up.
  canvas->rectTransform()->sizeDelta = {1920, 1080};
  GameObject* bar = GameObject::CreateUI("bar", canvas);
  auto* rt = bar->rectTransform();
  rt->anchorMin = {0, 1};  // stretched along the top edge
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 1};
  rt->sizeDelta = {-40, 100};
  rt->anchoredPosition = {0, -10};
  // rect() is measured from the pivot. The width is the anchor span plus sizeDelta, 1920 - 40 =
  // 1880; the height is 0 + 100. With the pivot in the middle of the top edge, the lower left
  // corner is at (-940, -100).
  EXPECT_EQ(rt->rect(), (engine::Rect{-940, -100, 1880, 100}));
  // The top edge is at 540 and the pivot sits 10 below it at 530, which puts the bottom at 430.
  EXPECT_EQ(rt->WorldRect(), (engine::Rect{-940, 430, 1880, 100}));
  // SetSize stores the wanted size as a difference from the anchor span: 500 - 1920 = -1420
  // across, and 50 - 0 = 50 up.
  rt->SetSize({500, 50});
  EXPECT_EQ(rt->sizeDelta, (Vector2{-1420, 50}));
  canvas->transform().localScale = {0.5f, 0.5f, 1};
  // Halving the canvas moves the pivot from 530 to 265 and shrinks the bar to 250 by 25, so its
  // bottom is at 240.
  EXPECT_EQ(rt->WorldRect(), (engine::Rect{-125, 240, 250, 25}));
}

TEST(GameObjectTest, SiblingOrder) {
  engine::testing::TestEngine t;
  GameObject* p = GameObject::Create("p");
  GameObject* a = GameObject::Create("a", p);
  GameObject* b = GameObject::Create("b", p);
  GameObject* c = GameObject::Create("c", p);
  // Moving c to the front gives c, a, b; sending a to the back then gives c, b, a.
  c->SetSiblingIndex(0);
  a->transform().SetAsLastSibling();
  EXPECT_EQ(p->GetChild(0), c);
  EXPECT_EQ(p->GetChild(1), b);
  EXPECT_EQ(p->GetChild(2), a);
  EXPECT_EQ(a->GetSiblingIndex(), 2);
}

// A template component pointing at a child of its own object.
class Label : public engine::Behaviour {
 public:
  engine::Weak<engine::Text> text;
  int awakes = 0;
  // The copied field still refers to the template's Text, so the map has to swap it for the
  // matching component in the copy.
  void RemapReferences(const engine::CloneMap& map) override { text = map.Remap(text); }

 protected:
  void Awake() override { ++awakes; }
};

TEST(GameObjectTest, InstantiateCopiesTreeAndRedirectsReferences) {
  engine::testing::TestEngine t;
  GameObject* templ = GameObject::CreateUI("Tile");
  templ->tag = "fc";
  GameObject* caption = GameObject::CreateUI("smallText", templ);
  auto* text = caption->AddComponent<engine::Text>();
  text->text = "template";
  auto* label = templ->AddComponent<Label>();
  label->text = text;
  GameObject* off = GameObject::CreateUI("off", templ);
  off->SetActive(false);
  // Added to an object that is already inactive, so this Label does not wake; its count is 0 in
  // the template and must still be 0 in the copy.
  off->AddComponent<Label>();

  GameObject* list = GameObject::CreateUI("List");
  GameObject* copy = engine::Instantiate(*templ, list);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Tile");
  EXPECT_EQ(copy->tag, "fc");
  EXPECT_EQ(copy->parent(), list);
  auto* copiedLabel = copy->GetComponent<Label>();
  ASSERT_NE(copiedLabel, nullptr);
  EXPECT_EQ(copiedLabel->awakes, 2) << "the template's count, copied, plus its own Awake";
  EXPECT_EQ(copiedLabel->text.get(), copy->Find("smallText")->GetComponent<engine::Text>());
  EXPECT_EQ(copiedLabel->text->text, "template");
  EXPECT_EQ(copy->Find("off")->GetComponent<Label>()->awakes, 0) << "inactive copies sleep";
  // Writing through the copy must leave the template unchanged, which shows that the two Text
  // components are separate.
  copiedLabel->text->text = "copy";
  EXPECT_EQ(text->text, "template");
}

// OnDestroy that destroys its parent while the child's destroy is under way.
class ParentKiller : public engine::Behaviour {
 protected:
  void OnDestroy() override {
    if (gameObject()->parent()) engine::DestroyImmediate(gameObject()->parent());
  }
};

TEST(GameObjectTest, DestroyFromInsideADestroyIsSafe) {
  engine::testing::TestEngine t;
  GameObject* p = GameObject::Create("p");
  GameObject* c = GameObject::Create("c", p);
  c->AddComponent<ParentKiller>();
  engine::Weak<GameObject> wp(p), wc(c);
  // Destroying c runs its OnDestroy, which destroys p, whose subtree contains c again. The engine
  // has to cope with re-entering the destroy of c and still end with both objects gone and no
  // roots left.
  engine::DestroyImmediate(c);
  EXPECT_FALSE(wc);
  EXPECT_FALSE(wp);
  EXPECT_EQ(engine::SceneManager::activeScene().rootCount(), 0);
}

}  // namespace
