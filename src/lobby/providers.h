#pragma once
// Providers: the lobby panel that lists the operator's products (live casino providers) with
// their logos. It rebuilds its list each time it opens; logos are cached like tile pictures,
// keyed by product name, in its own copy of the cache index.
#include <filesystem>
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "lobby/image_cache.h"
#include "session/services.h"

namespace lobby {

class Providers : public engine::Behaviour {
 public:
  session::Services services;
  engine::Weak<engine::GameObject> loadingPanel;
  engine::Weak<engine::GameObject> listContainer;
  engine::Weak<engine::GameObject> itemTemplate;
  engine::Weak<engine::GameObject> errorPanel;
  engine::Weak<engine::Text> errorText;

  std::filesystem::path cacheFilePath;
  UrlCache imageCache;  // product name -> logo address

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  engine::Routine Rebuild();
  engine::Routine LoadLogo(std::string name, std::string address,
                           engine::Weak<engine::Image> image);
  void ShowError(const std::string& message);
};

}  // namespace lobby
