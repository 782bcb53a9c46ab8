#pragma once
// The "SlotCabinet" scene: the classic slot cabinet's objects, layout, art, sounds and the
// wiring of its two controllers, in the 1920x1080 landscape design space.
#include <string>

#include "engine/scene.h"
#include "platform/http/http.h"
#include "platform/settings/settings_store.h"
#include "platform/websocket/websocket.h"

namespace cabinet {
class WebSocketManager;
class SlotMachineController;
}  // namespace cabinet

namespace scenes {

inline constexpr const char* kCabinetScene = "SlotCabinet";

struct CabinetSceneServices {
  platform::SettingsStore* settings = nullptr;
  platform::WebSocketFactory webSocketFactory;
  // Fetches fresh game-server credentials before the cabinet connects; null: use the stored ones.
  platform::HttpClient* http = nullptr;
  // The screen's WebSocketUrl; empty: the configured game server (GlobalValueManager's
  // WebsocketUrl as it is when the scene is built).
  std::string webSocketUrl;
};

struct CabinetScene {
  cabinet::WebSocketManager* manager;
  cabinet::SlotMachineController* slot;
};

CabinetScene BuildCabinetScene(engine::Scene& scene, const CabinetSceneServices& services);

// Registers the builder under "SlotCabinet".
void RegisterCabinetScene(CabinetSceneServices services);

}  // namespace scenes
