#pragma once
// The room-choice screens "BuffaloChooseRoom" and "WhiteBuffaloChooseRoom" (the launch request
// that fetches the game-server credentials, the room carousel whose free seats open the game,
// the connecting overlay and the way back), and the provider games' "gate" screen.
#include "engine/scene.h"
#include "platform/http/http.h"
#include "platform/settings/settings_store.h"

namespace buffalo {
class BuffaloRoom;
class RoomSelector;
}  // namespace buffalo

namespace scenes {

inline constexpr const char* kBuffaloChooseRoomScene = "BuffaloChooseRoom";
inline constexpr const char* kWhiteBuffaloChooseRoomScene = "WhiteBuffaloChooseRoom";
inline constexpr const char* kGateScene = "gate";
// The game code the white-buffalo rooms launch.
inline constexpr const char* kWhiteBuffaloGameCode = "white-buffalo";

struct BuffaloRoomServices {
  platform::SettingsStore* settings = nullptr;
  platform::HttpClient* http = nullptr;
};

buffalo::BuffaloRoom* BuildBuffaloRoomScene(engine::Scene& scene,
                                            const BuffaloRoomServices& services,
                                            bool whiteBuffalo = false);
buffalo::RoomSelector* BuildGateScene(engine::Scene& scene);

// Registers both room choices and the gate.
void RegisterBuffaloRoomScene(BuffaloRoomServices services);

}  // namespace scenes
