// The catalog's costs: a tile picture served from the cache (read, decode, sprite), the index
// written after a download, and the sandbox drawing its catalog pictures.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "lobby/image_cache.h"
#include "platform/image/image_codec.h"
#include "sandbox/catalog_routes.h"
#include "sandbox/pictures.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / "casino-bench-catalog";
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

void BM_CachedTilePicture(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  platform::Image picture{side, side, std::vector<std::uint8_t>(std::size_t(side) * side * 4)};
  for (std::size_t i = 0; i < picture.rgba.size(); ++i) picture.rgba[i] = std::uint8_t(i * 7);
  const fs::path path = lobby::CachedPicturePath(Folder(), "https://cdn.test/tile.png");
  lobby::WriteCachedPicture(path, picture);
  for (auto _ : state) {
    std::optional<platform::Image> read = lobby::ReadCachedPicture(path);
    benchmark::DoNotOptimize(lobby::PictureSprite(std::move(*read), "tile"));
  }
}
BENCHMARK(BM_CachedTilePicture)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_WriteIndex(benchmark::State& state) {
  lobby::UrlCache map;
  for (int i = 0; i < state.range(0); ++i) {
    const std::string key = "https://cdn.test/games/" + std::to_string(i) + ".png";
    map[key] = lobby::CachedPicturePath(Folder(), key).string();
  }
  for (auto _ : state) lobby::WriteImageCache(lobby::ImageCacheIndexPath(Folder()), map);
}
BENCHMARK(BM_WriteIndex)->Arg(150)->Unit(benchmark::kMicrosecond);

// Every picture of the catalog once, as the first client start of a sandbox asks for them.
void BM_SandboxDrawsCatalogPictures(benchmark::State& state) {
  const std::vector<std::string> paths = sandbox::CatalogPicturePaths();
  for (auto _ : state)
    for (const std::string& path : paths) benchmark::DoNotOptimize(sandbox::DrawPicture(path));
}
BENCHMARK(BM_SandboxDrawsCatalogPictures)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
