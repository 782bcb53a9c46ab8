#include "lobby/providers.h"

#include <stdexcept>

#include "engine/application.h"
#include "engine/log.h"
#include "lobby/catalog_records.h"
#include "lobby/element_setters.h"
#include "platform/http/texture_download.h"
#include "session/global_value_manager.h"
#include "session/rest_call.h"

namespace lobby {
namespace {

constexpr const char* kProductsPath =
    "api/v1/user/operators/products?page=0&gameTypeId=&productName=";

}  // namespace

void Providers::Awake() {
  cacheFilePath = ImageCacheIndexPath(engine::Application::persistentDataPath());
  imageCache = ReadImageCache(cacheFilePath);
}

void Providers::OnEnable() {
  SetActive(loadingPanel, true);
  if (engine::GameObject* list = listContainer.get()) {
    for (const auto& child : list->children()) child->SetActive(false);
  }
  StartRoutine(Rebuild());
}

void Providers::ShowError(const std::string& message) {
  SetActive(loadingPanel, false);
  SetActive(errorPanel, true);
  SetText(errorText, message);
}

engine::Routine Providers::Rebuild() {
  if (!services.http) {
    engine::Log::Error("Providers has no HTTP client");
    co_return;
  }
  session::RestCall call;
  call.path = kProductsPath;
  call.contentType = false;
  call.failureLogPrefix = "";
  session::RestReactions on;
  on.onSuccess = [this](const std::string& text) {
    ProductRes res;
    try {
      res = platform::FromJson<ProductRes>(text);
      if (!res.data) throw std::runtime_error("the answer has no data");
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("Failed to parse response: ") + e.what());
      ShowError(e.what());
      return;
    }
    engine::GameObject* list = listContainer.get();
    engine::GameObject* tmpl = itemTemplate.get();
    for (const ProductDataContent& product : res.data->content) {
      if (!list || !tmpl) break;
      engine::GameObject* tile = engine::Instantiate(*tmpl, list);
      tile->SetActive(true);
      if (auto* caption = tile->GetComponentInChildren<engine::Text>(true))
        caption->text = product.productName;
      auto* logo = tile->GetComponentInChildren<engine::Image>(true);
      // Each logo loads on its own, outside the tile queue.
      StartRoutine(LoadLogo(product.productName,
                            session::GlobalValueManager::ImageUrl + product.imageUrl, logo));
    }
    engine::Log::Info("Loaded " + std::to_string(res.data->size) + " providers for");
    SetActive(loadingPanel, false);
  };
  // The shared steps log the status code; the panel shows it.
  on.onFailure = [this](const platform::HttpResponse& response) {
    ShowError(std::to_string(response.statusCode));
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(on));
}

engine::Routine Providers::LoadLogo(std::string name, std::string address,
                                    engine::Weak<engine::Image> image) {
  if (address.empty()) {
    engine::Log::Warning("Empty image URL for " + name);
    co_return;
  }
  const std::filesystem::path local = CachedPicturePath(cacheFilePath.parent_path(), name);
  std::optional<platform::Image> picture;
  auto known = imageCache.find(name);
  if (known != imageCache.end() && known->second == address) {
    picture = ReadCachedPicture(local);
    if (picture) engine::Log::Info("Loaded cached image for " + name);
  }
  if (!picture) {
    platform::HttpRequest request;  // logos have no time limit of their own
    request.url = address;
    platform::TextureResponse answer =
        co_await platform::TextureDownload(services.http->Send(std::move(request)));
    if (!answer.ok()) {
      engine::Log::Error("Failed to download image for " + name + ": " + answer.http.error);
      co_return;
    }
    picture = std::move(answer.image);
    if (WriteCachedPicture(local, *picture)) {
      imageCache[name] = address;
      WriteImageCache(cacheFilePath, imageCache);
    }
    engine::Log::Info("Downloaded & cached new image for " + name);
  }
  if (engine::Image* element = image.get())
    element->sprite = PictureSprite(std::move(*picture), name);
}

}  // namespace lobby
