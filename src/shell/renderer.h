#pragma once
// Draws the engine's UI state with an SDL_Renderer into the design-space frame:
//  - images: sprite or plain colour, tint and alpha, simple, sliced (nine-slice borders),
//    filled (progress bars), preserve-aspect; any scale and rotation (drawn as quads);
//  - texts: size, colour, style, the nine alignments, wrapping at the rect width, line spacing;
//    Burmese texts with the Zawgyi font, Latin with DejaVu; each laid-out line block is cached
//    as a texture, so a steady frame rasterises nothing (and allocates nothing); a label whose
//    text changes gives its old block back at once, and the cache keeps to a byte budget;
//  - input fields' caret (blinking in frame time); password masking is the field's own
//    displayText;
//  - sliders (track, fill, handle), toggles (box and check), dropdowns (arrow, and the open
//    option list drawn over everything);
//  - masks and scroll views clip their children to their rect;
//  - pressed and disabled tints on the image of a control;
//  - only active objects draw; children over parents, siblings in order;
//  - the opaque interior of a picture drawn 1:1 (every picture, on the software renderer,
//    which keeps scaled copies) is copied without blending, only its rim is blended.
//  - a target that keeps its frame (a window's) is brought up to date by drawing again only
//    the parts where something changed, clipped to them; a steady frame draws nothing.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

struct SDL_Renderer;

namespace engine {
class GameObject;
class Dropdown;
}  // namespace engine

namespace shell {

struct FontPaths {
  std::string latin, latinBold, zawgyi;  // empty: that face is missing (texts in it not drawn)
  std::string symbols;  // signs the Latin faces lack; empty: they show as the font's box
};
// Looks the faces up on this machine and logs each one that is missing.
FontPaths FindInterfaceFonts();

struct RenderStats {
  int quads = 0;            // image and decoration quads drawn
  int texts = 0;            // text blocks drawn
  int textsRasterised = 0;  // text blocks laid out and uploaded this frame (cache misses)
  int texturesUploaded = 0; // sprite textures uploaded this frame
  // Frame pixels drawn with blending this frame (upright copies, fills), and without; a part
  // drawn again counts its draws whole, as if unclipped.
  double blendedPixels = 0;
  double opaquePixels = 0;
  int textBlocks = 0;       // laid-out text blocks held after this frame
  std::size_t textBytes = 0;  // their texture memory
  int partsDrawn = 0;         // the frame's parts drawn (DrawChanges: 0 when none changed)
  double pixelsRedrawn = 0;   // and their area
};

// Where an open dropdown's option list lies, so input can map a tap onto an option.
struct DropdownList {
  engine::Dropdown* dropdown = nullptr;
  engine::Rect frameRect;  // the whole list, frame pixels
  float rowHeight = 0;
};

// The option list of an open dropdown: below its rect, or above when it would leave the frame.
DropdownList DropdownListGeometry(engine::Dropdown& dropdown, int frameW, int frameH);

class Renderer {
 public:
  // Laid-out texts keep at most this much texture memory between frames, the least recently
  // drawn going first (a screen's own labels take one to three MB); what one frame draws stays.
  static constexpr std::size_t kTextCacheBytes = 8u << 20;

  explicit Renderer(FontPaths fonts);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the roots in order (the active scene's, then the persistent ones) onto the current
  // render target of `sdl`, a frame of frameW x frameH pixels, cleared to black first (but not
  // where the first thing drawn covers it opaquely, so the target need not be cleared before). A different SDL_Renderer than
  // the last frame's drops every cached texture first.
  void Draw(SDL_Renderer* sdl, int frameW, int frameH,
            const std::vector<engine::GameObject*>& roots, double time);

  // Brings a target that holds the frame this renderer drew last with DrawChanges (a window's
  // frame texture) up to date, drawing again only the parts where something differs (a
  // moving strip, a changed label, a blinking caret); all of it the first time, after Draw,
  // or after ForgetShownFrame. False: nothing differed, nothing was drawn.
  bool DrawChanges(SDL_Renderer* sdl, int frameW, int frameH,
                   const std::vector<engine::GameObject*>& roots, double time);
  // The target no longer holds that frame (a new one was made): the next DrawChanges draws
  // all of it.
  void ForgetShownFrame();

  // The SDL renderer was destroyed (its textures with it): forget every cached texture before
  // the next Draw, even if a new renderer happens to get the old one's address.
  void RendererReplaced();

  const RenderStats& stats() const { return stats_; }
  const std::vector<DropdownList>& openDropdowns() const { return dropdowns_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
  std::vector<DropdownList> dropdowns_;
};

}  // namespace shell
