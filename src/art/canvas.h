#pragma once
// A small RGBA raster that art is painted onto. Shapes are signed-distance functions, so every
// edge is anti-aliased the same way and shapes combine (union, intersection) without masks.
#include <cstdint>
#include <functional>
#include <vector>

namespace art {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

Rgba Mix(Rgba a, Rgba b, float t);
Rgba Shade(Rgba c, float factor);  // factor < 1 darkens, > 1 lightens
Rgba Hex(uint32_t rgb, uint8_t alpha = 255);

// Distance from a point to the shape's edge: negative inside, positive outside, in pixels.
using Shape = std::function<float(float x, float y)>;
// Colour of the paint at a point (gradients, stripes).
using Paint = std::function<Rgba(float x, float y)>;

Shape Circle(float cx, float cy, float r);
Shape Ellipse(float cx, float cy, float rx, float ry);
Shape RoundRect(float x, float y, float w, float h, float radius);
Shape Capsule(float x0, float y0, float x1, float y1, float halfWidth);
Shape Polygon(std::vector<float> xy);  // x0,y0,x1,y1,... in order
Shape Star(float cx, float cy, float outer, float inner, int points, float rotation = 0);
Shape Ring(Shape s, float halfWidth);  // the outline band of a shape
Shape Union(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Grow(Shape s, float by);  // positive grows outwards

Paint Solid(Rgba c);
Paint VerticalGradient(float y0, Rgba top, float y1, Rgba bottom);
Paint RadialGradient(float cx, float cy, float r, Rgba centre, Rgba edge);

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  std::vector<uint8_t>& pixels() { return pixels_; }
  Rgba At(int x, int y) const;

  // Composites paint through the shape ("source over"), coverage from the distance field.
  void Fill(const Shape& shape, const Paint& paint);
  void Fill(const Shape& shape, Rgba colour) { Fill(shape, Solid(colour)); }
  // A soft drop shadow under a shape.
  void Shadow(const Shape& shape, float dx, float dy, float blur, Rgba colour);

 private:
  void Blend(int x, int y, Rgba c, float coverage);

  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
};

}  // namespace art
