#pragma once
// The picture cache on local storage: the index file "imageCache.json" in the persistent-data
// folder and the cached pictures beside it, each named by the MD5 of its key and always PNG.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/sprite.h"
#include "platform/image/image_codec.h"

namespace lobby {

using UrlCache = std::map<std::string, std::string>;

inline constexpr std::string_view kImageCacheFileName = "imageCache.json";

// "<32 upper-case hex digits of MD5(key)>.png".
std::string CacheFileName(std::string_view key);

// The index file and a cached picture's path in `folder` (the persistent-data folder).
std::filesystem::path ImageCacheIndexPath(const std::filesystem::path& folder);
std::filesystem::path CachedPicturePath(const std::filesystem::path& folder, std::string_view key);

// The index's map; a missing file is an empty map, and so is an unreadable one (logged).
UrlCache ReadImageCache(const std::filesystem::path& indexPath);

// Writes the whole map as indented JSON, atomically. Failures are logged and returned.
bool WriteImageCache(const std::filesystem::path& indexPath, const UrlCache& map);

// Writes the picture as PNG at `path`, atomically, whatever format it arrived in.
bool WriteCachedPicture(const std::filesystem::path& path, const platform::Image& picture);

// Reads and decodes a cached picture; empty (logged) when it is missing or does not decode.
std::optional<platform::Image> ReadCachedPicture(const std::filesystem::path& path);

// A sprite of the whole picture (pivot at its centre), named `name`.
engine::SpritePtr PictureSprite(platform::Image picture, std::string name);

}  // namespace lobby
