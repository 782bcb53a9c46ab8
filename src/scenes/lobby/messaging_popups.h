#pragma once
// The lobby's messaging views: the support chat, the feedback form and the contact links in the
// customer-service pop-up, the notification list and its detail pop-up in the message pop-up,
// and the connection warning. The process-wide STOMP client is created with the first lobby and
// handed each later lobby's views.
#include <functional>

#include "engine/game_object.h"
#include "platform/websocket/websocket.h"
#include "session/services.h"

namespace platform {
class GalleryPicker;
}
namespace messaging {
class StompWebSocketClient;
}

namespace scenes {

struct MessagingPlatform {
  platform::WebSocketFactory webSocketFactory;  // empty: the desktop client
  platform::GalleryPicker* gallery = nullptr;
  std::function<double()> clock;  // empty: wall time
};

// Fills `serviceWindow` and `messageWindow` (the windows of the two pop-ups) and adds the
// warning to `canvas`; returns the live STOMP client wired to these views.
messaging::StompWebSocketClient* BuildMessagingPopups(engine::GameObject* canvas,
                                                      engine::GameObject* serviceWindow,
                                                      engine::GameObject* messageWindow,
                                                      const session::Services& services,
                                                      const MessagingPlatform& platform);

}  // namespace scenes
