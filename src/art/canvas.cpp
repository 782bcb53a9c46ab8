#include "art/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {
namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

}  // namespace

Rgba Mix(Rgba a, Rgba b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {ToByte(a.r + (b.r - a.r) * t), ToByte(a.g + (b.g - a.g) * t),
          ToByte(a.b + (b.b - a.b) * t), ToByte(a.a + (b.a - a.a) * t)};
}

Rgba Shade(Rgba c, float factor) {
  if (factor <= 1.0f) {
    return {ToByte(c.r * factor), ToByte(c.g * factor), ToByte(c.b * factor), c.a};
  }
  float t = std::min(factor - 1.0f, 1.0f);
  return Mix(c, Rgba{255, 255, 255, c.a}, t);
}

Rgba Hex(uint32_t rgb, uint8_t alpha) {
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
          static_cast<uint8_t>(rgb), alpha};
}

Shape Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Shape Ellipse(float cx, float cy, float rx, float ry) {
  // Scaled-circle approximation: exact on the axes, close enough elsewhere for edge shading.
  return [=](float x, float y) {
    float nx = (x - cx) / rx, ny = (y - cy) / ry;
    float k = std::hypot(nx, ny);
    if (k == 0) return -std::min(rx, ry);
    float gx = nx / rx, gy = ny / ry;
    return (k - 1.0f) * k / std::hypot(gx, gy);
  };
}

Shape RoundRect(float x, float y, float w, float h, float radius) {
  float cx = x + w / 2, cy = y + h / 2, hx = w / 2 - radius, hy = h / 2 - radius;
  return [=](float px, float py) {
    float qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}

Shape Capsule(float x0, float y0, float x1, float y1, float halfWidth) {
  return [=](float x, float y) {
    float dx = x1 - x0, dy = y1 - y0;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - halfWidth;
  };
}

Shape Polygon(std::vector<float> xy) {
  return [pts = std::move(xy)](float x, float y) {
    size_t n = pts.size() / 2;
    if (n < 3) return 1e9f;
    float d = 1e30f;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      float xi = pts[2 * i], yi = pts[2 * i + 1], xj = pts[2 * j], yj = pts[2 * j + 1];
      float ex = xj - xi, ey = yj - yi, wx = x - xi, wy = y - yi;
      float len2 = ex * ex + ey * ey;
      float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
      d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
      if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi)) inside = !inside;
    }
    return inside ? -d : d;
  };
}

Shape Star(float cx, float cy, float outer, float inner, int points, float rotation) {
  std::vector<float> xy;
  for (int i = 0; i < points * 2; ++i) {
    float r = (i % 2 == 0) ? outer : inner;
    float a = rotation - std::numbers::pi_v<float> / 2 + i * std::numbers::pi_v<float> / points;
    xy.push_back(cx + r * std::cos(a));
    xy.push_back(cy + r * std::sin(a));
  }
  return Polygon(std::move(xy));
}

Shape Ring(Shape s, float halfWidth) {
  return [=](float x, float y) { return std::abs(s(x, y)) - halfWidth; };
}
Shape Union(Shape a, Shape b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Shape Intersect(Shape a, Shape b) {
  return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
Shape Subtract(Shape a, Shape b) {
  return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Shape Grow(Shape s, float by) {
  return [=](float x, float y) { return s(x, y) - by; };
}

Paint Solid(Rgba c) {
  return [=](float, float) { return c; };
}
Paint VerticalGradient(float y0, Rgba top, float y1, Rgba bottom) {
  return [=](float, float y) { return Mix(top, bottom, (y - y0) / std::max(y1 - y0, 1e-3f)); };
}
Paint RadialGradient(float cx, float cy, float r, Rgba centre, Rgba edge) {
  return [=](float x, float y) { return Mix(centre, edge, std::hypot(x - cx, y - cy) / r); };
}

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
}

Rgba Canvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Canvas::Blend(int x, int y, Rgba c, float coverage) {
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  float sa = c.a / 255.0f * coverage;
  float da = p[3] / 255.0f;
  float oa = sa + da * (1 - sa);
  if (oa <= 0) return;
  auto channel = [&](uint8_t s, uint8_t d) {
    return ToByte((s * sa + d * da * (1 - sa)) / oa);
  };
  p[0] = channel(c.r, p[0]);
  p[1] = channel(c.g, p[1]);
  p[2] = channel(c.b, p[2]);
  p[3] = ToByte(oa * 255.0f);
}

// Shapes are (lower bounds of) distance fields, so one sample at a tile's centre tells whether
// any pixel of the tile can be touched; most tiles of a sprite are skipped that way.
constexpr int kTile = 8;
constexpr float kTileReach = kTile * 0.7072f + 1.0f;

void Canvas::Fill(const Shape& shape, const Paint& paint) {
  for (int ty = 0; ty < height_; ty += kTile) {
    for (int tx = 0; tx < width_; tx += kTile) {
      if (shape(tx + kTile / 2.0f, ty + kTile / 2.0f) > kTileReach) continue;
      for (int y = ty; y < std::min(ty + kTile, height_); ++y) {
        for (int x = tx; x < std::min(tx + kTile, width_); ++x) {
          float px = x + 0.5f, py = y + 0.5f;
          float coverage = std::clamp(0.5f - shape(px, py), 0.0f, 1.0f);
          if (coverage > 0) Blend(x, y, paint(px, py), coverage);
        }
      }
    }
  }
}

void Canvas::Shadow(const Shape& shape, float dx, float dy, float blur, Rgba colour) {
  blur = std::max(blur, 1.0f);
  for (int ty = 0; ty < height_; ty += kTile) {
    for (int tx = 0; tx < width_; tx += kTile) {
      if (shape(tx + kTile / 2.0f - dx, ty + kTile / 2.0f - dy) > kTileReach + blur / 2) continue;
      for (int y = ty; y < std::min(ty + kTile, height_); ++y) {
        for (int x = tx; x < std::min(tx + kTile, width_); ++x) {
          float d = shape(x + 0.5f - dx, y + 0.5f - dy);
          float coverage = std::clamp(0.5f - d / blur, 0.0f, 1.0f);
          if (coverage > 0) Blend(x, y, colour, coverage * coverage);
        }
      }
    }
  }
}

}  // namespace art
