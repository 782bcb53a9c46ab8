/*
 * Drives one pop-up from the two static tap signals of NotiClicker while this component is
 * enabled. Both kinds of tap go through Open; an unread one also starts MarkRead, which posts to
 * the server and, on success, starts the list reload of the STOMP client. The text is shown
 * without waiting for that request.
 */
#include "messaging/read_detail_close.h"

#include "burmese/display.h"
#include "engine/log.h"
#include "lobby/element_setters.h"
#include "messaging/noti_clicker.h"
#include "messaging/stomp_web_socket_client.h"
#include "session/rest_call.h"

namespace messaging {

using engine::Log;

void ReadDetailClose::OnEnable() {
  clicked_ = NotiClicker::OnClicked.AddListener(this, [this](const std::string& content) {
    Open(content);
    Log::Info("Content " + content);
  });
  clickedUnread_ = NotiClicker::OnClickedUnRead.AddListener(
      this, [this](const std::string& content, std::int32_t id) {
        Open(content);
        StartRoutine(MarkRead(id));
      });
}

// The signals are static and outlive this object, so the listeners that OnEnable added, which
// capture this, have to be taken out here by their stored ids.
void ReadDetailClose::OnDisable() {
  NotiClicker::OnClicked.RemoveListener(clicked_);
  NotiClicker::OnClickedUnRead.RemoveListener(clickedUnread_);
  clicked_ = clickedUnread_ = 0;
}

void ReadDetailClose::Open(const std::string& content) {
  // Starting from 0 makes the window grow from nothing even when a tap arrives while it is already
  // open.
  widgets::SetPopUpScale(ReadDetailObject, 0);
  animations_.Run(
      *this, ReadDetailObject.get(),
      widgets::OpenPopUpAnimation(ReadDetailObject, ReadDetailPanel, animationDuration));
  lobby::SetBurmese(ContentText, content);
}

void ReadDetailClose::VipLevelCloseePopup() {
  animations_.Run(
      *this, ReadDetailObject.get(),
      widgets::ClosePopUpAnimation(ReadDetailObject, ReadDetailPanel, animationDuration));
}

engine::Routine ReadDetailClose::MarkRead(std::int32_t id) {
  if (!services.http) co_return;
  session::RestCall call;
  call.method = platform::HttpMethod::Post;
  call.path = "api/v1/user/notifications/" + std::to_string(id) + "/read";
  call.body = std::string();
  call.sendLogPrefix = "Sending POST request to: ";
  call.failureLogPrefix = "ReadNoti failed: ";
  session::RestReactions reactions;
  reactions.showOverlay = [this] { lobby::SetActive(LoadingScreen, true); };
  reactions.hideOverlay = [this](session::RestOutcome) { lobby::SetActive(LoadingScreen, false); };
  // Sits in the coroutine's frame, which outlasts the awaited request, so the callback can set it
  // by reference.
  bool marked = false;
  reactions.onSuccess = [&marked](const std::string&) { marked = true; };
  co_await session::SendRest(*services.http, std::move(call), std::move(reactions));
  if (!marked) co_return;
  // The reload runs here, on the pop-up's own runner, so the entry comes back as read.
  if (StompWebSocketClient* client = StompWebSocketClient::Instance()) {
    // Started and not awaited, so the log line below tells that the mark succeeded, not that the
    // list is back.
    StartRoutine(client->UserNotification());
  }
  Log::Info("successfully read message");
}

}  // namespace messaging
