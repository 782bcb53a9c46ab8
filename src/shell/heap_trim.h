#pragma once
// Loading a scene allocates and frees a great deal at once (generated art, decoded pictures,
// laid-out texts, the old scene's objects); the C heap keeps what was freed as its own, tens
// of MB on a window's lobby. A trim some seconds after each load (once the old screen's textures
// have aged out of the renderer and the new one's pictures have come in) and then now and again
// gives those pages back to the system.
#include <functional>
#include <optional>

namespace shell {

class HeapTrim {
 public:
  static constexpr double kAfterLoad = 8;  // seconds after a scene load
  static constexpr double kEvery = 30;     // and from then on, seconds between trims

  // `trim` gives the free pages back (malloc_trim; a test counts the calls instead).
  explicit HeapTrim(std::function<void()> trim = Release) : trim_(std::move(trim)) {}

  // A scene was loaded at `now` (seconds on any steady clock).
  void SceneLoaded(double now) { due_ = now + kAfterLoad; }
  // Once a frame; trims when one is due. True when it did.
  bool Frame(double now);

  static void Release();
  // Once, before anything else allocates: blocks of 256 KB and more (frames, laid-out texts,
  // decoded pictures) are mapped and unmapped on their own instead of glibc raising that
  // threshold after the first such block is freed and keeping later ones in the heap, where a
  // count-up's churn would hold their pages until the next trim.
  static void Configure();

 private:
  std::function<void()> trim_;
  std::optional<double> due_;
};

}  // namespace shell
