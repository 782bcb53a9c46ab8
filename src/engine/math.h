/*
 * Provides plain float value types for positions, colors, rectangles and 2D placement. Operations
 * return new values and leave their operands alone. Affine2 ties them together: TRS builds a
 * placement from vectors, operator* chains a parent with a child, Apply maps points outward and
 * Inverse maps them back.
 */
#pragma once
// Small value types shared by transforms, UI elements and the shell.
#include <cmath>

namespace engine {

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 Scale(Vector2 o) const { return {x * o.x, y * o.y}; }
  // Compares floats exactly, with no tolerance, so results that differ by rounding are unequal.
  constexpr bool operator==(const Vector2&) const = default;
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vector3&) const = default;
  constexpr Vector2 xy() const { return {x, y}; }
};

// RGBA, each channel 0..1.
struct Color {
  // A default Color is opaque white, not zero like the vectors.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Axis-aligned rectangle: position is the minimum corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
  constexpr bool Contains(Vector2 p) const {
    // All four edges count as inside, so adjacent rectangles both contain a shared edge point. A
    // negative width or height contains nothing.
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

// 2D affine placement (rotation about z, then scale), enough for the flat UI and sprites.
struct Affine2 {
  // x' = a*x + c*y + tx ; y' = b*x + d*y + ty
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  // A point is scaled first, then rotated, then moved. With t = (10, 0), 90 degrees and s = (2,
  // 1), the point (1, 0) becomes (2, 0), then (0, 2), then (10, 2), up to rounding.
  static Affine2 TRS(Vector2 t, float degrees, Vector2 s) {
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  }
  // The right operand applies first, so parent * child maps child-local points into the parent's
  // outer space.
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2 Inverse() const {
    const float det = a * d - b * c;
    // A zero scale on either axis gives no inverse; the result is then the identity, which callers
    // cannot tell from a real one.
    if (det == 0) return {};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The offset is the old one run through the inverted matrix and negated: scale 2 with tx = 10
    // gives ia = 0.5 and tx = -5, so 14 maps back to 2.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
};

}  // namespace engine
