/*
 * Wires an entry's button to one of the two static signals; both methods drop the earlier
 * listeners first, so the latest call decides which signal a tap raises.
 */
#include "messaging/noti_clicker.h"

namespace messaging {

void NotiClicker::Initialize(const std::string& content) {
  Ct = content;
  auto* b = button.get();
  if (!b) return;
  b->onClick.RemoveAllListeners();
  // The text is read at the tap, not copied now.
  b->onClick.AddListener(this, [this] {
    if (OnClicked.listenerCount() > 0) OnClicked.Invoke(Ct);
  });
}

void NotiClicker::ReadNoti(const std::string& content, std::int32_t notificationId) {
  Ct = content;
  id = notificationId;
  auto* b = button.get();
  if (!b) return;
  b->onClick.RemoveAllListeners();
  b->onClick.AddListener(this, [this] {
    if (OnClickedUnRead.listenerCount() > 0) OnClickedUnRead.Invoke(Ct, id);
  });
}

}  // namespace messaging
