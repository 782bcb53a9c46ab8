#include "shell/renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "art/fonts.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "burmese/display.h"
#include "shell/burmese_breaks.h"
#include "shell/design_space.h"

namespace shell {

using engine::Color;
using engine::Rect;
using engine::Vector2;

FontPaths FindInterfaceFonts() {
  FontPaths paths;
  auto find = [](art::FontFace face, const char* what) {
    auto found = art::FindFont(face);
    if (!found) engine::Log::Error(std::string("font missing: ") + what + " (install fonts-myanmar and fonts-dejavu-core)");
    return found.value_or("");
  };
  paths.latin = find(art::FontFace::Latin, "DejaVu Sans");
  paths.latinBold = find(art::FontFace::LatinBold, "DejaVu Sans Bold");
  paths.zawgyi = find(art::FontFace::Zawgyi, "Zawgyi-One");
  paths.symbols = art::FindFont(art::FontFace::Symbols).value_or("");
  if (paths.symbols.empty()) engine::Log::Warning("font missing: Symbola (install fonts-symbola); signs such as ✅ show as boxes");
  return paths;
}

namespace {

// A rectangle's corners in frame pixels: bottom-left, top-left, top-right, bottom-right.
struct Quad {
  Vector2 c[4];

  // The point at fractions (u across from the left, v up from the bottom).
  Vector2 At(float u, float v) const {
    Vector2 right = c[3] - c[0], up = c[1] - c[0];
    return c[0] + right * u + up * v;
  }
  Quad Sub(float u0, float v0, float u1, float v1) const {
    return {{At(u0, v0), At(u0, v1), At(u1, v1), At(u1, v0)}};
  }
  Rect Bounds() const {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& p : c) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

SDL_Color ToSdl(Color c) {
  auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

Color Tinted(Color c, float rgb, float alpha = 1.0f) {
  return {c.r * rgb, c.g * rgb, c.b * rgb, c.a * alpha};
}

bool Overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

template <class T>
bool Contains(const std::vector<T>& list, const std::type_identity_t<T>& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Code points of a UTF-8 prefix, for the caret.
std::string Utf8Prefix(const std::string& s, int codePoints) {
  size_t i = 0;
  for (int n = 0; i < s.size() && n < codePoints; ++n) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return s.substr(0, i);
}

}  // namespace

DropdownList DropdownListGeometry(engine::Dropdown& d, int frameW, int frameH) {
  DropdownList out;
  out.dropdown = &d;
  auto* rt = d.gameObject() ? d.gameObject()->rectTransform() : nullptr;
  if (!rt) return out;
  Rect world = rt->WorldRect();
  Vector2 topLeft = FrameFromWorld({world.x, world.y + world.height}, frameW, frameH);
  Rect box{topLeft.x, topLeft.y, world.width, world.height};
  float row = std::max(box.height, 24.0f);
  Rect list{box.x, box.y + box.height, box.width, row * d.options.size()};
  if (list.y + list.height > frameH) list.y = std::max(0.0f, box.y - list.height);
  out.frameRect = list;
  out.rowHeight = row;
  return out;
}

struct Renderer::Impl {
  FontPaths fonts;
  bool ttfReady = false;
  SDL_Renderer* sdl = nullptr;
  int fw = 0, fh = 0;
  double time = 0;
  std::int64_t frame = 0;
  RenderStats* stats = nullptr;
  std::vector<DropdownList>* dropdowns = nullptr;

  struct SpriteTexture {
    std::weak_ptr<const engine::Sprite> sprite;
    SDL_Texture* texture = nullptr;
  };
  std::unordered_map<const engine::Sprite*, SpriteTexture> sprites;
  // Each picture's opaque interior (texture pixels; the whole texture when every pixel is
  // opaque): drawn untinted in alpha, that part needs no blending.
  std::unordered_map<SDL_Texture*, SDL_Rect> opaqueCores;
  bool clearPending = false;  // the frame is not cleared yet (see ClearAround)
  // A translucent picture that fills the frame first is drawn over nothing but the clear's
  // black, the same every frame: it is kept composited over black and copied unblended.
  struct Flat {
    SDL_Texture* source;
    Uint32 tint;
    SDL_Texture* texture;
  };
  std::vector<Flat> flats;

  void ForgetTexture(SDL_Texture* t) {
    opaqueCores.erase(t);
    for (auto it = flats.begin(); it != flats.end();) {
      if (it->source == t) {
        SDL_DestroyTexture(it->texture);
        it = flats.erase(it);
      } else {
        ++it;
      }
    }
  }

  // The first draw of the frame, a 1:1 picture covering all of it: drawn as it looks over the
  // black clear, in one unblended copy. False when that does not apply.
  bool DrawOverClear(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color c) {
    if (!clearPending || !clips.empty()) return false;
    const SDL_Rect whole{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
    if (whole.w != src.w || whole.h != src.h || whole.x > 0 || whole.y > 0 ||
        whole.x + whole.w < fw || whole.y + whole.h < fh)
      return false;
    const Uint32 tint = Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b;
    SDL_Texture* flat = nullptr;
    for (const Flat& f : flats)
      if (f.source == texture && f.tint == tint) flat = f.texture;
    if (!flat) {
      if (flats.size() >= 4) {  // screens come and go; a few backgrounds are kept
        SDL_DestroyTexture(flats.front().texture);
        flats.erase(flats.begin());
      }
      int tw = 0, th = 0;
      SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
      flat = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, tw, th);
      if (!flat) return false;
      SDL_Texture* previous = SDL_GetRenderTarget(sdl);
      SDL_SetRenderTarget(sdl, flat);
      SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
      SDL_RenderClear(sdl);
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      SDL_RenderCopy(sdl, texture, nullptr, nullptr);
      SDL_SetRenderTarget(sdl, previous);
      ApplyClip();
      SDL_SetTextureBlendMode(flat, SDL_BLENDMODE_NONE);
      flats.push_back({texture, tint, flat});
    }
    SDL_Rect frame{0, 0, fw, fh};
    SDL_Rect from{src.x - whole.x, src.y - whole.y, fw, fh};
    ClearAround(&frame);
    SDL_RenderCopy(sdl, flat, &from, &frame);
    stats->opaquePixels += double(fw) * fh;
    return true;
  }

  // Font faces by number: the interface's four first, then any path a text names, each
  // interned once, so finding a text's font builds no string.
  std::vector<std::string> fontPaths;
  std::unordered_map<std::uint32_t, TTF_Font*> openFonts;  // face << 16 | size
  std::unordered_set<std::string> missingFonts;

  // A laid-out text block is keyed by what shapes it; lookups go by a view of the text.
  struct TextKeyView {
    int face, size, wrap, align;
    bool italic;
    std::string_view text;
    bool operator==(const TextKeyView&) const = default;
  };
  struct TextBlock {
    int face = 0, size = 0, wrap = 0, align = 0;
    bool italic = false;
    std::string text;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    mutable std::int64_t lastUsed = 0;
    mutable const engine::Text* label = nullptr;  // the label that drew it last
    TextKeyView Key() const { return {face, size, wrap, align, italic, text}; }
  };
  struct TextHash {
    using is_transparent = void;
    size_t operator()(const TextKeyView& k) const {
      size_t h = std::hash<std::string_view>()(k.text);
      for (int v : {k.face, k.size, k.wrap, k.align, int(k.italic)}) h = h * 1000003u ^ size_t(v);
      return h;
    }
    size_t operator()(const TextBlock& b) const { return (*this)(b.Key()); }
  };
  struct TextEq {
    using is_transparent = void;
    static TextKeyView K(const TextKeyView& k) { return k; }
    static TextKeyView K(const TextBlock& b) { return b.Key(); }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const { return K(a) == K(b); }
  };
  std::unordered_set<TextBlock, TextHash, TextEq> texts;
  std::size_t textBytes = 0;
  // The block each label drew last: when a label's text changes (a count-up), its old block
  // goes at once unless another label drew it this frame.
  std::unordered_map<const engine::Text*, const TextBlock*> labelBlocks;

  // Where each text of this frame was drawn, for carets. Small lists, reused frame to frame.
  struct Placed {
    const engine::Text* text;
    Quad quad;       // the whole block
    TTF_Font* font;  // the font it was laid out with
  };
  std::vector<Placed> placedTexts;
  std::vector<const engine::GameObject*> viewports;
  // Text elements that show an input field's value this frame. The value stays as typed
  // (Unicode); Burmese in it is drawn through the display conversion in the Zawgyi face.
  std::vector<const engine::Text*> fieldTexts;
  std::vector<SDL_Texture*> deadSprites;
  std::vector<engine::Dropdown*> open;  // the dropdowns open this frame
  std::unordered_map<std::string, std::string> fieldShown;  // typed value -> its display form
  std::vector<SDL_Rect> clips;

  void Begin(SDL_Renderer* target, int frameW, int frameH, double now, RenderStats* frameStats,
             std::vector<DropdownList>* lists);
  void Walk(const std::vector<engine::GameObject*>& roots);
  void ListItems(const std::vector<engine::GameObject*>& roots);
  void Pass(const std::vector<engine::GameObject*>& roots, const SDL_Rect& area);
  void Finish();

  ~Impl() {
    DropTextures(true);
    for (auto& [key, font] : openFonts)
      if (font) TTF_CloseFont(font);
    if (ttfReady) TTF_Quit();
  }

  void DropTextures(bool destroy) {
    if (destroy) {
      for (auto& [k, s] : sprites) SDL_DestroyTexture(s.texture);
      for (const TextBlock& t : texts) SDL_DestroyTexture(t.texture);
    }
    if (destroy)
      for (auto& [k, t] : scaled) SDL_DestroyTexture(t.texture);
    if (destroy)
      for (const Flat& f : flats) SDL_DestroyTexture(f.texture);
    flats.clear();
    sprites.clear();
    texts.clear();
    textBytes = 0;
    labelBlocks.clear();
    scaled.clear();
    opaqueCores.clear();
  }

  Quad QuadOf(const engine::RectTransform& rt) const {
    Vector2 world[4];
    rt.GetWorldCorners(world);
    Quad q;
    for (int i = 0; i < 4; ++i) q.c[i] = FrameFromWorld(world[i], fw, fh);
    return q;
  }

  // What a pass may touch: the whole frame, or one part of it that changed (DrawChanges).
  SDL_Rect base{0, 0, 0, 0};

  const SDL_Rect& ClipArea() const { return clips.empty() ? base : clips.back(); }
  Rect ClipRect() const {
    const SDL_Rect& r = ClipArea();
    return {float(r.x), float(r.y), float(r.w), float(r.h)};
  }
  // Setting a render target resets its clip, so every switch back sets it again.
  void ApplyClip() {
    if (!dry) SDL_RenderSetClipRect(sdl, &ClipArea());
  }

  void PushClip(const Quad& q) {
    Rect b = q.Bounds();
    Rect cur = ClipRect();
    float x0 = std::max(b.x, cur.x), y0 = std::max(b.y, cur.y);
    float x1 = std::min(b.x + b.width, cur.x + cur.width);
    float y1 = std::min(b.y + b.height, cur.y + cur.height);
    SDL_Rect r{int(std::floor(x0)), int(std::floor(y0)), std::max(0, int(std::ceil(x1 - x0))),
               std::max(0, int(std::ceil(y1 - y0)))};
    clips.push_back(r);
    ApplyClip();
  }

  void PopClip() {
    clips.pop_back();
    ApplyClip();
  }

  // The dry walk draws nothing; it lists what it would draw instead, one item per picture,
  // text or shape: a hash of everything that decides its pixels (clip included) and the frame
  // pixels it may touch. Two frames differ only where their items differ.
  bool dry = false;
  struct Item {
    std::uint64_t hash;
    SDL_Rect area;
  };
  std::vector<Item> items;     // of the last dry walk
  std::vector<Item> shown;     // of the frame the target holds (DrawChanges)
  bool shownValid = false;     // false: the target holds something else
  int shownW = 0, shownH = 0;
  std::vector<SDL_Rect> damage;
  std::uint64_t signature = 0;  // of the item being listed
  static constexpr std::uint64_t kHashBasis = 14695981039346656037ull;
  template <class T>
  void Mix(const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) signature = (signature ^ bytes[i]) * 1099511628211ull;
  }
  void MixText(std::string_view text) { Mix(std::hash<std::string_view>()(text)); }
  void BeginItem() { signature = kHashBasis; }
  // Closes the item begun: `bounds` (frame pixels) is where it draws, within the clip.
  void EndItem(const Rect& bounds) {
    Mix(ClipArea());
    // Float edges round either way, and scaling filters reach a pixel further.
    SDL_Rect r{int(std::floor(bounds.x)) - 2, int(std::floor(bounds.y)) - 2, 0, 0};
    r.w = int(std::ceil(bounds.x + bounds.width)) + 2 - r.x;
    r.h = int(std::ceil(bounds.y + bounds.height)) + 2 - r.y;
    SDL_Rect area{0, 0, 0, 0};
    if (bounds.width > 0 && bounds.height > 0 && !SDL_IntersectRect(&r, &ClipArea(), &area))
      area = {0, 0, 0, 0};
    items.push_back({signature, area});
  }

  void DrawQuad(const Quad& q, SDL_Texture* texture, float u0, float v0, float u1, float v1,
                Color colour) {
    if (colour.a <= 0) return;
    Rect bounds = q.Bounds();
    if (!Overlaps(bounds, ClipRect()) || bounds.width <= 0 || bounds.height <= 0) return;
    if (dry) {
      BeginItem();
      Mix(q);
      Mix(texture);
      Mix(std::array<float, 4>{u0, v0, u1, v1});
      Mix(colour);
      EndItem(bounds);
      return;
    }
    ++stats->quads;
    SDL_Color c = ToSdl(colour);
    const float e = 0.01f;
    bool upright = std::abs(q.c[0].x - q.c[1].x) < e && std::abs(q.c[2].x - q.c[3].x) < e &&
                   std::abs(q.c[1].y - q.c[2].y) < e && std::abs(q.c[0].y - q.c[3].y) < e;
    if (upright) {
      // Unturned rectangles go through the rectangle calls: exact, and the fast path of every
      // backend. Mirrored ones (negative scale) flip.
      SDL_FRect dst{bounds.x, bounds.y, bounds.width, bounds.height};
      int flip = (q.c[3].x < q.c[0].x ? SDL_FLIP_HORIZONTAL : 0) |
                 (q.c[1].y > q.c[0].y ? SDL_FLIP_VERTICAL : 0);
      if (!texture) {
        if (c.a == 255) {
          SDL_Rect covered{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
          ClearAround(&covered);
        } else {
          ClearAround(nullptr);
        }
        // An opaque fill needs no blending, which the software renderer does pixel by pixel.
        SDL_SetRenderDrawBlendMode(sdl, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        (c.a == 255 ? stats->opaquePixels : stats->blendedPixels) += double(dst.w) * dst.h;
        SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(sdl, &dst);
        return;
      }
      int tw = 0, th = 0;
      SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
      SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)), 0, 0};
      src.w = std::max(1, static_cast<int>(std::lround(u1 * tw)) - src.x);
      src.h = std::max(1, static_cast<int>(std::lround(v1 * th)) - src.y);
      int dw = static_cast<int>(std::lround(dst.w)), dh = static_cast<int>(std::lround(dst.h));
      if (software && (dw != src.w || dh != src.h)) {
        if (SDL_Texture* scaled = Prescaled(texture, src, dw, dh)) {
          texture = scaled;
          src = {0, 0, dw, dh};
          dst.w = float(dw);
          dst.h = float(dh);
        }
      }
      SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(texture, c.a);
      if (flip == 0 && c.a == 255 &&
          (DrawOverClear(texture, src, dst, c) || DrawSplit(texture, src, dst)))
        return;
      ClearAround(nullptr);
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      stats->blendedPixels += double(dst.w) * dst.h;
      // The plain copy is the cheap one; the software renderer's "Ex" path copies through a
      // temporary surface even when there is nothing to turn.
      if (flip == 0) SDL_RenderCopyF(sdl, texture, &src, &dst);
      else SDL_RenderCopyExF(sdl, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
      return;
    }
    // Turned quads are triangles. The software rasteriser's interpolation loses precision on
    // big triangles (wrong texels in stripes), so they are cut into pieces of at most 128 px.
    int nu = std::clamp(static_cast<int>(std::hypot(q.c[3].x - q.c[0].x, q.c[3].y - q.c[0].y) / 128) + 1, 1, 16);
    int nv = std::clamp(static_cast<int>(std::hypot(q.c[1].x - q.c[0].x, q.c[1].y - q.c[0].y) / 128) + 1, 1, 16);
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    ClearAround(nullptr);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    for (int i = 0; i < nu; ++i) {
      for (int j = 0; j < nv; ++j) {
        float a0 = i / float(nu), a1 = (i + 1) / float(nu), b0 = j / float(nv), b1 = (j + 1) / float(nv);
        Quad p = q.Sub(a0, b0, a1, b1);
        float tu0 = u0 + (u1 - u0) * a0, tu1 = u0 + (u1 - u0) * a1;
        // Texture rows run top to bottom, so the piece's bottom edge takes the larger v.
        float tvBottom = v1 - (v1 - v0) * b0, tvTop = v1 - (v1 - v0) * b1;
        SDL_Vertex v[4] = {{{p.c[0].x, p.c[0].y}, c, {tu0, tvBottom}},
                           {{p.c[1].x, p.c[1].y}, c, {tu0, tvTop}},
                           {{p.c[2].x, p.c[2].y}, c, {tu1, tvTop}},
                           {{p.c[3].x, p.c[3].y}, c, {tu1, tvBottom}}};
        SDL_RenderGeometry(sdl, texture, v, 4, kIndices, 6);
      }
    }
  }

  // The frame is cleared to black by the first thing drawn on it, except where that thing
  // covers it opaquely (`covered`, frame pixels; null: nothing): under a full-screen opaque
  // background, only what its corners leave.
  void ClearAround(const SDL_Rect* covered) {
    if (!clearPending) return;
    clearPending = false;
    const SDL_Rect& all = base;  // a pass clears only what it redraws
    SDL_RenderSetClipRect(sdl, &all);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_Rect in{0, 0, 0, 0};
    if (covered) {
      // Only what this draw really paints counts: its rect within the clip.
      SDL_Rect c;
      if (SDL_IntersectRect(covered, &ClipArea(), &c) && SDL_IntersectRect(&c, &all, &in)) {}
    }
    if (in.w <= 0 || in.h <= 0) {
      SDL_RenderFillRect(sdl, &all);
    } else {
      const int x1 = all.x + all.w, y1 = all.y + all.h;
      const SDL_Rect parts[4] = {{all.x, all.y, all.w, in.y - all.y},
                                 {all.x, in.y + in.h, all.w, y1 - in.y - in.h},
                                 {all.x, in.y, in.x - all.x, in.h},
                                 {in.x + in.w, in.y, x1 - in.x - in.w, in.h}};
      for (const SDL_Rect& r : parts)
        if (r.w > 0 && r.h > 0) SDL_RenderFillRect(sdl, &r);
    }
    ApplyClip();
  }

  // Draws a picture whose source is copied 1:1 in two parts: its opaque interior without
  // blending, the rim around it blended. False (nothing drawn) when it has no interior worth
  // the split, or is scaled.
  bool DrawSplit(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst) {
    auto core = opaqueCores.find(texture);
    if (core == opaqueCores.end()) return false;
    // Placed as the renderer places the whole copy.
    const SDL_Rect whole{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
    if (whole.w != src.w || whole.h != src.h) return false;
    SDL_Rect in;
    if (!SDL_IntersectRect(&core->second, &src, &in) || in.w * in.h < 32 * 32) return false;
    const int dx = whole.x - src.x, dy = whole.y - src.y;
    SDL_Rect inDst{in.x + dx, in.y + dy, in.w, in.h};
    ClearAround(&inDst);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(sdl, texture, &in, &inDst);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    stats->opaquePixels += double(in.w) * in.h;
    stats->blendedPixels += double(src.w) * src.h - double(in.w) * in.h;
    const SDL_Rect rim[4] = {{src.x, src.y, src.w, in.y - src.y},
                             {src.x, in.y + in.h, src.w, src.y + src.h - in.y - in.h},
                             {src.x, in.y, in.x - src.x, in.h},
                             {in.x + in.w, in.y, src.x + src.w - in.x - in.w, in.h}};
    for (const SDL_Rect& r : rim) {
      if (r.w <= 0 || r.h <= 0) continue;
      SDL_Rect to{r.x + dx, r.y + dy, r.w, r.h};
      SDL_RenderCopy(sdl, texture, &r, &to);
    }
    return true;
  }

  // The largest opaque rectangle around the picture's centre that a greedy growth row by row
  // finds: exact for fully opaque pictures, close for rounded panels and round badges.
  static std::optional<SDL_Rect> OpaqueCore(const engine::Sprite& s) {
    const int w = s.width, h = s.height, cx = w / 2;
    auto opaque = [&](int x, int y) { return s.pixels[(size_t(y) * w + x) * 4 + 3] == 255; };
    std::vector<int> left(h), right(h);  // the opaque run through the centre column, per row
    for (int y = 0; y < h; ++y) {
      int l = cx, r = cx;
      if (opaque(cx, y)) {
        while (l > 0 && opaque(l - 1, y)) --l;
        r = cx + 1;
        while (r < w && opaque(r, y)) ++r;
      }
      left[y] = l;
      right[y] = r;
    }
    int y0 = h / 2, y1 = y0 + 1, l = left[y0], r = right[y0];
    SDL_Rect best{l, y0, r - l, 1};
    while (r > l && (y0 > 0 || y1 < h)) {
      const int upL = y0 > 0 ? std::max(l, left[y0 - 1]) : 0;
      const int upR = y0 > 0 ? std::min(r, right[y0 - 1]) : 0;
      const int dnL = y1 < h ? std::max(l, left[y1]) : 0;
      const int dnR = y1 < h ? std::min(r, right[y1]) : 0;
      if (y0 > 0 && (y1 >= h || upR - upL >= dnR - dnL)) {
        --y0;
        l = upL;
        r = upR;
      } else {
        l = dnL;
        r = dnR;
        ++y1;
      }
      if (r > l && (r - l) * (y1 - y0) > best.w * best.h) best = {l, y0, r - l, y1 - y0};
    }
    if (best.w <= 0 || best.h <= 0) return std::nullopt;
    return best;
  }

  // The software renderer scales and blends in one slow pass on every copy. A picture drawn at
  // the same size frame after frame is scaled once into a texture of that size instead, so the
  // steady frame only blends.
  struct ScaleKey {
    SDL_Texture* texture;
    int x, y, w, h, dw, dh;
    bool operator==(const ScaleKey&) const = default;
  };
  struct ScaleKeyHash {
    size_t operator()(const ScaleKey& k) const {
      size_t h = std::hash<const void*>()(k.texture);
      for (int v : {k.x, k.y, k.w, k.h, k.dw, k.dh}) h = h * 1000003u ^ static_cast<size_t>(v);
      return h;
    }
  };
  struct Scaled {
    SDL_Texture* texture = nullptr;
    std::int64_t lastUsed = 0;
  };
  std::unordered_map<ScaleKey, Scaled, ScaleKeyHash> scaled;
  bool software = false;

  SDL_Texture* Prescaled(SDL_Texture* source, const SDL_Rect& src, int dw, int dh) {
    if (dw <= 0 || dh <= 0 || dw > 4096 || dh > 4096) return nullptr;
    ScaleKey key{source, src.x, src.y, src.w, src.h, dw, dh};
    if (auto it = scaled.find(key); it != scaled.end()) {
      it->second.lastUsed = frame;
      return it->second.texture;
    }
    SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, dw, dh);
    if (!t) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(sdl);
    SDL_SetRenderTarget(sdl, t);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
    SDL_RenderClear(sdl);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(sdl, source, &src, nullptr);
    SDL_SetRenderTarget(sdl, previous);
    ApplyClip();
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    // The scaled copy's interior: what linear filtering draws from the source's interior only.
    if (auto core = opaqueCores.find(source); core != opaqueCores.end()) {
      const SDL_Rect c = core->second;
      const float sx = dw / float(src.w), sy = dh / float(src.h);
      const bool fullX = c.x <= src.x && c.x + c.w >= src.x + src.w;
      const bool fullY = c.y <= src.y && c.y + c.h >= src.y + src.h;
      int x0 = fullX ? 0 : int(std::ceil((c.x - src.x + 1) * sx));
      int x1 = fullX ? dw : int(std::floor((c.x + c.w - src.x - 1) * sx));
      int y0 = fullY ? 0 : int(std::ceil((c.y - src.y + 1) * sy));
      int y1 = fullY ? dh : int(std::floor((c.y + c.h - src.y - 1) * sy));
      x0 = std::max(x0, 0);
      y0 = std::max(y0, 0);
      x1 = std::min(x1, dw);
      y1 = std::min(y1, dh);
      if (x1 > x0 && y1 > y0) opaqueCores[t] = {x0, y0, x1 - x0, y1 - y0};
    }
    scaled[key] = {t, frame};
    return t;
  }

  SDL_Texture* TextureOf(const engine::SpritePtr& sprite) {
    if (!sprite || !sprite->valid()) return nullptr;
    auto it = sprites.find(sprite.get());
    if (it != sprites.end() && !it->second.sprite.expired()) return it->second.texture;
    if (it != sprites.end()) {
      ForgetTexture(it->second.texture);
      SDL_DestroyTexture(it->second.texture);
      sprites.erase(it);
    }
    SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       sprite->width, sprite->height);
    if (!t) {
      engine::Log::Error("cannot upload sprite \"" + sprite->name + "\": " + SDL_GetError());
      return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, sprite->pixels.data(), sprite->width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (auto core = OpaqueCore(*sprite)) opaqueCores[t] = *core;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    sprites[sprite.get()] = {sprite, t};
    ++stats->texturesUploaded;
    return t;
  }

  void DrawImage(const engine::Image& image, const engine::RectTransform& rt, Color colour) {
    Quad q = QuadOf(rt);
    if (dry) {
      if (colour.a <= 0) return;
      BeginItem();
      Mix(q);
      Mix(image.sprite.get());
      Mix(std::array<int, 3>{int(image.type), int(image.fillMethod), int(image.preserveAspect)});
      Mix(image.fillAmount);
      Mix(colour);
      EndItem(q.Bounds());  // every part of the picture lies within its rect
      return;
    }
    SDL_Texture* tex = TextureOf(image.sprite);
    if (!tex) {
      if (image.type == engine::ImageType::Filled) q = FillPart(q, image);
      DrawQuad(q, nullptr, 0, 0, 1, 1, colour);
      return;
    }
    const engine::Sprite& s = *image.sprite;
    Rect local = rt.rect();
    if (image.type == engine::ImageType::Sliced &&
        (s.borderLeft > 0 || s.borderRight > 0 || s.borderTop > 0 || s.borderBottom > 0)) {
      float w = std::max(local.width, 1.0f), h = std::max(local.height, 1.0f);
      // Borders keep their pixel size unless the rect is too small for both of them.
      float shrinkX = std::min(1.0f, w / std::max(s.borderLeft + s.borderRight, 1e-3f));
      float shrinkY = std::min(1.0f, h / std::max(s.borderTop + s.borderBottom, 1e-3f));
      float gu[4] = {0, s.borderLeft * shrinkX / w, 1 - s.borderRight * shrinkX / w, 1};
      float gv[4] = {0, s.borderBottom * shrinkY / h, 1 - s.borderTop * shrinkY / h, 1};
      float tu[4] = {0, s.borderLeft / s.width, 1 - s.borderRight / s.width, 1};
      float tv[4] = {1, 1 - s.borderBottom / s.height, s.borderTop / s.height, 0};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          DrawQuad(q.Sub(gu[i], gv[j], gu[i + 1], gv[j + 1]), tex, tu[i], tv[j + 1], tu[i + 1],
                   tv[j], colour);
      return;
    }
    if (image.preserveAspect && local.width > 0 && local.height > 0) {
      float rectAspect = local.width / local.height, spriteAspect = s.width / float(s.height);
      if (spriteAspect > rectAspect) {
        float f = rectAspect / spriteAspect;
        q = q.Sub(0, (1 - f) / 2, 1, (1 + f) / 2);
      } else {
        float f = spriteAspect / rectAspect;
        q = q.Sub((1 - f) / 2, 0, (1 + f) / 2, 1);
      }
    }
    if (image.type == engine::ImageType::Filled) {
      float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
      if (image.fillMethod == engine::FillMethod::Horizontal) {
        DrawQuad(q.Sub(0, 0, f, 1), tex, 0, 0, f, 1, colour);
      } else {
        DrawQuad(q.Sub(0, 0, 1, f), tex, 0, 1 - f, 1, 1, colour);
      }
      return;
    }
    DrawQuad(q, tex, 0, 0, 1, 1, colour);
  }

  static Quad FillPart(const Quad& q, const engine::Image& image) {
    float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
    return image.fillMethod == engine::FillMethod::Horizontal ? q.Sub(0, 0, f, 1) : q.Sub(0, 0, 1, f);
  }

  enum Face { kLatin, kLatinBold, kZawgyi, kSymbols };

  int FaceOf(const std::string& path) {
    for (size_t i = 0; i < fontPaths.size(); ++i)
      if (fontPaths[i] == path) return static_cast<int>(i);
    fontPaths.push_back(path);
    return static_cast<int>(fontPaths.size() - 1);
  }

  TTF_Font* Font(int face, int size) {
    const std::string& path = fontPaths[face];
    if (path.empty()) return nullptr;
    size = std::clamp(size, 4, 400);
    const std::uint32_t key = std::uint32_t(face) << 16 | std::uint32_t(size);
    if (auto it = openFonts.find(key); it != openFonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f && missingFonts.insert(path).second) {
      engine::Log::Error("cannot open font " + path + ": " + TTF_GetError());
    }
    openFonts[key] = f;
    return f;
  }

  int FaceFor(bool burmese, bool bold, const std::string& fontName) {
    if (!fontName.empty() && fontName.find('/') != std::string::npos) return FaceOf(fontName);
    if (burmese || fontName == "Zawgyi-One" || fontName == "zawgyi") return kZawgyi;
    return bold ? kLatinBold : kLatin;
  }

  // The block's texture, laid out once per distinct (font, size, wrap, alignment, text).
  // Burmese runs have no spaces for the font engine to wrap at; lines are broken at syllable
  // starts instead, greedily, wherever the run would pass the wrap width.
  static std::string BreakBurmese(TTF_Font* font, const std::string& text, int wrapWidth) {
    return WrapAtBreaks(text, [&](std::string_view line) {
      int w = 0, h = 0;
      std::string piece(line);
      return TTF_SizeUTF8(font, piece.c_str(), &w, &h) == 0 && w <= wrapWidth;
    });
  }

  const TextBlock* Layout(TTF_Font* font, int face, bool italic, int size, int wrapWidth,
                          int align, const std::string& text, bool burmese,
                          const engine::Text* label) {
    const TextKeyView key{face, size, wrapWidth, align, italic, text};
    const TextBlock* block = nullptr;
    if (auto it = texts.find(key); it != texts.end()) {
      block = &*it;
    } else {
      block = Rasterise(font, key, burmese);
      if (!block) return nullptr;
    }
    block->lastUsed = frame;
    if (label) {
      auto [at, added] = labelBlocks.try_emplace(label, block);
      const TextBlock* before = at->second;
      at->second = block;
      if (!added && before && before != block && before->label == label && before->lastUsed < frame)
        DropText(before);
      block->label = label;
    }
    return block;
  }

  void DropText(const TextBlock* block) {
    if (auto it = labelBlocks.find(block->label); it != labelBlocks.end() && it->second == block)
      labelBlocks.erase(it);
    auto it = texts.find(block->Key());
    textBytes -= static_cast<size_t>(it->w) * it->h * 4;
    SDL_DestroyTexture(it->texture);
    texts.erase(it);
  }

  // Over the budget, the texts drawn longest ago go (none drawn this frame).
  void KeepTextsInBudget() {
    while (textBytes > Renderer::kTextCacheBytes) {
      const TextBlock* oldest = nullptr;
      for (const TextBlock& b : texts)
        if (b.lastUsed < frame && (!oldest || b.lastUsed < oldest->lastUsed)) oldest = &b;
      if (!oldest) return;
      DropText(oldest);
    }
  }

  const TextBlock* Rasterise(TTF_Font* font, const TextKeyView& key, bool burmese) {
    const std::string text(key.text);
    const int wrapWidth = key.wrap, size = key.size, align = key.align;
    TTF_SetFontWrappedAlign(font, align);
    std::string shown = burmese && wrapWidth > 0 ? BreakBurmese(font, text, wrapWidth) : text;
    SDL_Surface* surface = burmese ? nullptr : WithSymbols(font, size, shown, wrapWidth);
    if (!surface) {
      surface = TTF_RenderUTF8_Blended_Wrapped(font, shown.c_str(), SDL_Color{255, 255, 255, 255},
                                               static_cast<Uint32>(std::max(wrapWidth, 0)));
    }
    if (!surface) {
      engine::Log::Warning(std::string("cannot lay out a text: ") + TTF_GetError());
      return nullptr;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, surface);
    TextBlock block;
    block.face = key.face;
    block.size = key.size;
    block.wrap = key.wrap;
    block.align = key.align;
    block.italic = key.italic;
    block.text = text;
    block.texture = t;
    block.w = surface->w;
    block.h = surface->h;
    block.lastUsed = frame;
    SDL_FreeSurface(surface);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    ++stats->textsRasterised;
    textBytes += static_cast<size_t>(block.w) * block.h * 4;
    const TextBlock* added = &*texts.insert(std::move(block)).first;
    KeepTextsInBudget();
    return added;
  }

  // A one-line text holding signs the font lacks, drawn in runs: the font's own letters, and
  // the signs from the symbols face, on one baseline. Null when the font has every glyph (or
  // the line would wrap): the caller draws it whole.
  SDL_Surface* WithSymbols(TTF_Font* font, int size, const std::string& text, int wrapWidth) {
    if (fonts.symbols.empty() || text.find('\n') != std::string::npos) return nullptr;
    TTF_Font* symbols = nullptr;
    struct Run {
      bool symbol;
      std::string text;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < text.size();) {
      unsigned char b = static_cast<unsigned char>(text[i]);
      size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
      n = std::min(n, text.size() - i);
      char32_t cp = n == 1 ? b : b & (0xFF >> (n + 1));
      for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      bool symbol = false;
      if (cp >= 0x2000 && !TTF_GlyphIsProvided32(font, cp)) {
        if (!symbols) symbols = Font(kSymbols, size);
        symbol = symbols && TTF_GlyphIsProvided32(symbols, cp);
      }
      if (runs.empty() || runs.back().symbol != symbol) runs.push_back({symbol, ""});
      runs.back().text.append(text, i, n);
      i += n;
    }
    if (runs.size() == 1 && !runs.front().symbol) return nullptr;
    std::vector<SDL_Surface*> parts;
    int width = 0, ascent = 0, descent = 0;
    for (const Run& r : runs) {
      TTF_Font* f = r.symbol ? symbols : font;
      SDL_Surface* part = TTF_RenderUTF8_Blended(f, r.text.c_str(), SDL_Color{255, 255, 255, 255});
      parts.push_back(part);
      if (!part) continue;
      width += part->w;
      ascent = std::max(ascent, TTF_FontAscent(f));
      descent = std::max(descent, part->h - TTF_FontAscent(f));
    }
    SDL_Surface* out = nullptr;
    if (wrapWidth <= 0 || width <= wrapWidth) {
      out = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(ascent + descent, 1), 32,
                                           SDL_PIXELFORMAT_ARGB8888);
    }
    int x = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (!parts[i]) continue;
      if (out) {
        TTF_Font* f = runs[i].symbol ? symbols : font;
        SDL_SetSurfaceBlendMode(parts[i], SDL_BLENDMODE_NONE);
        SDL_Rect at{x, ascent - TTF_FontAscent(f), parts[i]->w, parts[i]->h};
        SDL_BlitSurface(parts[i], nullptr, out, &at);
        x += parts[i]->w;
      }
      SDL_FreeSurface(parts[i]);
    }
    return out;
  }

  // Lays a text into a local rect of the transform (rect coordinates, y up) and draws it.
  void DrawTextIn(const engine::RectTransform& rt, Rect local, const std::string& text,
                  int fontSize, engine::FontStyle style, engine::TextAnchor anchor, bool wrap,
                  bool burmese, const std::string& fontName, Color colour,
                  const engine::Text* record) {
    if (text.empty() || colour.a <= 0) return;
    bool bold = style == engine::FontStyle::Bold || style == engine::FontStyle::BoldAndItalic;
    const int face = FaceFor(burmese, bold, fontName);
    TTF_Font* font = Font(face, fontSize);
    if (!font) return;
    int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    int align = column == 0 ? TTF_WRAPPED_ALIGN_LEFT
                : column == 1 ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_RIGHT;
    int wrapWidth = wrap ? std::max(1, static_cast<int>(local.width)) : 0;
    // Bold has a face of its own; italic is slanted by the font engine.
    bool italic = style == engine::FontStyle::Italic || style == engine::FontStyle::BoldAndItalic;
    TTF_SetFontStyle(font, italic ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL);
    if (dry) {
      BeginItem();
      MixText(text);
      Mix(std::array<int, 7>{face, fontSize, int(italic), int(anchor), wrapWidth, align,
                             int(burmese)});
      Mix(QuadOf(rt));
      Mix(local);
      Mix(colour);
    }
    // The dry walk lays the text out too (the draw that follows finds it laid out).
    const TextBlock* block =
        Layout(font, face, italic, fontSize, wrapWidth, align, text, burmese, record);
    if (!block) {
      if (dry) EndItem({0, 0, 0, 0});
      return;
    }
    Rect full = rt.rect();
    float W = std::max(full.width, 1.0f), H = std::max(full.height, 1.0f);
    float x = column == 0 ? local.x : column == 1 ? local.x + (local.width - block->w) / 2
                                                  : local.x + local.width - block->w;
    float top = row == 0 ? local.y + local.height
                : row == 1 ? local.y + (local.height + block->h) / 2 : local.y + block->h;
    float u0 = (x - full.x) / W, u1 = (x + block->w - full.x) / W;
    float v1 = (top - full.y) / H, v0 = (top - block->h - full.y) / H;
    Quad q = QuadOf(rt).Sub(u0, v0, u1, v1);
    if (record) placedTexts.push_back({record, q, font});
    if (dry) {
      EndItem(q.Bounds());
      return;
    }
    DrawQuad(q, block->texture, 0, 0, 1, 1, colour);
    ++stats->texts;
  }

  // What a field's typed value looks like on screen; the same text as typed unless it holds
  // Burmese, which the interface font draws only in its display form.
  const std::string& FieldShown(const std::string& typed) {
    if (!burmese::ContainsMyanmar(typed)) return typed;
    auto it = fieldShown.find(typed);
    if (it != fieldShown.end()) return it->second;
    if (fieldShown.size() > 256) fieldShown.clear();  // typing leaves one entry a keystroke
    return fieldShown.emplace(typed, burmese::Display(typed)).first->second;
  }

  void DrawText(const engine::Text& t, const engine::RectTransform& rt) {
    if (!t.isBurmese && Contains(fieldTexts, &t) && burmese::ContainsMyanmar(t.text)) {
      DrawTextIn(rt, rt.rect(), FieldShown(t.text), t.fontSize, t.fontStyle, t.alignment, t.wrap,
                 true, t.fontName, t.color, &t);
      return;
    }
    DrawTextIn(rt, rt.rect(), t.text, t.fontSize, t.fontStyle, t.alignment, t.wrap, t.isBurmese,
               t.fontName, t.color, &t);
  }

  void DrawSlider(const engine::Slider& s, const engine::RectTransform& rt) {
    Quad q = QuadOf(rt);
    float t = std::clamp(s.normalizedValue(), 0.0f, 1.0f);
    bool horizontal = s.direction == engine::SliderDirection::LeftToRight ||
                      s.direction == engine::SliderDirection::RightToLeft;
    bool reversed = s.direction == engine::SliderDirection::RightToLeft ||
                    s.direction == engine::SliderDirection::TopToBottom;
    float lo = reversed ? 1 - t : 0, hi = reversed ? 1 : t;
    Quad track = horizontal ? q.Sub(0, 0.35f, 1, 0.65f) : q.Sub(0.35f, 0, 0.65f, 1);
    Quad fill = horizontal ? q.Sub(lo, 0.35f, hi, 0.65f) : q.Sub(0.35f, lo, 0.65f, hi);
    float at = reversed ? 1 - t : t;
    Rect local = rt.rect();
    float knob = horizontal ? std::min(local.height / std::max(local.width, 1.0f), 0.5f) / 2
                            : std::min(local.width / std::max(local.height, 1.0f), 0.5f) / 2;
    Quad handle = horizontal ? q.Sub(at - knob, 0, at + knob, 1) : q.Sub(0, at - knob, 1, at + knob);
    float dim = s.IsInteractable() ? 1.0f : 0.6f;
    DrawQuad(track, nullptr, 0, 0, 1, 1, Tinted({0.25f, 0.22f, 0.3f, 0.9f}, dim));
    DrawQuad(fill, nullptr, 0, 0, 1, 1, Tinted({0.2f, 0.75f, 0.3f, 1}, dim));
    DrawQuad(handle, nullptr, 0, 0, 1, 1, Tinted({0.97f, 0.95f, 0.9f, 1}, dim));
  }

  void DrawToggle(const engine::Toggle& t, const engine::RectTransform& rt) {
    Rect local = rt.rect();
    float side = std::min(local.width, local.height) * 0.8f;
    float W = std::max(local.width, 1.0f), H = std::max(local.height, 1.0f);
    float u0 = 0.1f * side / W, u1 = u0 + side / W, v0 = 0.5f - side / H / 2, v1 = 0.5f + side / H / 2;
    Quad q = QuadOf(rt);
    float dim = t.IsInteractable() ? 1.0f : 0.6f;
    DrawQuad(q.Sub(u0, v0, u1, v1), nullptr, 0, 0, 1, 1, Tinted({0.15f, 0.12f, 0.2f, 1}, dim));
    float inset = 0.12f;
    float du = (u1 - u0) * inset, dv = (v1 - v0) * inset;
    DrawQuad(q.Sub(u0 + du, v0 + dv, u1 - du, v1 - dv), nullptr, 0, 0, 1, 1, Tinted({1, 1, 1, 1}, dim));
    if (t.isOn()) {
      float cu = (u1 - u0) * 0.28f, cv = (v1 - v0) * 0.28f;
      DrawQuad(q.Sub(u0 + cu, v0 + cv, u1 - cu, v1 - cv), nullptr, 0, 0, 1, 1,
               Tinted({0.15f, 0.65f, 0.25f, 1}, dim));
    }
  }

  void DrawDropdownArrow(const engine::Dropdown& d, const engine::RectTransform& rt) {
    Rect local = rt.rect();
    float W = std::max(local.width, 1.0f);
    float size = std::min(local.height * 0.35f, local.width * 0.2f);
    Quad q = QuadOf(rt);
    Vector2 a = q.At(1 - (size * 1.6f) / W, 0.62f), b = q.At(1 - (size * 0.4f) / W, 0.62f),
            c = q.At(1 - size / W, 0.38f);
    SDL_Color col = ToSdl(d.IsInteractable() ? Color{0.2f, 0.2f, 0.25f, 1} : Color{0.5f, 0.5f, 0.5f, 1});
    SDL_Vertex v[3] = {{{a.x, a.y}, col, {0, 0}}, {{b.x, b.y}, col, {0, 0}}, {{c.x, c.y}, col, {0, 0}}};
    if (dry) {
      BeginItem();
      Mix(v);
      const float x0 = std::min({a.x, b.x, c.x}), y0 = std::min({a.y, b.y, c.y});
      EndItem({x0, y0, std::max({a.x, b.x, c.x}) - x0, std::max({a.y, b.y, c.y}) - y0});
      return;
    }
    ClearAround(nullptr);
    SDL_RenderGeometry(sdl, nullptr, v, 3, nullptr, 0);
    ++stats->quads;
  }

  // The open option list hangs below the dropdown and is drawn after everything else.
  void DrawDropdownList(engine::Dropdown& d) {
    if (!d.gameObject()->rectTransform() || d.options.empty()) return;
    DropdownList geometry = DropdownListGeometry(d, fw, fh);
    dropdowns->push_back(geometry);
    Rect list = geometry.frameRect;
    float row = geometry.rowHeight;
    for (size_t i = 0; i < d.options.size(); ++i) {
      Quad r{{{list.x, list.y + row * (i + 1)}, {list.x, list.y + row * i},
              {list.x + list.width, list.y + row * i}, {list.x + list.width, list.y + row * (i + 1)}}};
      bool chosen = static_cast<int>(i) == d.value();
      DrawQuad(r, nullptr, 0, 0, 1, 1, chosen ? Color{0.85f, 0.9f, 1, 1} : Color{1, 1, 1, 1});
      DrawOverlayText(r, d.options[i].text);
    }
  }

  void DrawOverlayText(const Quad& r, const std::string& text) {
    if (text.empty()) return;
    if (dry) {
      BeginItem();
      MixText(text);
      Mix(r);
      EndItem(r.Bounds());  // drawn clipped to its row
      return;
    }
    Rect b = r.Bounds();
    int size = std::clamp(static_cast<int>(b.height * 0.5f), 10, 40);
    // Option texts may be Burmese (display-converted) or Latin; Zawgyi-One draws both.
    const int face = !fonts.zawgyi.empty() ? kZawgyi : kLatin;
    TTF_Font* font = Font(face, size);
    if (!font) return;
    TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
    const TextBlock* block =
        Layout(font, face, false, size, 0, TTF_WRAPPED_ALIGN_LEFT, text, false, nullptr);
    if (!block) return;
    float x = b.x + 12, y = b.y + (b.height - block->h) / 2;
    Quad q{{{x, y + block->h}, {x, y}, {x + block->w, y}, {x + block->w, y + block->h}}};
    PushClip(r);
    DrawQuad(q, block->texture, 0, 0, 1, 1, Color{0.1f, 0.1f, 0.1f, 1});
    PopClip();
    ++stats->texts;
  }

  void DrawCaret(const engine::InputField& field, const engine::RectTransform& rt) {
    if (!field.isFocused() || std::fmod(time, 1.0) >= 0.5) return;
    const engine::Text* shown = field.textComponent.get();
    auto placed = std::find_if(placedTexts.begin(), placedTexts.end(),
                               [&](const Placed& p) { return shown && p.text == shown; });
    // The caret stands after the drawn form of what precedes it, so Burmese is measured in
    // its display form, as it was drawn.
    std::string prefix = Utf8Prefix(field.displayText(), field.caretPosition());
    if (burmese::ContainsMyanmar(prefix)) prefix = FieldShown(prefix);  // cached, not per frame
    Quad line;
    float x = 0;
    if (placed != placedTexts.end()) {
      int w = 0, h = 0;
      if (!prefix.empty()) TTF_SizeUTF8(placed->font, prefix.c_str(), &w, &h);
      Rect b = placed->quad.Bounds();
      x = b.x + w;
      line = {{{x, b.y + b.height}, {x, b.y}, {x + 2, b.y}, {x + 2, b.y + b.height}}};
    } else {
      // An empty field shows no text block: the caret stands at the start of the text area.
      const engine::Text* area = shown ? shown : field.placeholder.get();
      const engine::RectTransform* art = area && area->gameObject() ? area->gameObject()->rectTransform() : &rt;
      Rect b = QuadOf(art ? *art : rt).Bounds();
      int column = area ? static_cast<int>(area->alignment) % 3 : 0;
      x = column == 0 ? b.x + 2 : column == 1 ? b.x + b.width / 2 : b.x + b.width - 4;
      float h = std::min(b.height * 0.8f, area ? area->fontSize * 1.2f : 34.0f);
      float y = b.y + (b.height - h) / 2;
      line = {{{x, y + h}, {x, y}, {x + 2, y}, {x + 2, y + h}}};
    }
    Color c = shown ? shown->color : Color::Black();
    c.a = 1;
    DrawQuad(line, nullptr, 0, 0, 1, 1, c);
  }

  void DrawObject(engine::GameObject& g, std::vector<engine::Dropdown*>& open) {
    if (!g.activeSelf()) return;
    engine::RectTransform* rt = g.rectTransform();
    bool clip = false;
    const engine::InputField* field = nullptr;
    if (auto* in = g.GetComponent<engine::InputField>(); in && in->textComponent) {
      fieldTexts.push_back(in->textComponent.get());
    }
    if (rt) {
      const engine::Selectable* control = g.GetComponent<engine::Selectable>();
      const engine::Mask* mask = g.GetComponent<engine::Mask>();
      bool maskOn = mask && mask->enabled();
      for (const auto& component : g.components()) {
        engine::Component* c = component.get();
        if (auto* image = dynamic_cast<engine::Image*>(c)) {
          if (!image->enabled() || (maskOn && !mask->showMaskGraphic)) continue;
          Color colour = image->color;
          if (control && !control->IsInteractable()) colour = Tinted(colour, 0.78f, 0.55f);
          else if (control && control->pressed()) colour = Tinted(colour, 0.78f);
          DrawImage(*image, *rt, colour);
        } else if (auto* text = dynamic_cast<engine::Text*>(c)) {
          if (text->enabled()) DrawText(*text, *rt);
        } else if (auto* slider = dynamic_cast<engine::Slider*>(c)) {
          if (slider->enabled()) DrawSlider(*slider, *rt);
        } else if (auto* toggle = dynamic_cast<engine::Toggle*>(c)) {
          if (toggle->enabled()) DrawToggle(*toggle, *rt);
        } else if (auto* dropdown = dynamic_cast<engine::Dropdown*>(c)) {
          if (!dropdown->enabled()) continue;
          DrawDropdownArrow(*dropdown, *rt);
          if (dropdown->expanded()) open.push_back(dropdown);
        } else if (auto* input = dynamic_cast<engine::InputField*>(c)) {
          if (!input->enabled()) continue;
          field = input;
          if (!input->textComponent) {
            // A field without its own text element still shows what was typed.
            Rect local = rt->rect();
            local.x += 10;
            local.width -= 20;
            const std::string typed = input->displayText();
            DrawTextIn(*rt, local, FieldShown(typed), 28, engine::FontStyle::Normal,
                       engine::TextAnchor::MiddleLeft, false, burmese::ContainsMyanmar(typed), "",
                       Color::Black(), nullptr);
          }
        } else if (auto* scroll = dynamic_cast<engine::ScrollRect*>(c)) {
          if (!scroll->enabled()) continue;
          if (auto* vp = scroll->viewport.get()) viewports.push_back(vp->gameObject());
          else clip = true;
        }
      }
      clip = clip || maskOn || Contains(viewports, &g);
      if (clip) PushClip(QuadOf(*rt));
    }
    for (const auto& child : g.children()) DrawObject(*child, open);
    if (clip) PopClip();
    if (field && rt) DrawCaret(*field, *rt);
  }
};

Renderer::Renderer(FontPaths fonts) : impl_(std::make_unique<Impl>()) {
  impl_->fonts = std::move(fonts);
  // TTF_Init counts its callers; the matching TTF_Quit is in ~Impl.
  impl_->ttfReady = TTF_Init() == 0;
  if (!impl_->ttfReady) {
    engine::Log::Error(std::string("text rendering unavailable: ") + TTF_GetError());
    impl_->fonts = FontPaths{};
  }
  // In the order of Impl::Face.
  impl_->fontPaths = {impl_->fonts.latin, impl_->fonts.latinBold, impl_->fonts.zawgyi,
                      impl_->fonts.symbols};
}

Renderer::~Renderer() = default;

void Renderer::Impl::Begin(SDL_Renderer* target, int frameW, int frameH, double now,
                           RenderStats* frameStats, std::vector<DropdownList>* lists) {
  if (target != sdl) {
    // The textures went with their renderer; only the bookkeeping is left to drop.
    if (sdl) DropTextures(false);
    sdl = target;
    shownValid = false;
    SDL_RendererInfo info{};
    software = SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  }
  *frameStats = RenderStats{};
  stats = frameStats;
  dropdowns = lists;
  fw = frameW;
  fh = frameH;
  time = now;
  ++frame;
}

void Renderer::Impl::Walk(const std::vector<engine::GameObject*>& roots) {
  placedTexts.clear();
  viewports.clear();
  fieldTexts.clear();
  clips.clear();
  dropdowns->clear();
  for (engine::GameObject* root : roots)
    if (root) DrawObject(*root, open);
  for (engine::Dropdown* d : open) DrawDropdownList(*d);
  open.clear();
}

void Renderer::Impl::ListItems(const std::vector<engine::GameObject*>& roots) {
  items.clear();
  base = {0, 0, fw, fh};
  dry = true;
  Walk(roots);
  dry = false;
}

void Renderer::Impl::Pass(const std::vector<engine::GameObject*>& roots, const SDL_Rect& area) {
  base = area;
  ++stats->partsDrawn;
  stats->pixelsRedrawn += double(area.w) * area.h;
  SDL_RenderSetClipRect(sdl, &base);
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
  clearPending = true;
  Walk(roots);
  ClearAround(nullptr);  // nothing drew: this part is black
}

void Renderer::Impl::Finish() {
  SDL_RenderSetClipRect(sdl, nullptr);
  // Texts not drawn for a while (closed screens) give their textures back.
  for (auto it = texts.begin(); it != texts.end();) {
    const TextBlock* block = &*it++;
    if (frame - block->lastUsed > 300) DropText(block);
  }
  stats->textBlocks = static_cast<int>(texts.size());
  stats->textBytes = textBytes;
  // Scaled copies of a freed sprite, or of a size no longer drawn, go too (their source may be
  // freed below, so they are checked first).
  deadSprites.clear();
  for (const auto& [key, entry] : sprites)
    if (entry.sprite.expired()) deadSprites.push_back(entry.texture);
  for (auto it = scaled.begin(); it != scaled.end();) {
    if (frame - it->second.lastUsed > 300 || Contains(deadSprites, it->first.texture)) {
      ForgetTexture(it->second.texture);
      SDL_DestroyTexture(it->second.texture);
      it = scaled.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = sprites.begin(); it != sprites.end();) {
    if (it->second.sprite.expired()) {
      ForgetTexture(it->second.texture);
      SDL_DestroyTexture(it->second.texture);
      it = sprites.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {

int Area(const SDL_Rect& r) { return r.w * r.h; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

// Adds a changed part to the list, merged with any part it overlaps or nearly touches, and
// keeps the list to `most` parts by merging the pair whose union wastes least.
void AddDamage(std::vector<SDL_Rect>& parts, SDL_Rect r, std::size_t most) {
  if (r.w <= 0 || r.h <= 0) return;
  for (std::size_t i = 0; i < parts.size();) {
    const SDL_Rect u = Union(parts[i], r);
    if (Area(u) <= Area(parts[i]) + Area(r) + 64 * 64) {
      r = u;
      parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;
    } else {
      ++i;
    }
  }
  parts.push_back(r);
  while (parts.size() > most) {
    std::size_t bi = 0, bj = 1;
    long best = -1;
    for (std::size_t i = 0; i < parts.size(); ++i)
      for (std::size_t j = i + 1; j < parts.size(); ++j) {
        const long waste = long(Area(Union(parts[i], parts[j]))) - Area(parts[i]) - Area(parts[j]);
        if (best < 0 || waste < best) best = waste, bi = i, bj = j;
      }
    parts[bi] = Union(parts[bi], parts[bj]);
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(bj));
  }
}

}  // namespace

void Renderer::Draw(SDL_Renderer* sdl, int frameW, int frameH,
                    const std::vector<engine::GameObject*>& roots, double time) {
  Impl& m = *impl_;
  m.Begin(sdl, frameW, frameH, time, &stats_, &dropdowns_);
  m.Pass(roots, {0, 0, frameW, frameH});
  m.Finish();
  m.shownValid = false;  // what DrawChanges last listed is not what the target holds now
}

bool Renderer::DrawChanges(SDL_Renderer* sdl, int frameW, int frameH,
                           const std::vector<engine::GameObject*>& roots, double time) {
  Impl& m = *impl_;
  m.Begin(sdl, frameW, frameH, time, &stats_, &dropdowns_);
  m.ListItems(roots);
  const SDL_Rect frame{0, 0, frameW, frameH};
  m.damage.clear();
  if (!m.shownValid || m.shownW != frameW || m.shownH != frameH) {
    m.damage.push_back(frame);
  } else {
    // Item by item: where either frame's item differs, both places are drawn again. An item
    // added or gone shifts the ones after it, which only makes the parts larger.
    constexpr std::size_t kMostParts = 4;
    const std::size_t n = std::max(m.items.size(), m.shown.size());
    for (std::size_t i = 0; i < n; ++i) {
      const Impl::Item* now = i < m.items.size() ? &m.items[i] : nullptr;
      const Impl::Item* was = i < m.shown.size() ? &m.shown[i] : nullptr;
      if (now && was && now->hash == was->hash) continue;
      if (now) AddDamage(m.damage, now->area, kMostParts);
      if (was) AddDamage(m.damage, was->area, kMostParts);
    }
    int area = 0;
    for (const SDL_Rect& r : m.damage) area += Area(r);
    if (area > Area(frame) / 2) m.damage.assign(1, frame);
  }
  for (const SDL_Rect& part : m.damage) m.Pass(roots, part);
  m.Finish();
  m.shown.swap(m.items);
  m.shownValid = true;
  m.shownW = frameW;
  m.shownH = frameH;
  return !m.damage.empty();
}

void Renderer::ForgetShownFrame() { impl_->shownValid = false; }

void Renderer::RendererReplaced() {
  impl_->DropTextures(false);
  impl_->sdl = nullptr;
  impl_->shownValid = false;
}

}  // namespace shell
