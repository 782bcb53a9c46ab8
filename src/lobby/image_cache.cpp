/*
 * Stores pictures on disk and reads them back, next to a JSON index of string pairs. Keys are
 * hashed into file names, so a key with slashes or of great length still gives a short, valid
 * name. File and codec failures come back as an empty result or false.
 */
#include "lobby/image_cache.h"

#include "engine/log.h"
#include "lobby/catalog_records.h"
#include "platform/files/atomic_file.h"
#include "platform/md5/md5.h"

namespace lobby {

std::string CacheFileName(std::string_view key) {
  return platform::Md5Hex(key) + ".png";
}

std::filesystem::path ImageCacheIndexPath(const std::filesystem::path& folder) {
  return folder / kImageCacheFileName;
}

std::filesystem::path CachedPicturePath(const std::filesystem::path& folder, std::string_view key) {
  return folder / CacheFileName(key);
}

UrlCache ReadImageCache(const std::filesystem::path& indexPath) {
  platform::FileReadResult read = platform::ReadWholeFile(indexPath);
  // The first run has no index yet, so a missing file is ordinary and gets no warning.
  if (read.status == platform::FileReadResult::Status::Missing) return {};
  if (read.status != platform::FileReadResult::Status::Ok) {
    engine::Log::Warning("Image cache index unreadable, starting empty: " + read.error);
    return {};
  }
  try {
    // Malformed JSON or a record that does not match throws here; the catch turns it into an empty
    // map.
    return platform::FromJson<ImageCacheData>(read.contents).urlCache;
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("Image cache index unreadable, starting empty: ") + e.what());
    return {};
  }
}

bool WriteImageCache(const std::filesystem::path& indexPath, const UrlCache& map) {
  platform::JsonValue json = platform::JsonValue::object();
  // Created before the loop so that an empty map still writes "urlCache" as an object instead of
  // leaving it out.
  json["urlCache"] = platform::JsonValue::object();
  for (const auto& [key, value] : map) json["urlCache"][key] = value;
  platform::FileWriteResult written = platform::WriteFileAtomically(indexPath, json.dump(4), 0644);
  if (!written) engine::Log::Error("Image cache index not written: " + written.error);
  return written.ok;
}

bool WriteCachedPicture(const std::filesystem::path& path, const platform::Image& picture) {
  platform::PngResult png = platform::EncodePng(picture);
  if (!png) {
    engine::Log::Error("Picture not cached, PNG encoding failed: " + png.error);
    return false;
  }
  const std::vector<std::uint8_t>& bytes = *png.png;
  platform::FileWriteResult written = platform::WriteFileAtomically(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0644);
  if (!written) engine::Log::Error("Picture not cached at " + path.string() + ": " + written.error);
  return written.ok;
}

std::optional<platform::Image> ReadCachedPicture(const std::filesystem::path& path) {
  platform::FileReadResult read = platform::ReadWholeFile(path);
  // A missing or unreadable file returns without a log line here; only a decoding failure is
  // warned about.
  if (read.status != platform::FileReadResult::Status::Ok) return std::nullopt;
  platform::ImageResult decoded = platform::DecodeImage(std::string_view(read.contents));
  if (!decoded) {
    engine::Log::Warning("Cached picture " + path.string() + " does not decode: " + decoded.error);
    return std::nullopt;
  }
  return std::move(decoded.image);
}

engine::SpritePtr PictureSprite(platform::Image picture, std::string name) {
  // Only the pixel buffer is moved out of the picture, so width and height stay readable whatever
  // order the arguments are evaluated in.
  return engine::Sprite::Create(std::move(name), picture.width, picture.height,
                                std::move(picture.rgba));
}

}  // namespace lobby
