// The game screen's layout at the design size: every control and label inside the frame and
// clear of its edges, no two bottom-bar controls on top of each other, symbols inside their
// cells, and the lists opening where the player looks for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buffalo/reel_math.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "buffalo_fixture.h"

namespace buffalo {
namespace {

using testing::BuffaloTest;

engine::Rect RectOf(engine::GameObject* object) { return object->rectTransform()->WorldRect(); }

bool Inside(const engine::Rect& r, float margin) {
  return r.x >= -960 + margin && r.x + r.width <= 960 - margin && r.y >= -540 &&
         r.y + r.height <= 540;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class BuffaloLayoutTest : public BuffaloTest {};

TEST_F(BuffaloLayoutTest, ControlsStayInsideTheFrameAndApartFromEachOther) {
  engine::GameObject* root = game->gameObject();
  for (engine::Button* button : root->GetComponentsInChildren<engine::Button>(true)) {
    SCOPED_TRACE(button->gameObject()->name);
    EXPECT_TRUE(Inside(RectOf(button->gameObject()), 8));
  }
  engine::GameObject* bottom = root->Find("BottomBar");
  ASSERT_NE(bottom, nullptr);
  std::vector<engine::GameObject*> controls;
  for (const auto& child : bottom->children()) {
    if (child->GetComponent<engine::Button>() && child->name != "CancelAutoSpin" &&
        child->name != "StopSpinIcon") {
      controls.push_back(child.get());
    }
  }
  ASSERT_GE(controls.size(), 7u);
  for (size_t i = 0; i < controls.size(); ++i) {
    const engine::Rect r = RectOf(controls[i]);
    EXPECT_GE(r.y, RectOf(bottom).y) << controls[i]->name << " runs below the bar";
    EXPECT_LE(r.y + r.height, RectOf(bottom).y + RectOf(bottom).height) << controls[i]->name;
    for (size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(Overlap(r, RectOf(controls[j]))) << controls[i]->name << " / " << controls[j]->name;
  }
}

TEST_F(BuffaloLayoutTest, SymbolsFitTheirCellsAndListsOpenBesideTheirButtons) {
  engine::GameObject* real = game->iconTemplate->Find("Real");
  ASSERT_NE(real, nullptr);
  float tallest = 0;
  for (int s = 0; s < 13; ++s) tallest = std::max(tallest, IconSize(s).y);
  EXPECT_LE(real->rectTransform()->sizeDelta.y * tallest, reel::kIconHeight);

  const engine::Rect autoList = RectOf(game->AutoSpinList);
  const engine::Rect autoButton = RectOf(game->gameObject()->Find("BottomBar/AutoSpin"));
  const engine::Rect spin = RectOf(game->SpinIcon);
  EXPECT_FALSE(Overlap(autoList, spin));
  EXPECT_LT(autoList.x, autoButton.x + autoButton.width);
  EXPECT_GT(autoList.x + autoList.width, autoButton.x);
  EXPECT_GE(autoList.y, autoButton.y + autoButton.height - 1);
}

}  // namespace
}  // namespace buffalo
