#pragma once
// The catalog's pictures, drawn by code (each the first time it is asked for) and served over
// plain HTTP at the addresses the games and products lists name. Every request is counted per path,
// so tests can tell a client's picture cache hits from fresh downloads.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

struct Picture {
  std::string contentType;  // "image/png" or "image/jpeg"
  std::string bytes;
};

// The picture at a catalog path, drawn from the path alone (the same path, the same pixels).
Picture DrawPicture(std::string_view path);

class PictureStore {
 public:
  // The pictures of `paths` (".png" and ".jpg" are encoded as their name says).
  explicit PictureStore(const std::vector<std::string>& paths);

  // The picture at `path`, counted; nullopt (still counted) for a path it does not hold.
  std::optional<Picture> Serve(std::string_view path);
  // Requests per path since the server started.
  std::map<std::string, int> RequestCounts();

 private:
  std::mutex mutex_;
  std::map<std::string, std::optional<Picture>, std::less<>> pictures_;
  std::map<std::string, int> counts_;
};

}  // namespace sandbox
