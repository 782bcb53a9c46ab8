/*
 * Turns a text into one signed-distance shape made of round-ended strokes. Lettering upper-cases
 * each character, GlyphSegments parses its stroke string from GlyphStrokes into line segments on
 * the grid, and Lettering scales those to pixels. The returned closure owns the segments, so the
 * text need not outlive the call. LetteringWidth uses the same advance, so its result matches what
 * Lettering draws.
 */
#include "art/letters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace art {
namespace {

// Glyphs on a 4 x 6 grid (y down): polylines separated by '|', points "x,y".
const char* GlyphStrokes(char c) {
  switch (c) {
    case 'A': return "0,6 0,2 2,0 4,2 4,6|0,3.6 4,3.6";
    case 'B': return "0,0 0,6 3,6 4,5 4,4 3,3 0,3|0,0 3,0 4,1 4,2 3,3";
    case 'C': return "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5";
    case 'D': return "0,0 0,6 2.5,6 4,4.5 4,1.5 2.5,0 0,0";
    case 'E': return "4,0 0,0 0,6 4,6|0,3 3,3";
    case 'F': return "4,0 0,0 0,6|0,3 3,3";
    case 'G': return "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,3.5 2.5,3.5";
    case 'H': return "0,0 0,6|4,0 4,6|0,3 4,3";
    case 'I': return "1,0 3,0|2,0 2,6|1,6 3,6";
    case 'J': return "1,0 4,0|3,0 3,5 2,6 1,6 0,5";
    case 'K': return "0,0 0,6|4,0 0,4|1.5,2.8 4,6";
    case 'L': return "0,0 0,6 4,6";
    case 'M': return "0,6 0,0 2,3 4,0 4,6";
    case 'N': return "0,6 0,0 4,6 4,0";
    case 'O': case '0': return "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0";
    case 'P': return "0,6 0,0 3,0 4,1 4,2 3,3 0,3";
    case 'Q': return "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0|2.5,4.5 4,6.2";
    case 'R': return "0,6 0,0 3,0 4,1 4,2 3,3 0,3|2,3 4,6";
    case 'S': return "4,1 3,0 1,0 0,1 0,2 1,3 3,3 4,4 4,5 3,6 1,6 0,5";
    case 'T': return "0,0 4,0|2,0 2,6";
    case 'U': return "0,0 0,5 1,6 3,6 4,5 4,0";
    case 'V': return "0,0 2,6 4,0";
    case 'W': return "0,0 1,6 2,2.5 3,6 4,0";
    case 'X': return "0,0 4,6|4,0 0,6";
    case 'Y': return "0,0 2,3 4,0|2,3 2,6";
    case 'Z': return "0,0 4,0 0,6 4,6";
    case '1': return "1,1 2,0 2,6|1,6 3,6";
    case '2': return "0,1 1,0 3,0 4,1 4,2 0,6 4,6";
    case '3': return "0,1 1,0 3,0 4,1 4,2 3,3 4,4 4,5 3,6 1,6 0,5|1.5,3 3,3";
    case '4': return "3,6 3,0 0,4 4,4";
    case '5': return "4,0 0,0 0,3 3,3 4,4 4,5 3,6 1,6 0,5";
    case '6': return "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,4 3,3 0,3";
    case '7': return "0,0 4,0 1.5,6";
    case '8': return "1,0 3,0 4,1 4,2 3,3 1,3 0,2 0,1 1,0|1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3";
    case '9': return "4,3 1,3 0,2 0,1 1,0 3,0 4,1 4,5 3,6 1,6 0,5";
    case '-': return "1,3 3,3";
    case '+': return "0.5,3 3.5,3|2,1.5 2,4.5";
    case '.': return "2,6 2,6";
    case '!': return "2,0 2,4|2,6 2,6";
    default: return "";
  }
}

// A glyph is 4 units wide, which leaves a gap of 1.5 before the next one.
constexpr float kAdvance = 5.5f;  // grid units per character, gap included

struct Segment {
  float x0, y0, x1, y1;
};

// `ox` shifts the glyph right in grid units. A character without strokes gives no segments, but
// still takes up its advance.
std::vector<Segment> GlyphSegments(char c, float ox) {
  std::vector<Segment> out;
  std::string strokes = GlyphStrokes(c);
  size_t start = 0;
  while (start <= strokes.size()) {
    size_t bar = strokes.find('|', start);
    std::string line = strokes.substr(start, bar == std::string::npos ? std::string::npos
                                                                      : bar - start);
    std::vector<float> pts;
    for (size_t i = 0; i < line.size();) {
      size_t used = 0;
      // stof reports in `used` how many characters it read, and throws on text that is not a
      // number, so stroke strings may hold only numbers and separators.
      float v = std::stof(line.substr(i), &used);
      pts.push_back(v);
      i += used;
      while (i < line.size() && (line[i] == ',' || line[i] == ' ')) ++i;
    }
    // Neighbouring points share an end: "0,0 0,6 4,6" gives six floats and two segments, at i = 0
    // and i = 2.
    for (size_t i = 0; i + 3 < pts.size(); i += 2) {
      out.push_back({ox + pts[i], pts[i + 1], ox + pts[i + 2], pts[i + 3]});
    }
    if (pts.size() == 2) out.push_back({ox + pts[0], pts[1], ox + pts[0], pts[1]});
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

}  // namespace

float LetteringWidth(std::string_view text, float height) {
  if (text.empty()) return 0;
  // The gap after the last glyph is taken off: "WILD" at height 60 is (4 * 5.5 - 1.5) * 10 = 205
  // pixels.
  return (text.size() * kAdvance - 1.5f) * height / 6.0f;
}

Shape Lettering(std::string_view text, float cx, float cy, float height, float weight) {
  std::vector<Segment> segs;
  float scale = height / 6.0f;
  float width = LetteringWidth(text, height);
  float left = cx - width / 2, top = cy - height / 2;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    for (const Segment& s : GlyphSegments(c, i * kAdvance)) {
      segs.push_back({left + s.x0 * scale, top + s.y0 * scale, left + s.x1 * scale,
                      top + s.y1 * scale});
    }
  }
  // The floor keeps small text visible: weight 0.2 at height 5 would give a half width of 0.5,
  // raised to 0.75 here.
  float half = std::max(weight * height / 2, 0.75f);
  // Outside this box the true distance is at least `reach`: far enough that outlines and
  // shadows grown from the word never reach the box edge.
  float reach = height * 0.5f;
  float margin = half + reach;
  float bx0 = left - margin, bx1 = left + width + margin;
  // The extra grid unit at the bottom leaves room for strokes below the baseline, such as the tail
  // of Q at y = 6.2.
  float by0 = top - margin, by1 = top + height + margin + scale;
  return [segs = std::move(segs), half, reach, bx0, bx1, by0, by1](float x, float y) {
    // Far from the word, the distance to its box is a cheap lower bound.
    float ox = std::max({bx0 - x, x - bx1, 0.0f}), oy = std::max({by0 - y, y - by1, 0.0f});
    if (ox > 0 || oy > 0) return std::hypot(ox, oy) + reach;
    float d = 1e30f;
    for (const Segment& s : segs) {
      float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
      float len2 = dx * dx + dy * dy;
      // Projects the point onto the segment and clamps to its ends, which rounds the caps. A
      // zero-length segment, as in '.', skips the division and draws a dot.
      float t = len2 > 0 ? std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / len2, 0.0f, 1.0f)
                         : 0.0f;
      d = std::min(d, std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy)));
    }
    // Without segments d is still 1e30, so an empty text has no inside.
    return d - half;
  };
}

}  // namespace art
