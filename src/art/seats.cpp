/*
 * Paints an armchair, empty or occupied, from shapes sized mostly as fractions of the canvas.
 * Layers go from back to front: shadow, legs, gold trim, upholstery, then a seated figure or a
 * star.
 */
#include "art/sprites.h"

namespace art {

Canvas Seat(bool taken, int width, int height) {
  Canvas c(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const Rgba velvet = taken ? Hex(0x7a1f3d) : Hex(0x1f6f5c);
  const Rgba trim = Hex(0xf6c945);
  // Backrest, cushion and armrests of an armchair seen from the front.
  Shape back = RoundRect(w * 0.2f, h * 0.08f, w * 0.6f, h * 0.55f, w * 0.12f);
  Shape cushion = RoundRect(w * 0.14f, h * 0.56f, w * 0.72f, h * 0.2f, w * 0.06f);
  Shape arms = Union(RoundRect(w * 0.06f, h * 0.4f, w * 0.16f, h * 0.38f, w * 0.06f),
                     RoundRect(w * 0.78f, h * 0.4f, w * 0.16f, h * 0.38f, w * 0.06f));
  Shape legs = Union(RoundRect(w * 0.2f, h * 0.76f, w * 0.07f, h * 0.16f, w * 0.02f),
                     RoundRect(w * 0.73f, h * 0.76f, w * 0.07f, h * 0.16f, w * 0.02f));
  c.Shadow(Union(back, Union(cushion, arms)), 0, 6, 10, Rgba{0, 0, 0, 150});
  c.Fill(legs, Hex(0x3b2412));
  // The trim is the chair's outline grown by 4 pixels; the velvet filled over it leaves only a
  // gold rim, so it has to come first.
  c.Fill(Grow(Union(back, Union(cushion, arms)), 4), trim);
  c.Fill(back, VerticalGradient(h * 0.08f, Shade(velvet, 1.5f), h * 0.63f, Shade(velvet, 0.7f)));
  c.Fill(arms, Shade(velvet, 0.9f));
  c.Fill(cushion, VerticalGradient(h * 0.56f, Shade(velvet, 1.3f), h * 0.76f, Shade(velvet, 0.6f)));
  if (taken) {
    // A player sitting: head and shoulders over the backrest.
    const Rgba skin = Hex(0xe0ac69);
    // The body ends at 0.62 of the height while the cushion starts at 0.56, so painting it last
    // makes the figure overlap the cushion.
    c.Fill(RoundRect(w * 0.3f, h * 0.32f, w * 0.4f, h * 0.3f, w * 0.14f), Hex(0x2b2d42));
    c.Fill(Circle(w * 0.5f, h * 0.24f, w * 0.12f), skin);
    c.Fill(Ellipse(w * 0.5f, h * 0.15f, w * 0.13f, h * 0.05f), Hex(0x1a1020));
  } else {
    c.Fill(Star(w * 0.5f, h * 0.34f, w * 0.12f, w * 0.05f, 5), Rgba{255, 240, 170, 200});
  }
  return c;
}

}  // namespace art
