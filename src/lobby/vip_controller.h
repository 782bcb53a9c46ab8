#pragma once
// VipController: the VIP panel. It shows the progress the lobby stored at its last successful
// VIP fetch (so it works offline too) and asks the lobby to refresh the user record each time
// it opens.
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/ui.h"

namespace platform {
class SettingsStore;
}

namespace lobby {

class VipController : public engine::Behaviour {
 public:
  template <class T>
  using Ref = engine::Weak<T>;

  platform::SettingsStore* settings = nullptr;

  Ref<engine::GameObject> Vip0Object, Vip1to6;
  Ref<engine::Image> VipFrom, VipTo;
  Ref<engine::Text> RequirmentsToNextLevel;
  Ref<engine::Text> CurrentLevel, Vip1, Vip2, Vip3, Vip4, Vip5, Vip6;
  std::vector<engine::SpritePtr> VipIcons;

 protected:
  void Start() override;
  void OnEnable() override;
};

}  // namespace lobby
