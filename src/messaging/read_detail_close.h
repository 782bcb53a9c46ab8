#pragma once
// ReadDetailClose: the notification detail pop-up. It opens on a tapped entry with the entry's
// full text; for an unread entry it also marks the notification read at the server and, once
// that succeeded, reloads the list so the entry comes back as read.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/signal.h"
#include "engine/ui.h"
#include "session/services.h"
#include "widgets/popup_animation.h"

namespace messaging {

class ReadDetailClose : public engine::Behaviour {
 public:
  template <class T>
  using Ref = engine::Weak<T>;

  session::Services services;
  Ref<engine::GameObject> ReadDetailObject, ReadDetailPanel;
  Ref<engine::Text> ContentText;
  Ref<engine::GameObject> LoadingScreen;
  float animationDuration = 0.3f;

  void VipLevelCloseePopup();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Open(const std::string& content);
  engine::Routine MarkRead(std::int32_t id);

  engine::ListenerId clicked_ = 0, clickedUnread_ = 0;
  widgets::PopUpAnimations animations_;
};

}  // namespace messaging
