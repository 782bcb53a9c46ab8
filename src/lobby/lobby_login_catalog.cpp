// Login, the catalog's concern: building the games lists' tiles and the queued picture loader
// with its cache on local storage.
#include <chrono>
#include <stdexcept>

#include "engine/application.h"
#include "engine/log.h"
#include "lobby/catalog_rules.h"
#include "lobby/clicker.h"
#include "lobby/element_setters.h"
#include "lobby/jackpot_counter.h"
#include "lobby/lobby_login.h"
#include "lobby/lobby_records.h"
#include "platform/http/texture_download.h"
#include "session/rest_call.h"

namespace lobby {
namespace {

constexpr auto kPictureTimeout = std::chrono::seconds(10);
// This counts tries, not retries: with 2, a failed first download is followed by one wait of 0.5 s
// and one last try, after which PictureLoader gives up without waiting again.
constexpr int kPictureAttempts = 2;
constexpr float kPictureRetryWait = 0.5f;

engine::Image* OwnImage(engine::GameObject* object) {
  return object ? object->GetComponent<engine::Image>() : nullptr;
}

}  // namespace

// Has to run before the first picture is queued. PictureLoader takes the cache folder from the
// parent of cacheFilePath and looks keys up in imageCache, and both are set here.
void Login::OpenImageCache() {
  std::filesystem::path folder(engine::Application::persistentDataPath());
  cacheFilePath = ImageCacheIndexPath(folder);
  imageCache = ReadImageCache(cacheFilePath);
}

// ---- games lists ----

engine::Routine Login::GetGames(std::string gameType, Object container) {
  if (!services.http) {
    engine::Log::Error("Login has no HTTP client");
    co_return;
  }
  session::RestCall call;
  // Asks once for page 0 with a size of 150; no further page is requested here.
  call.path = "api/v1/user/operators/games?size=150&page=0&gameTypeId=&gameType=" + gameType;
  call.failureLogPrefix = "Game load failed: ";
  session::RestReactions on;
  on.onSuccess = [this, container](const std::string& text) {
    // A list that does not read leaves the container as it is.
    try {
      GetSlotGameRes res = platform::FromJson<GetSlotGameRes>(text);
      if (!res.data) throw std::runtime_error("the answer has no data");
      // The handle is resolved when the answer arrives, not when the request starts, because the
      // container may have been destroyed in between.
      engine::GameObject* target = container.get();
      if (!target) {
        engine::Log::Error("Games list has no container to fill");
        return;
      }
      // The whole answer is parsed before the first tile is built, so an unreadable one adds
      // nothing. Tiles are added to what the container already holds; nothing is cleared here.
      for (const GetSlotContent& entry : res.data->content) BuildGameTile(entry, target);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("Parse error: ") + e.what());
    }
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(on));
}

engine::GameObject* Login::BuildGameTile(const GetSlotContent& entry,
                                         engine::GameObject* container) {
  const bool jackpot = IsJackpotTile(entry);
  // SlotItems[0] is the plain template and SlotItems[1] the jackpot one. A missing template
  // returns null, which GetGames ignores, so only the entries that need that template are left
  // out.
  const std::size_t which = jackpot ? 1 : 0;
  engine::GameObject* tmpl = which < SlotItems.size() ? SlotItems[which].get() : nullptr;
  if (!tmpl) {
    engine::Log::Error("No tile template " + std::to_string(which) + " for " + entry.gameCode);
    return nullptr;
  }
  engine::GameObject* tile = engine::Instantiate(*tmpl, container);
  tile->SetActive(true);

  auto* clicker = tile->AddComponent<Clicker>();
  clicker->button = tile->GetComponentInChildren<engine::Button>(true);
  clicker->gameCode = entry.gameCode;
  clicker->gameType = entry.gameType;
  clicker->productCode = entry.productCode;
  clicker->provider = entry.gameProvider;
  clicker->roomChance = RoomChanceOf(entry);
  // The address doubles as the cache key. The clicker goes along so that PictureLoader can hand it
  // the same sprite; the jackpot parts below pass nullptr because only the tile's main picture
  // belongs to the press.
  LoadImage(entry.imageUrl, OwnImage(tile), entry.imageUrl, clicker);
  if (!jackpot) return tile;

  engine::GameObject* big = FindDescendant(tile, "big");
  engine::GameObject* small = FindDescendant(tile, "small");
  engine::GameObject* logo = FindDescendant(tile, "jackpot");
  // Pointers to the entry's strings are enough here, since the loop ends before the entry can go
  // away and LoadImage takes its own copies.
  const std::pair<engine::GameObject*, const std::string*> parts[] = {
      {big, &entry.jackpotBarBigImageUrl},
      {small, &entry.jackpotBarSmallImageUrl},
      {logo, &entry.jackpotLogoImageUrl}};
  for (const auto& [part, address] : parts) {
    if (part && !address->empty()) LoadImage(*address, OwnImage(part), *address, nullptr);
  }

  const float step = CounterStepOf(entry);
  // The test is for the presence of the amount, not its value, so an amount of 0 still gets a
  // counter.
  if (engine::GameObject* text = FindDescendant(small, "smallText");
      text && entry.jackpotBarSmallTextAmount) {
    if (auto* label = text->GetComponent<engine::Text>()) {
      text->AddComponent<JackpotCounter>()->Initialize(label, *entry.jackpotBarSmallTextAmount,
                                                       step);
    }
  }
  if (engine::GameObject* text = FindDescendant(big, "bigText");
      text && entry.jackpotBarBigTextAmount) {
    if (auto* label = text->GetComponent<engine::Text>()) {
      // The big counter runs twice as fast.
      text->AddComponent<JackpotCounter>()->Initialize(label, *entry.jackpotBarBigTextAmount,
                                                       step / 2);
    }
  }
  return tile;
}

// ---- picture loader ----

void Login::LoadImage(std::string address, Ref<engine::Image> image, std::string key,
                      Ref<Clicker> tilePress) {
  // PictureLoader takes its parameters by value, so the coroutine frame owns them and a load that
  // waits in the queue does not depend on the caller's entry.
  EnqueueImageDownload(
      PictureLoader(std::move(address), std::move(image), std::move(key), std::move(tilePress)));
}

void Login::EnqueueImageDownload(engine::Routine task) {
  imageDownloadQueue.items.push_back(std::move(task));
  StartQueuedDownloads();
}

// Fills the free places in the order the loads were queued. It runs after each enqueue and after
// each finished load, so the queue keeps moving without a polling step.
void Login::StartQueuedDownloads() {
  // A loader that ends at once (a cached picture) frees its place inside this loop; the loop,
  // not a nested call, starts the next one.
  if (startingDownloads_) return;
  startingDownloads_ = true;
  while (activeDownloads < maxConcurrentDownloads && !imageDownloadQueue.items.empty()) {
    engine::Routine task = std::move(imageDownloadQueue.items.front());
    imageDownloadQueue.items.pop_front();
    // Counted before the start, because a load that ends at once runs the decrement in
    // RunQueuedDownload before StartRoutine returns.
    ++activeDownloads;
    // An invalid handle is taken to mean that the wrapper will not do its own decrement, so the
    // place is given back here.
    if (!StartRoutine(RunQueuedDownload(std::move(task))).valid()) --activeDownloads;
  }
  startingDownloads_ = false;
}

engine::Routine Login::RunQueuedDownload(engine::Routine task) {
  co_await task;
  // The place is released here and not in PictureLoader, so its early exits need no bookkeeping.
  // The decrement must come first, or the loop would still count this load as active.
  --activeDownloads;
  StartQueuedDownloads();
}

engine::Routine Login::PictureLoader(std::string address, Ref<engine::Image> image, std::string key,
                                     Ref<Clicker> tilePress) {
  if (address.empty() || !image || !IsWebPictureAddress(address)) co_return;
  const std::filesystem::path local = CachedPicturePath(cacheFilePath.parent_path(), key);

  std::optional<platform::Image> picture;
  // The file is read only if the index knows the key. If the read yields no picture, the code
  // falls through to a download, which writes the file and its entry again.
  if (imageCache.contains(key)) picture = ReadCachedPicture(local);
  if (!picture) {
    if (!services.http) {
      engine::Log::Error("Login has no HTTP client");
      co_return;
    }
    for (int attempt = 1; attempt <= kPictureAttempts; ++attempt) {
      platform::TextureResponse answer =
          co_await platform::DownloadTexture(*services.http, address, kPictureTimeout);
      if (answer.ok()) {
        picture = std::move(answer.image);
        break;
      }
      if (attempt < kPictureAttempts) {
        engine::Log::Warning("Retrying image: " + address);
        co_await engine::WaitForSeconds(kPictureRetryWait);
      }
    }
    if (!picture) {
      engine::Log::Error("Image download failed: " + address);
      co_return;
    }
    // The index is changed only after the picture file was written, so it gains no entry for a
    // failed write. Such a failure does not stop the picture from being shown.
    if (WriteCachedPicture(local, *picture)) {
      imageCache[key] = local.string();
      WriteImageCache(cacheFilePath, imageCache);
    }
  }
  // Resolved again because the element may have gone during the download. The picture is cached by
  // then, so the next request for this key can still use it.
  engine::Image* element = image.get();
  if (!element) co_return;
  engine::SpritePtr sprite = PictureSprite(std::move(*picture), key);
  element->sprite = sprite;
  if (Clicker* clicker = tilePress.get()) clicker->productSprite = sprite;
}

}  // namespace lobby
