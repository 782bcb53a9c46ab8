#pragma once
// "BuffaloChooseRoom" as far as the game needs it: the launch request that fetches the
// game-server credentials, the "connecting" overlay, and the way into "Buffalo" and back.
#include "engine/scene.h"
#include "platform/http/http.h"
#include "platform/settings/settings_store.h"

namespace buffalo {
class BuffaloRoom;
}

namespace scenes {

inline constexpr const char* kBuffaloChooseRoomScene = "BuffaloChooseRoom";

struct BuffaloRoomServices {
  platform::SettingsStore* settings = nullptr;
  platform::HttpClient* http = nullptr;
};

buffalo::BuffaloRoom* BuildBuffaloRoomScene(engine::Scene& scene,
                                            const BuffaloRoomServices& services);
void RegisterBuffaloRoomScene(BuffaloRoomServices services);

}  // namespace scenes
