#pragma once
// The "Buffalo" scene: the game screen's objects, layout, sprites, sounds and the wiring of its
// controller, in the 1920x1080 landscape design space.
#include <string>

#include "engine/scene.h"
#include "platform/settings/settings_store.h"
#include "platform/websocket/websocket.h"

namespace buffalo {
class BuffaloEverything;
}

namespace scenes {

inline constexpr const char* kBuffaloScene = "Buffalo";

// What the screen connects with; the shell passes the process's own, tests their doubles.
struct BuffaloSceneServices {
  platform::SettingsStore* settings = nullptr;
  platform::WebSocketFactory webSocketFactory;
  // The game server's base address, no trailing "/"; empty: GlobalValueManager's WebsocketUrl
  // as it is when the scene is built.
  std::string websocketUrl;
};

// Builds the screen into `scene` and returns its controller.
buffalo::BuffaloEverything* BuildBuffaloScene(engine::Scene& scene,
                                              const BuffaloSceneServices& services);

// Registers the builder under "Buffalo". The shell passes its settings store and
// platform::DefaultWebSocketFactory().
void RegisterBuffaloScene(BuffaloSceneServices services);

}  // namespace scenes
