// The notification list: the load from the server and live notifications on top.
#include "burmese/display.h"
#include "engine/log.h"
#include "lobby/element_setters.h"
#include "messaging/messaging_dates.h"
#include "messaging/noti_clicker.h"
#include "messaging/stomp_web_socket_client.h"
#include "platform/json/json_record.h"
#include "session/rest_call.h"

namespace messaging {

using engine::GameObject;
using engine::Log;

namespace {

// Only page 0 with size 15 is requested, so a reload shows just what the server returns for that
// page.
constexpr const char* kNotificationListPath = "api/v1/user/notifications?page=0&size=15";

// The heading and date of an entry, and its tap handler on "Read".
NotiClicker* FillEntry(GameObject* entry, const std::string& notificationType,
                       const std::string& updatedAt) {
  // Each child and component is checked on its own, so an entry without a heading or date still
  // gets its other parts.
  if (GameObject* type = entry->Find("NotiType")) {
    if (auto* t = type->GetComponent<engine::Text>()) {
      t->text = burmese::Display(notificationType);
      t->isBurmese = true;
    }
  }
  const std::string date = ShortDate(updatedAt);
  if (GameObject* when = entry->Find("Date")) {
    if (auto* t = when->GetComponent<engine::Text>()) t->text = date;
  }
  GameObject* read = entry->Find("Read");
  if (!read) return nullptr;
  auto* clicker = read->GetComponent<NotiClicker>();
  // An existing handler is reused, so filling an entry leaves no second NotiClicker on "Read".
  // Without that child the result is null, and callers then skip the handler setup.
  if (!clicker) clicker = read->AddComponent<NotiClicker>();
  clicker->button = read->GetComponent<engine::Button>();
  return clicker;
}

}  // namespace

// The reactions capture a bare this, so the client must still exist whenever SendRest calls them.
// Without an HTTP service the routine ends before the overlay or the list is touched.
engine::Routine StompWebSocketClient::UserNotification() {
  if (!services.http) co_return;
  session::RestCall call;
  call.path = kNotificationListPath;
  call.sendLogPrefix = {};
  call.failureLogPrefix = "Account generate failed: ";
  session::RestReactions reactions;
  reactions.showOverlay = [this] { lobby::SetActive(LoadingScreen, true); };
  reactions.hideOverlay = [this](session::RestOutcome) { lobby::SetActive(LoadingScreen, false); };
  reactions.onSuccess = [this](const std::string& text) {
    const NotiRes res = platform::FromJson<NotiRes>(text);
    GameObject* parent = notificationParent.get();
    if (!parent) return;
    // Snapshot first: destroying while walking the child list would skip entries.
    std::vector<GameObject*> old;
    for (const auto& child : parent->children()) old.push_back(child.get());
    for (GameObject* child : old) engine::Destroy(child);
    // The old entries have been handed to Destroy by now, so a reply without data leaves the list
    // empty.
    if (!res.data) return;
    for (const NotiContent& n : res.data->content) {
      GameObject* entry =
          NewEntry(n.read ? ReadNotifications : UnReadNotifications, notificationParent, false);
      if (!entry) continue;
      NotiClicker* clicker = FillEntry(entry, n.notificationType, n.updatedAt);
      if (!clicker) continue;
      // An unread entry also passes its id, through ReadNoti; a read one needs only its content.
      if (n.read)
        clicker->Initialize(n.content);
      else
        clicker->ReadNoti(n.content, n.id);
    }
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(reactions));
}

// Adds one unread entry and leaves the existing ones in place. The next load clears it along with
// the list's other children.
void StompWebSocketClient::HandleNotification(const NotiMessage& message) {
  Log::Info("New Notification: " + message.title);
  GameObject* entry = NewEntry(UnReadNotifications, notificationParent, true);
  if (!entry) return;
  if (NotiClicker* clicker = FillEntry(entry, message.notificationType, message.updatedAt)) {
    clicker->ReadNoti(message.content, message.id);
  }
}

}  // namespace messaging
