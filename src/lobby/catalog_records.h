#pragma once
// Records of the catalog's products endpoints and of the picture cache's index file. The games
// list records live with the other lobby records. Members are named as the JSON keys.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lobby/api_res.h"
#include "platform/json/json_record.h"

namespace lobby {

// The providers panel reads `id` as text, the provider bar as an integer; operators send either
// form, so both readers take both.
struct ProductDataContent {
  platform::IntOrString id;
  std::string provider;
  std::string currency;
  std::optional<std::int64_t> providerId;
  std::int32_t productCode = 0;
  std::string gameType;
  platform::JsonValue gameName;
  std::string productName;
  std::string status;
  std::string imageUrl;
  std::string gameTypeId;
};
CASINO_JSON_RECORD(ProductDataContent, id, provider, currency, providerId, productCode, gameType,
                   gameName, productName, status, imageUrl, gameTypeId)

struct ProductData {
  std::vector<ProductDataContent> content;
  std::int32_t page = 0;
  std::int32_t size = 0;
  std::int64_t totalElements = 0;
};
CASINO_JSON_RECORD(ProductData, content, page, size, totalElements)

using ProductRes = ApiRes<ProductData>;
CASINO_JSON_RECORD(ProductRes, timestamp, errorCode, data, message)

struct SlotGameContent {
  platform::IntOrString id;
  std::string provider;
  std::string currency;
  std::optional<std::int64_t> providerId;
  std::int32_t productCode = 0;
  std::string gameType;
  platform::JsonValue gameName;
  std::string productName;
  std::string status;
};
CASINO_JSON_RECORD(SlotGameContent, id, provider, currency, providerId, productCode, gameType,
                   gameName, productName, status)

struct SlotGameData {
  std::vector<SlotGameContent> content;
  std::int32_t page = 0;
  std::int32_t size = 0;
  std::int64_t totalElements = 0;
};
CASINO_JSON_RECORD(SlotGameData, content, page, size, totalElements)

using SlotGameRes = ApiRes<SlotGameData>;
CASINO_JSON_RECORD(SlotGameRes, timestamp, errorCode, data, message)

// The index file "imageCache.json": tile picture address -> local file, and product name ->
// logo address. The providers panel keeps its own copy under the twin name.
struct ImageCacheData {
  std::map<std::string, std::string> urlCache;
};
CASINO_JSON_RECORD(ImageCacheData, urlCache)

struct ImageCacheDatas {
  std::map<std::string, std::string> urlCache;
};
CASINO_JSON_RECORD(ImageCacheDatas, urlCache)

}  // namespace lobby
