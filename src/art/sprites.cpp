/*
 * Paints the catalogue's pictures from layered shapes. GenerateByName turns a name into a call to
 * one painter, which makes a Canvas, fills shapes from back to front and returns it; words go
 * through PaintWord. Symbol hands its canvas to helpers that lay out on a 256-unit grid and
 * multiply by s to reach pixels. Since later fills cover earlier ones, the order of calls is part
 * of each drawing. CatalogueNames lists the fixed names and must stay in step with GenerateByName;
 * the free-text "provider_" and "tile_" names are not in it.
 */
#include "art/sprites.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "art/letters.h"

namespace art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// These colours come from function calls at program start, so painters should not be run from
// another file's static initialisers.
const Rgba kInk = Hex(0x1a1020);
const Rgba kGold = Hex(0xf6c945);
const Rgba kGoldDark = Hex(0xa8741a);

// Lettering with a dark outline, a drop shadow and a top-lit gradient: readable on any reel.
void PaintWord(Canvas& c, std::string_view word, float cx, float cy, float height, Rgba colour,
               float weight = 0.2f) {
  Shape s = Lettering(word, cx, cy, height, weight);
  // The outline is 6% of the cap height but at least 1.5 pixels: a word 20 high gets 1.5 instead
  // of 1.2. The shadow is cast from the grown shape so that it shows beyond the outline.
  float outline = std::max(height * 0.06f, 1.5f);
  c.Shadow(Grow(s, outline), height * 0.03f, height * 0.05f, height * 0.08f, Rgba{0, 0, 0, 150});
  c.Fill(Grow(s, outline), kInk);
  c.Fill(s, VerticalGradient(cy - height / 2, Shade(colour, 1.55f), cy + height / 2,
                             Shade(colour, 0.7f)));
}

// Ten distinct hues so generated names never look alike by accident.
Rgba HashColour(std::string_view text) {
  static const uint32_t kPalette[] = {0xe63946, 0x2a9d8f, 0x3a86ff, 0x8338ec, 0xff006e,
                                      0xfb8500, 0x06d6a0, 0x118ab2, 0xef476f, 0x6a994e};
  // The 32-bit FNV-1a hash, relying on unsigned wrap-around. It gives a name the same colour on
  // every run, which std::hash does not promise. Names whose hashes agree modulo the palette size
  // share a colour.
  uint32_t h = 2166136261u;
  for (unsigned char ch : text) h = (h ^ ch) * 16777619u;
  return Hex(kPalette[h % std::size(kPalette)]);
}

// Keeps letters and digits only, upper-cased, and stops at `max`: "Lucky-7 Reels" with 8 gives
// "LUCKY7RE". Text with nothing to keep becomes "GAME", so the result is never empty and the
// callers always have a word to fit.
std::string Shorten(std::string_view text, size_t max) {
  std::string out;
  for (char ch : text) {
    // The cast matters because isalnum is undefined for negative values, which bytes of UTF-8 text
    // become where char is signed.
    if (std::isalnum(static_cast<unsigned char>(ch))) out += static_cast<char>(std::toupper(ch));
    if (out.size() == max) break;
  }
  return out.empty() ? std::string("GAME") : out;
}

void Medallion(Canvas& c, float s, Rgba colour) {
  // The disc reaches 112 units from the centre and the gold rim 120, which leaves 8 units to the
  // canvas edge for the shadow. The rim is filled whole and the disc covers its middle.
  Shape disc = Circle(128 * s, 128 * s, 112 * s);
  c.Shadow(disc, 0, 5 * s, 10 * s, Rgba{0, 0, 0, 140});
  c.Fill(Grow(disc, 8 * s), VerticalGradient(16 * s, kGold, 240 * s, kGoldDark));
  c.Fill(disc, RadialGradient(128 * s, 100 * s, 140 * s, Shade(colour, 1.35f), Shade(colour, 0.55f)));
}

// `y`, `spread` and `r` are in grid units and scaled here, so callers must not multiply them by s.
// `spread` is the distance of each eye from the centre line.
void Eyes(Canvas& c, float s, float y, float spread, float r) {
  for (float dx : {-spread, spread}) {
    c.Fill(Circle((128 + dx) * s, y * s, r * s), Hex(0x111111));
    // The glint moves up and left in both eyes instead of being mirrored, so the light seems to
    // come from one side.
    c.Fill(Circle((128 + dx - r * 0.3f) * s, (y - r * 0.3f) * s, r * 0.35f * s), Hex(0xffffff));
  }
}

void Deer(Canvas& c, float s) {
  Medallion(c, s, Hex(0x3f8f3a));
  Rgba antler = Hex(0xe8d8b0);
  for (float side : {-1.0f, 1.0f}) {
    // Mirrors an offset around the centre line: X(22) is 106 units on the left pass and 150 on the
    // right.
    auto X = [&](float dx) { return (128 + side * dx) * s; };
    c.Fill(Capsule(X(22), 88 * s, X(50), 40 * s, 6 * s), antler);
    c.Fill(Capsule(X(50), 40 * s, X(72), 28 * s, 5 * s), antler);
    c.Fill(Capsule(X(40), 58 * s, X(66), 56 * s, 5 * s), antler);
    c.Fill(Capsule(X(50), 40 * s, X(44), 20 * s, 5 * s), antler);
    c.Fill(Ellipse(X(58), 110 * s, 26 * s, 12 * s), Hex(0x9c5a2c));
  }
  // Skull and muzzle are joined before growing, so the ink runs around both without a seam between
  // them. The head is filled after the antlers and ears to cover their bases.
  Shape head = Union(Ellipse(128 * s, 130 * s, 44 * s, 52 * s), Ellipse(128 * s, 176 * s, 28 * s, 26 * s));
  c.Fill(Grow(head, 3 * s), kInk);
  c.Fill(head, VerticalGradient(80 * s, Hex(0xc98a4b), 200 * s, Hex(0x8a4f22)));
  c.Fill(Ellipse(128 * s, 182 * s, 20 * s, 16 * s), Hex(0xf1e0c5));
  c.Fill(Ellipse(128 * s, 176 * s, 9 * s, 6 * s), Hex(0x222222));
  Eyes(c, s, 126, 20, 7);
}

void Zebra(Canvas& c, float s) {
  Medallion(c, s, Hex(0x4aa3d8));
  Shape head = Union(Ellipse(128 * s, 122 * s, 42 * s, 56 * s), Ellipse(128 * s, 180 * s, 30 * s, 28 * s));
  Shape ears = Union(Ellipse(94 * s, 68 * s, 12 * s, 24 * s), Ellipse(162 * s, 68 * s, 12 * s, 24 * s));
  c.Fill(Grow(Union(head, ears), 3 * s), kInk);
  c.Fill(Union(head, ears), Hex(0xf7f7f7));
  // A zero-size capsule gives the loop a shape to add to. It sits in the canvas corner, outside
  // the head, so the Intersect below drops it.
  Shape stripes = Capsule(0, 0, 0, 0, 0);
  for (int i = 0; i < 6; ++i) {
    float y = (80 + i * 20) * s;
    // The two capsules mirror each other around x = 128 (70 with 186, 110 with 146) and slope down
    // towards the middle.
    stripes = Union(stripes, Capsule(70 * s, y - 10 * s, 110 * s, y, 5 * s));
    stripes = Union(stripes, Capsule(146 * s, y, 186 * s, y - 10 * s, 5 * s));
  }
  // Clipping to the head alone keeps the stripes off the ears and the medallion.
  c.Fill(Intersect(head, stripes), Hex(0x151515));
  c.Fill(Capsule(128 * s, 44 * s, 128 * s, 80 * s, 9 * s), Hex(0x151515));
  c.Fill(Ellipse(128 * s, 190 * s, 26 * s, 18 * s), Hex(0x3b3b3b));
  c.Fill(Circle(118 * s, 190 * s, 4 * s), Hex(0x000000));
  c.Fill(Circle(138 * s, 190 * s, 4 * s), Hex(0x000000));
  Eyes(c, s, 124, 22, 7);
}

void Elephant(Canvas& c, float s) {
  Medallion(c, s, Hex(0xe07b2a));
  Rgba grey = Hex(0x9aa3ad);
  Shape ears = Union(Ellipse(72 * s, 118 * s, 42 * s, 54 * s), Ellipse(184 * s, 118 * s, 42 * s, 54 * s));
  c.Fill(Grow(ears, 3 * s), kInk);
  c.Fill(ears, VerticalGradient(60 * s, Shade(grey, 1.2f), 180 * s, Shade(grey, 0.7f)));
  c.Fill(Ellipse(72 * s, 120 * s, 26 * s, 36 * s), Hex(0xd9a3a8));
  c.Fill(Ellipse(184 * s, 120 * s, 26 * s, 36 * s), Hex(0xd9a3a8));
  // Head and trunk get an outline of their own after the ears are finished, so the ink line also
  // separates the head from the ears behind it.
  Shape head = Ellipse(128 * s, 112 * s, 46 * s, 48 * s);
  // Three capsules that share end points and narrow from 14 to 11 to 9 units, so the trunk tapers
  // and curls to the right without gaps.
  Shape trunk = Union(Capsule(128 * s, 130 * s, 128 * s, 186 * s, 14 * s),
                      Union(Capsule(128 * s, 186 * s, 146 * s, 210 * s, 11 * s),
                            Capsule(146 * s, 210 * s, 162 * s, 200 * s, 9 * s)));
  c.Fill(Grow(Union(head, trunk), 3 * s), kInk);
  c.Fill(Union(head, trunk), VerticalGradient(64 * s, Shade(grey, 1.25f), 220 * s, Shade(grey, 0.75f)));
  c.Fill(Capsule(100 * s, 150 * s, 86 * s, 184 * s, 6 * s), Hex(0xfffbea));
  c.Fill(Capsule(156 * s, 150 * s, 170 * s, 184 * s, 6 * s), Hex(0xfffbea));
  Eyes(c, s, 110, 22, 6);
}

void Lion(Canvas& c, float s) {
  Medallion(c, s, Hex(0xb3261e));
  // Sixteen points between radius 70 and 92 make the ragged edge. The face reaches at most 54
  // units from its centre, so the mane shows all round it.
  Shape mane = Star(128 * s, 124 * s, 92 * s, 70 * s, 16);
  c.Fill(Grow(mane, 3 * s), kInk);
  c.Fill(mane, RadialGradient(128 * s, 124 * s, 92 * s, Hex(0xe08a1e), Hex(0x8a3f0a)));
  Shape face = Ellipse(128 * s, 128 * s, 50 * s, 54 * s);
  c.Fill(Grow(face, 3 * s), kInk);
  c.Fill(face, VerticalGradient(74 * s, Hex(0xffd36b), 182 * s, Hex(0xe0a030)));
  c.Fill(Ellipse(128 * s, 156 * s, 28 * s, 20 * s), Hex(0xfff0c8));
  c.Fill(Polygon({114 * s, 140 * s, 142 * s, 140 * s, 128 * s, 156 * s}), Hex(0x5a2a14));
  c.Fill(Capsule(128 * s, 156 * s, 128 * s, 166 * s, 2.5f * s), Hex(0x5a2a14));
  Eyes(c, s, 118, 20, 7);
}

void Buffalo(Canvas& c, float s) {
  Medallion(c, s, Hex(0x6b3f1d));
  Rgba horn = Hex(0xf3e6c4);
  Shape horns = Capsule(0, 0, 0, 0, 0);
  for (float side : {-1.0f, 1.0f}) {
    auto X = [&](float dx) { return (128 + side * dx) * s; };
    // Each piece starts where the one before ended and is thinner, 13, 10, then 7 units, which
    // bends and tapers the horn.
    horns = Union(horns, Capsule(X(30), 92 * s, X(70), 84 * s, 13 * s));
    horns = Union(horns, Capsule(X(70), 84 * s, X(96), 64 * s, 10 * s));
    horns = Union(horns, Capsule(X(96), 64 * s, X(100), 38 * s, 7 * s));
  }
  c.Fill(Grow(horns, 3 * s), kInk);
  c.Fill(horns, VerticalGradient(30 * s, horn, 100 * s, Shade(horn, 0.7f)));
  // Filled after the horns so that the head hides their inner ends, which start 30 units from the
  // centre line.
  Shape head = Union(RoundRect(84 * s, 80 * s, 88 * s, 90 * s, 36 * s),
                     Ellipse(128 * s, 178 * s, 38 * s, 30 * s));
  c.Fill(Grow(head, 3 * s), kInk);
  c.Fill(head, VerticalGradient(80 * s, Hex(0x5a3418), 210 * s, Hex(0x24140a)));
  c.Fill(Ellipse(128 * s, 84 * s, 40 * s, 16 * s), Hex(0x2a170a));  // forelock
  c.Fill(Ellipse(128 * s, 184 * s, 30 * s, 20 * s), Hex(0x7a5a48));
  c.Fill(Circle(116 * s, 186 * s, 5 * s), Hex(0x140a05));
  c.Fill(Circle(140 * s, 186 * s, 5 * s), Hex(0x140a05));
  for (float dx : {-24.0f, 24.0f}) c.Fill(Circle((128 + dx) * s, 128 * s, 7 * s), Hex(0xd02020));
}

void Wild(Canvas& c, float s) {
  std::vector<float> gem;
  for (int i = 0; i < 8; ++i) {
    // Starting at 22.5 degrees gives the octagon flat sides at the top, bottom, left and right.
    // The first corner is at about (231.5, 170.9) in grid units.
    float a = kPi / 8 + i * kPi / 4;
    gem.push_back((128 + 112 * std::cos(a)) * s);
    gem.push_back((128 + 112 * std::sin(a)) * s);
  }
  Shape g = Polygon(gem);
  c.Shadow(g, 0, 5 * s, 10 * s, Rgba{0, 0, 0, 140});
  c.Fill(Grow(g, 8 * s), VerticalGradient(10 * s, kGold, 246 * s, kGoldDark));
  c.Fill(g, RadialGradient(128 * s, 96 * s, 150 * s, Hex(0xc77dff), Hex(0x3c096c)));
  c.Fill(Star(128 * s, 128 * s, 96 * s, 40 * s, 4, kPi / 4), Rgba{255, 255, 255, 50});
  // Four letters at height 52 are 20.5 * 52 / 6, about 178 units wide, which stays inside the gem.
  PaintWord(c, "WILD", 128 * s, 130 * s, 52 * s, kGold, 0.24f);
}

void Scatter(Canvas& c, float s) {
  // The burst is centred at 110, above the middle, to leave room for the name band at 180 to 236.
  // The band is painted later and covers the burst's lower points.
  Shape burst = Star(128 * s, 110 * s, 112 * s, 70 * s, 16);
  c.Shadow(burst, 0, 5 * s, 10 * s, Rgba{0, 0, 0, 140});
  c.Fill(burst, RadialGradient(128 * s, 110 * s, 112 * s, Hex(0xfff3b0), Hex(0xf08c00)));
  Shape diamond = Polygon({128 * s, 40 * s, 184 * s, 104 * s, 128 * s, 172 * s, 72 * s, 104 * s});
  c.Fill(Grow(diamond, 5 * s), kInk);
  c.Fill(diamond, VerticalGradient(40 * s, Hex(0x80ffdb), 172 * s, Hex(0x087f5b)));
  c.Fill(Polygon({128 * s, 48 * s, 150 * s, 104 * s, 128 * s, 96 * s}), Rgba{255, 255, 255, 90});
  Shape band = RoundRect(22 * s, 180 * s, 212 * s, 56 * s, 20 * s);
  c.Fill(Grow(band, 4 * s), kInk);
  c.Fill(band, VerticalGradient(180 * s, Hex(0xe5383b), 236 * s, Hex(0x7a0c10)));
  PaintWord(c, "SCATTER", 128 * s, 208 * s, 28 * s, kGold, 0.22f);
}

void CardLetters(Canvas& c, float s, std::string_view word, Rgba colour) {
  // "10" at height 170 would be 9.5 * 170 / 6, about 269 units, wider than the 256-unit canvas. At
  // 124 it is about 196.
  float height = word.size() > 1 ? 124 * s : 170 * s;
  PaintWord(c, word, 128 * s, 128 * s, height, colour, 0.24f);
}

}  // namespace

Canvas Symbol(int index, int size) {
  Canvas c(size, size);
  float s = size / 256.0f;
  // The case numbers are the N in the "symbol_N" names, so changing their order changes which
  // picture a name gives.
  switch (index) {
    case 0: CardLetters(c, s, "9", Hex(0x2ec4b6)); break;
    case 1: CardLetters(c, s, "10", Hex(0x3a86ff)); break;
    case 2: CardLetters(c, s, "J", Hex(0x38b000)); break;
    case 3: CardLetters(c, s, "Q", Hex(0xd63af9)); break;
    case 4: CardLetters(c, s, "K", Hex(0xe63946)); break;
    case 5: CardLetters(c, s, "A", Hex(0xff9f1c)); break;
    case 6: Deer(c, s); break;
    case 7: Zebra(c, s); break;
    case 8: Elephant(c, s); break;
    case 9: Lion(c, s); break;
    case 10: Buffalo(c, s); break;
    case 11: Wild(c, s); break;
    case 12: Scatter(c, s); break;
    // An unknown index leaves the canvas fully transparent.
    default: break;
  }
  return c;
}

Canvas Button(ButtonStyle style, int width, int height) {
  Rgba base = style == ButtonStyle::Green  ? Hex(0x2fbf4a)
              : style == ButtonStyle::Red  ? Hex(0xe03131)
              : style == ButtonStyle::Blue ? Hex(0x1c7ed6)
              : style == ButtonStyle::Gold ? Hex(0xf0b429)
                                           : Hex(0x868e96);
  Canvas c(width, height);
  // Radius and margin depend on the height alone, so corners look the same at any width. A corner
  // ends at 0.06 + 0.35 = 0.41 of the height, inside the 0.45 border set by Library::Sprite; a
  // larger sum than 0.45 would let stretching distort it.
  float w = width, h = height, r = h * 0.35f, m = h * 0.06f;
  Shape body = RoundRect(m, m, w - 2 * m, h - 2 * m, r);
  c.Shadow(body, 0, m * 0.6f, m, Rgba{0, 0, 0, 120});
  c.Fill(Grow(body, m * 0.5f), Shade(base, 0.45f));
  c.Fill(body, VerticalGradient(m, Shade(base, 1.3f), h - m, Shade(base, 0.75f)));
  // The highlight covers the upper part of the body and fades from alpha 110 to 10 by half height.
  Shape sheen = RoundRect(m * 2.5f, m * 1.6f, w - 5 * m, (h - 2 * m) * 0.38f, r * 0.7f);
  c.Fill(sheen, VerticalGradient(m, Rgba{255, 255, 255, 110}, h * 0.5f, Rgba{255, 255, 255, 10}));
  return c;
}

Canvas Panel(PanelStyle style, int width, int height) {
  Canvas c(width, height);
  // A corner ends at 6 pixels plus 8% of the shorter side, while Library::Sprite reserves 12% as
  // border. The two meet at a side of 150, 18 pixels each; on smaller panels the corner would
  // reach into the stretched area.
  float w = width, h = height, r = std::min(w, h) * 0.08f, m = 6;
  Shape body = RoundRect(m, m, w - 2 * m, h - 2 * m, r);
  switch (style) {
    case PanelStyle::Dark:
      c.Fill(body, VerticalGradient(0, Rgba{30, 20, 50, 225}, h, Rgba{12, 8, 24, 235}));
      c.Fill(Ring(body, 2), Rgba{255, 255, 255, 60});
      break;
    case PanelStyle::Light:
      c.Fill(body, VerticalGradient(0, Hex(0xfdf6e3), h, Hex(0xe9dcc0)));
      c.Fill(Ring(body, 2), Hex(0xb08d57));
      break;
    case PanelStyle::Popup:
      c.Shadow(body, 0, 6, 12, Rgba{0, 0, 0, 150});
      // The gold rim grows 4 pixels, which fits within the 6-pixel margin around the body.
      c.Fill(Grow(body, 4), VerticalGradient(0, kGold, h, kGoldDark));
      c.Fill(body, VerticalGradient(0, Hex(0x5a189a), h, Hex(0x240046)));
      break;
  }
  return c;
}

Canvas Coin(int size) {
  Canvas c(size, size);
  float s = size / 128.0f;
  Shape disc = Circle(64 * s, 64 * s, 58 * s);
  c.Shadow(disc, 0, 3 * s, 5 * s, Rgba{0, 0, 0, 120});
  c.Fill(disc, VerticalGradient(6 * s, Hex(0xffe066), 122 * s, Hex(0xc78c06)));
  // A half width of 3 units around radius 46 draws a groove from 43 to 49, inside the coin's edge
  // at 58.
  c.Fill(Ring(Circle(64 * s, 64 * s, 46 * s), 3 * s), Hex(0xa66f00));
  c.Fill(Star(64 * s, 66 * s, 30 * s, 13 * s, 5), VerticalGradient(36 * s, Hex(0xfff3bf), 96 * s, Hex(0xe8a600)));
  return c;
}

Canvas GoldIcon(int size) {
  Canvas c(size, size);
  float s = size / 128.0f;
  auto bar = [&](float x, float y) {
    // `x` and `y` are already scaled and mark the corner of the bar's bounding box. The bar is 40
    // units wide at the top, 56 at the bottom and 26 high.
    Shape b = Polygon({x + 8 * s, y, x + 48 * s, y, x + 56 * s, y + 26 * s, x, y + 26 * s});
    c.Fill(Grow(b, 2 * s), Hex(0x7a5200));
    c.Fill(b, VerticalGradient(y, Hex(0xfff0a0), y + 26 * s, Hex(0xd49a00)));
  };
  bar(8 * s, 86 * s);
  bar(64 * s, 86 * s);
  // The top bar is centred at 36 + 28 = 64, over the joint of the lower two. Its base is at 82 and
  // their tops at 86, so the 2-unit outlines just meet.
  bar(36 * s, 56 * s);
  c.Fill(Star(92 * s, 30 * s, 16 * s, 5 * s, 4), Rgba{255, 255, 255, 220});
  return c;
}

Canvas Avatar(int index, int size) {
  static const uint32_t kBack[kAvatarCount] = {0x4dabf7, 0xff8787, 0x69db7c, 0xffd43b,
                                               0xb197fc, 0x63e6be, 0xffa94d, 0xf783ac};
  static const uint32_t kSkin[4] = {0xf1c27d, 0xe0ac69, 0xc68642, 0x8d5524};
  static const uint32_t kHair[4] = {0x2b1b0e, 0x6b4423, 0xd9a441, 0x111111};
  static const uint32_t kShirt[kAvatarCount] = {0x1864ab, 0xc92a2a, 0x2b8a3e, 0xe67700,
                                                0x5f3dc4, 0x087f5b, 0xd9480f, 0xa61e4d};
  // The % operator keeps the sign of its left side, so the second step is needed for negative
  // input: -1 selects the last avatar, and kAvatarCount selects the first again.
  int i = ((index % kAvatarCount) + kAvatarCount) % kAvatarCount;
  Canvas c(size, size);
  float s = size / 192.0f;
  Shape disc = Circle(96 * s, 96 * s, 90 * s);
  c.Fill(disc, RadialGradient(96 * s, 70 * s, 120 * s, Shade(Hex(kBack[i]), 1.3f), Shade(Hex(kBack[i]), 0.75f)));
  // Cutting the ellipse with the disc stops the shoulders from spilling past the round background.
  Shape shoulders = Intersect(disc, Ellipse(96 * s, 190 * s, 66 * s, 56 * s));
  c.Fill(shoulders, Hex(kShirt[i]));
  Rgba skin = Hex(kSkin[i % 4]);
  c.Fill(Capsule(96 * s, 120 * s, 96 * s, 140 * s, 14 * s), Shade(skin, 0.85f));
  Shape head = Ellipse(96 * s, 88 * s, 36 * s, 42 * s);
  // Skin changes with every index and hair with every second one, so the pairs vary: i = 1 has
  // skin 1 and hair 0, i = 5 has skin 1 and hair 2.
  Rgba hair = Hex(kHair[(i / 2) % 4]);
  // This has to come before the head, which then covers the middle and leaves hair at the sides.
  if (i % 4 == 1) c.Fill(Ellipse(96 * s, 100 * s, 46 * s, 56 * s), hair);  // long hair
  c.Fill(head, skin);
  switch (i % 4) {
    // The circle trims the hair's lower edge to an arc, lowest at 20 + 70 = 90 in the middle and
    // rising to the sides. The eyes are filled later and stay on top.
    case 0: c.Fill(Intersect(Ellipse(96 * s, 70 * s, 40 * s, 30 * s), Circle(96 * s, 20 * s, 70 * s)), hair); break;
    case 1: c.Fill(Intersect(Ellipse(96 * s, 66 * s, 40 * s, 26 * s), Circle(96 * s, 24 * s, 64 * s)), hair); break;
    // The cap borrows the shirt colour of the avatar three places on, so it differs from the
    // wearer's own; the modulo keeps the index inside the table.
    case 2: c.Fill(RoundRect(52 * s, 44 * s, 88 * s, 26 * s, 12 * s), Hex(kShirt[(i + 3) % kAvatarCount])); break;  // cap
    case 3: c.Fill(Star(96 * s, 58 * s, 34 * s, 22 * s, 9), hair); break;  // spiky
  }
  for (float dx : {-13.0f, 13.0f}) c.Fill(Circle((96 + dx) * s, 90 * s, 4.5f * s), Hex(0x1a1a1a));
  // The rectangle starts at y = 104, just below the circle's centre at 100, so only the lower arc
  // of the ring is left as a smile.
  c.Fill(Intersect(Ring(Circle(96 * s, 100 * s, 14 * s), 2.2f * s), RoundRect(70 * s, 104 * s, 52 * s, 20 * s, 0)), Hex(0x7a2e2e));
  return c;
}

Canvas VipBadge(int level, int size) {
  static const uint32_t kTier[kVipLevels] = {0x8d99ae, 0xcd7f32, 0xc0c0c8, 0xf4c430,
                                             0x5ed1c4, 0x4dabf7, 0x9d4edd};
  // Levels out of range take the nearest tier, and the number painted below is the clamped one.
  int l = std::clamp(level, 0, kVipLevels - 1);
  Rgba tier = Hex(kTier[l]);
  Canvas c(size, size);
  float s = size / 160.0f;
  Shape shield = Polygon({20 * s, 20 * s, 140 * s, 20 * s, 140 * s, 84 * s, 80 * s, 150 * s, 20 * s, 84 * s});
  c.Shadow(shield, 0, 3 * s, 6 * s, Rgba{0, 0, 0, 120});
  c.Fill(Grow(shield, 5 * s), Shade(tier, 0.5f));
  c.Fill(shield, VerticalGradient(20 * s, Shade(tier, 1.4f), 150 * s, Shade(tier, 0.7f)));
  PaintWord(c, "VIP", 80 * s, 50 * s, 26 * s, Hex(0xffffff), 0.24f);
  PaintWord(c, std::to_string(l), 80 * s, 96 * s, 40 * s, Hex(0xffffff), 0.26f);
  for (int k = 0; k < l; ++k) {
    // Centres the row of stars on x = 80: level 3 puts them at 63, 80 and 97. Level 0 skips the
    // loop and has none.
    float x = (80 + (k - (l - 1) / 2.0f) * 17) * s;
    c.Fill(Star(x, 10 * s, 8 * s, 3.5f * s, 5), kGold);
  }
  return c;
}

Canvas ProviderLogo(std::string_view code, int width, int height) {
  Canvas c(width, height);
  Rgba colour = HashColour(code);
  float w = width, h = height;
  Shape body = RoundRect(4, 4, w - 8, h - 8, h * 0.2f);
  c.Fill(body, VerticalGradient(0, Shade(colour, 1.3f), h, Shade(colour, 0.6f)));
  c.Fill(Ring(body, 2.5f), Rgba{255, 255, 255, 140});
  std::string word = Shorten(code, 6);
  // Lettering width grows in proportion to height, so the width at height 1 is the width per pixel
  // of height. Six letters give 31.5 / 6 = 5.25; on a logo 250 wide that allows 210 / 5.25 = 40
  // pixels, unless 42% of the height is less.
  float capHeight = std::min(h * 0.42f, (w - 40) / std::max(LetteringWidth(word, 1.0f), 0.1f));
  PaintWord(c, word, w / 2, h / 2, capHeight, Hex(0xffffff));
  return c;
}

Canvas GameTile(std::string_view name, int width, int height) {
  Canvas c(width, height);
  Rgba colour = HashColour(name);
  float w = width, h = height;
  Shape card = RoundRect(6, 6, w - 12, h - 12, w * 0.08f);
  // The card keeps 6 pixels free on each side, which holds the 4-pixel gold rim and part of the
  // shadow.
  c.Shadow(card, 0, 4, 8, Rgba{0, 0, 0, 140});
  c.Fill(Grow(card, 4), VerticalGradient(0, kGold, h, kGoldDark));
  c.Fill(card, RadialGradient(w / 2, h * 0.35f, h * 0.8f, Shade(colour, 1.4f), Shade(colour, 0.4f)));
  c.Fill(Star(w / 2, h * 0.38f, w * 0.32f, w * 0.14f, 8), Rgba{255, 255, 255, 70});
  c.Fill(Circle(w / 2, h * 0.38f, w * 0.17f), RadialGradient(w / 2, h * 0.33f, w * 0.2f, Hex(0xfff3b0), Hex(0xe8a600)));
  std::string word = Shorten(name, 8);
  // The same fit as in ProviderLogo, with 15 pixels free on each side and a tenth of the height as
  // the upper limit.
  float capHeight = std::min(h * 0.1f, (w - 30) / std::max(LetteringWidth(word, 1.0f), 0.1f));
  PaintWord(c, word, w / 2, h * 0.8f, capHeight, Hex(0xffffff));
  return c;
}

Canvas WinPanel(WinTier tier, int width, int height) {
  const char* word = tier == WinTier::Big ? "BIG WIN" : tier == WinTier::Super ? "SUPER WIN" : "MEGA WIN";
  Rgba colour = tier == WinTier::Big ? Hex(0x2fbf4a) : tier == WinTier::Super ? Hex(0x1c7ed6) : Hex(0xc2255c);
  Canvas c(width, height);
  float w = width, h = height;
  // The gradient reaches alpha 0 at the same radius as the star's points, so the rays fade out
  // without a hard tip.
  c.Fill(Star(w / 2, h / 2, h * 0.5f, h * 0.3f, 18), RadialGradient(w / 2, h / 2, h * 0.5f, Rgba{255, 240, 150, 230}, Rgba{255, 160, 0, 0}));
  Shape banner = RoundRect(w * 0.06f, h * 0.3f, w * 0.88f, h * 0.4f, h * 0.12f);
  c.Shadow(banner, 0, 6, 12, Rgba{0, 0, 0, 150});
  c.Fill(Grow(banner, 6), VerticalGradient(h * 0.3f, kGold, h * 0.7f, kGoldDark));
  c.Fill(banner, VerticalGradient(h * 0.3f, Shade(colour, 1.3f), h * 0.7f, Shade(colour, 0.55f)));
  // The space counts as a character: "SUPER WIN" is 48 / 6 = 8 wide per unit of height, so its cap
  // height is at most 0.0975 of the width.
  float capHeight = std::min(h * 0.22f, w * 0.78f / LetteringWidth(word, 1.0f));
  PaintWord(c, word, w / 2, h / 2, capHeight, kGold, 0.22f);
  return c;
}

Canvas FreeGamePanel(FreeGamePanelKind kind, int width, int height) {
  const char* word = kind == FreeGamePanelKind::Intro ? "FREE GAMES" : "TOTAL WIN";
  Canvas c(width, height, Rgba{0, 0, 0, 0});
  float w = width, h = height;
  Shape body = RoundRect(10, 10, w - 20, h - 20, h * 0.1f);
  c.Shadow(body, 0, 8, 14, Rgba{0, 0, 0, 160});
  c.Fill(Grow(body, 6), VerticalGradient(0, kGold, h, kGoldDark));
  c.Fill(body, RadialGradient(w / 2, h * 0.3f, w * 0.7f, Hex(0x3a0ca3), Hex(0x10002b)));
  for (int i = 0; i < 7; ++i) {
    // Seven stars run from 0.12 to 0.882 of the width, so the row is almost evenly centred.
    float x = w * (0.12f + i * 0.127f);
    c.Fill(Star(x, h * 0.15f, h * 0.05f, h * 0.02f, 5), kGold);
  }
  float capHeight = std::min(h * 0.16f, w * 0.8f / LetteringWidth(word, 1.0f));
  PaintWord(c, word, w / 2, h * 0.34f, capHeight, kGold, 0.22f);
  return c;
}

Canvas Cloud(int width, int height) {
  Canvas c(width, height);
  float w = width, h = height;
  Shape puff = RoundRect(w * 0.08f, h * 0.55f, w * 0.84f, h * 0.35f, h * 0.17f);
  const float blobs[][3] = {{0.25f, 0.58f, 0.22f}, {0.45f, 0.42f, 0.3f}, {0.66f, 0.52f, 0.25f},
                            {0.8f, 0.65f, 0.16f}};
  // Only the x position follows the width; y and radius follow the height, so the puffs stay
  // round. Joining them into one shape first gives a single shadow and gradient with no seams.
  for (const auto& b : blobs) puff = Union(puff, Circle(w * b[0], h * b[1], h * b[2]));
  c.Shadow(puff, 0, h * 0.02f, h * 0.08f, Rgba{120, 140, 170, 90});
  c.Fill(puff, VerticalGradient(h * 0.1f, Hex(0xffffff), h * 0.9f, Hex(0xdfe7f2)));
  return c;
}

Canvas LoadingBarBack(int width, int height) {
  Canvas c(width, height);
  // The radius is half of the body's height, (height - 4) / 2, which makes the ends semicircles.
  Shape body = RoundRect(2, 2, width - 4.0f, height - 4.0f, height / 2.0f - 2);
  c.Fill(body, Rgba{20, 12, 30, 220});
  c.Fill(Ring(body, 1.5f), kGold);
  return c;
}

Canvas LoadingBarFill(int width, int height) {
  Canvas c(width, height);
  // At height 40 the inset is 7.2, so the fill is 25.6 high with a radius of 12.8. Drawn at the
  // same size as the back, it stays inside the gold ring.
  float inset = height * 0.18f;
  Shape body = RoundRect(inset, inset, width - 2 * inset, height - 2 * inset, height / 2.0f - inset);
  c.Fill(body, VerticalGradient(inset, Hex(0xb2f2bb), height - inset, Hex(0x2b8a3e)));
  return c;
}

std::optional<Canvas> GenerateByName(std::string_view name) {
  // Gives the number after `prefix` when it is in the range 0 to count - 1, and nullopt otherwise,
  // so the caller can go on to the next kind of name.
  auto suffixNumber = [&](std::string_view prefix, int count) -> std::optional<int> {
    if (!name.starts_with(prefix)) return std::nullopt;
    std::string_view rest = name.substr(prefix.size());
    int v = -1;
    auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
    // The whole rest must be digits: "symbol_3x" fails because ptr stops at the x, and a bare
    // "symbol_" fails with an error code. Leading zeros pass, so "symbol_03" gives the same
    // picture as "symbol_3".
    if (ec != std::errc() || ptr != rest.data() + rest.size() || v < 0 || v >= count) {
      return std::nullopt;
    }
    return v;
  };
  // The condition tests whether the optional holds a value, not the number itself, so index 0
  // counts as a match.
  if (auto i = suffixNumber("symbol_", kSymbolCount)) return Symbol(*i);
  if (auto i = suffixNumber("avatar_", kAvatarCount)) return Avatar(*i);
  if (auto i = suffixNumber("vip_", kVipLevels)) return VipBadge(*i);
  // 9 and 5 are the lengths of the two prefixes. A bare prefix falls through to nullopt, and any
  // other text after it gives a picture.
  if (name.starts_with("provider_") && name.size() > 9) return ProviderLogo(name.substr(9));
  if (name.starts_with("tile_") && name.size() > 5) return GameTile(name.substr(5));
  if (name == "button_green") return Button(ButtonStyle::Green);
  if (name == "button_red") return Button(ButtonStyle::Red);
  if (name == "button_blue") return Button(ButtonStyle::Blue);
  if (name == "button_gold") return Button(ButtonStyle::Gold);
  if (name == "button_grey") return Button(ButtonStyle::Grey);
  if (name == "panel_dark") return Panel(PanelStyle::Dark);
  if (name == "panel_light") return Panel(PanelStyle::Light);
  if (name == "panel_popup") return Panel(PanelStyle::Popup);
  if (name == "coin") return Coin();
  if (name == "gold") return GoldIcon();
  if (name == "win_big") return WinPanel(WinTier::Big);
  if (name == "win_super") return WinPanel(WinTier::Super);
  if (name == "win_mega") return WinPanel(WinTier::Mega);
  if (name == "freegame_intro") return FreeGamePanel(FreeGamePanelKind::Intro);
  if (name == "freegame_total") return FreeGamePanel(FreeGamePanelKind::Total);
  if (name == "cloud") return Cloud();
  if (name == "seat") return Seat(false);
  if (name == "seat_taken") return Seat(true);
  if (name == "loading_back") return LoadingBarBack();
  if (name == "loading_fill") return LoadingBarFill();
  return std::nullopt;
}

std::vector<std::string> CatalogueNames() {
  std::vector<std::string> names;
  for (int i = 0; i < kSymbolCount; ++i) names.push_back("symbol_" + std::to_string(i));
  for (int i = 0; i < kAvatarCount; ++i) names.push_back("avatar_" + std::to_string(i));
  for (int i = 0; i < kVipLevels; ++i) names.push_back("vip_" + std::to_string(i));
  // Each of these must match a comparison in GenerateByName exactly, or asking for a listed name
  // gives nullopt.
  for (const char* n : {"button_green", "button_red", "button_blue", "button_gold", "button_grey",
                        "panel_dark", "panel_light", "panel_popup", "coin", "gold", "win_big",
                        "win_super", "win_mega", "freegame_intro", "freegame_total", "cloud", "seat", "seat_taken",
                        "loading_back", "loading_fill"}) {
    names.push_back(n);
  }
  return names;
}

}  // namespace art
