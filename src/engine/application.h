#pragma once
// Application: data folders, reachability, address opener, clipboard and quit, behind a
// swappable backend (in memory by default; the shell installs the desktop one).
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

class ApplicationBackend {
 public:
  virtual ~ApplicationBackend() = default;
  // False when nothing could open the address (no program handles its scheme).
  virtual bool OpenURL(const std::string& url) = 0;
  virtual std::string GetClipboard() = 0;
  virtual void SetClipboard(const std::string& text) = 0;
  virtual NetworkReachability Reachability() = 0;
  virtual void Quit() = 0;
};

// Records what the code asked for; tests read it back.
class InMemoryApplicationBackend : public ApplicationBackend {
 public:
  // Addresses whose scheme (the text before the first ':') is listed fail to open, as on a
  // device without the app; they go to refusedUrls instead of openedUrls.
  bool OpenURL(const std::string& url) override {
    const std::string scheme = url.substr(0, url.find(':'));
    for (const std::string& refused : refusedSchemes) {
      if (scheme == refused) {
        refusedUrls.push_back(url);
        return false;
      }
    }
    openedUrls.push_back(url);
    return true;
  }
  std::string GetClipboard() override { return clipboard; }
  void SetClipboard(const std::string& text) override { clipboard = text; }
  NetworkReachability Reachability() override { return reachability; }
  void Quit() override { quitRequested = true; }

  std::vector<std::string> openedUrls;
  std::vector<std::string> refusedSchemes;
  std::vector<std::string> refusedUrls;
  std::string clipboard;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  bool quitRequested = false;
};

class Application {
 public:
  // Defaults: $XDG_DATA_HOME/casino (or ~/.local/share/casino) and $XDG_CACHE_HOME/casino
  // (or ~/.cache/casino). Nothing is created until someone writes there.
  static const std::string& persistentDataPath();
  static const std::string& temporaryCachePath();
  static void SetPersistentDataPath(std::string path);
  static void SetTemporaryCachePath(std::string path);

  static NetworkReachability internetReachability();
  // False when the address could not be opened.
  static bool OpenURL(const std::string& url);
  static std::string clipboard();
  static void SetClipboard(const std::string& text);
  static void Quit();
  static bool quitRequested();

  static ApplicationBackend& backend();
  static void SetBackend(std::unique_ptr<ApplicationBackend> backend);
};

}  // namespace engine
