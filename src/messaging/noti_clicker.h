#pragma once
// NotiClicker: the tap of one notification entry. A read entry raises OnClicked with its text;
// an unread one raises OnClickedUnRead with its text and id, so the detail pop-up can also mark
// it read.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/signal.h"
#include "engine/ui.h"

namespace messaging {

class NotiClicker : public engine::Behaviour {
 public:
  static inline engine::Signal<const std::string&> OnClicked;
  static inline engine::Signal<const std::string&, std::int32_t> OnClickedUnRead;

  engine::Weak<engine::Button> button;
  std::string Ct;
  std::int32_t id = 0;

  void Initialize(const std::string& content);
  void ReadNoti(const std::string& content, std::int32_t notificationId);
};

}  // namespace messaging
