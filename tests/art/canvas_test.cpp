#include "art/canvas.h"

#include <gtest/gtest.h>

#include "art/letters.h"

namespace art {
namespace {

TEST(Canvas, FillCoversInsideOnlyAndBlendsTheEdge) {
  Canvas c(40, 40);
  c.Fill(Circle(20, 20, 10), Rgba{255, 0, 0, 255});
  EXPECT_EQ(c.At(20, 20).a, 255);
  EXPECT_EQ(c.At(20, 20).r, 255);
  EXPECT_EQ(c.At(2, 2).a, 0);
  // A pixel straddling the edge is partly covered, not aliased to 0 or 255.
  int partial = 0;
  for (int x = 0; x < 40; ++x) {
    uint8_t a = c.At(x, 20).a;
    if (a > 0 && a < 255) ++partial;
  }
  EXPECT_GE(partial, 1);
}

TEST(Canvas, SourceOverKeepsTheLowerLayerUnderTranslucentPaint) {
  Canvas c(10, 10, Rgba{0, 0, 255, 255});
  c.Fill(RoundRect(0, 0, 10, 10, 0), Rgba{255, 0, 0, 128});
  Rgba p = c.At(5, 5);
  EXPECT_EQ(p.a, 255);
  EXPECT_NEAR(p.r, 128, 2);
  EXPECT_NEAR(p.b, 127, 2);
}

TEST(Canvas, ShapeAlgebra) {
  Shape a = Circle(0, 0, 10), b = Circle(10, 0, 10);
  EXPECT_LT(Union(a, b)(15, 0), 0);
  EXPECT_GT(Intersect(a, b)(-5, 0), 0);
  EXPECT_LT(Intersect(a, b)(5, 0), 0);
  EXPECT_GT(Subtract(a, b)(5, 0), 0);
  EXPECT_LT(Subtract(a, b)(-5, 0), 0);
  EXPECT_LT(Polygon({0, 0, 10, 0, 0, 10})(2, 2), 0);
  EXPECT_GT(Polygon({0, 0, 10, 0, 0, 10})(8, 8), 0);
}

TEST(Lettering, KnownGlyphsInkTheirBoxAndUnknownOnesDoNot) {
  Canvas c(200, 60);
  c.Fill(Lettering("AB", 100, 30, 40), Rgba{255, 255, 255, 255});
  int inked = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) inked += c.At(x, y).a > 0;
  EXPECT_GT(inked, 300);
  EXPECT_NEAR(LetteringWidth("AB", 40), (11 - 1.5f) * 40 / 6, 0.01f);

  Canvas blank(200, 60);
  blank.Fill(Lettering("~~", 100, 30, 40), Rgba{255, 255, 255, 255});
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(blank.At(x, y).a, 0);
}

}  // namespace
}  // namespace art
