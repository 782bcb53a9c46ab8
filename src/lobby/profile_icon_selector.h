#pragma once
// ProfileIconSelector: a local-only avatar chooser; the choice lives on the device alone
// ("UserProfileIcon"), never on the server.
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "session/services.h"

namespace lobby {

class ProfileIconSelector : public engine::Behaviour {
 public:
  template <class T>
  using Ref = engine::Weak<T>;

  static constexpr engine::Color kSelected{0, 0, 1, 1};
  static constexpr engine::Color kNormal{1, 1, 1, 1};

  session::Services services;
  std::vector<Ref<engine::Image>> iconImages;
  Ref<engine::Image> ProfileImage;
  Ref<engine::GameObject> SelectImagePanel;
  std::int32_t selectedIndex = -1;

  void OnIconClicked(int index);

 protected:
  void OnEnable() override;

 private:
  void Show(int index);
  bool shown_ = false;
};

}  // namespace lobby
