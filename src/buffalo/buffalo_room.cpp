#include "buffalo/buffalo_room.h"

#include <string>

#include "buffalo/records.h"
#include "buffalo/scene_names.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "platform/json/json_record.h"
#include "session/global_value_manager.h"
#include "session/rest_call.h"
#include "session/settings_keys.h"

namespace buffalo {

void BuffaloRoom::OnEnable() {
  if (WhichRoom == 0 || WhichRoom == 1) StartRoutine(Launch());
}

engine::Routine BuffaloRoom::Launch() {
  if (!http) {
    engine::Log::Error("BuffaloRoom has no HTTP client");
    co_return;
  }
  AosGameReq request;
  request.gameCode = gameCode.empty() ? session::GlobalValueManager::BuffaloRoom : gameCode;
  request.gameType = "SLOT";
  request.productCode = 22;
  request.platform = "WEB";

  session::RestCall call;
  call.method = platform::HttpMethod::Post;
  call.path = "api/v1/user/operators/aos/launch-game";
  call.body = platform::ToJson(request);
  call.acceptJson = true;
  // The answer carries the game-server signature, which never reaches the log.
  call.responseHoldsToken = true;
  call.failureLogPrefix = "";

  session::RestReactions reactions;
  reactions.showOverlay = [this] {
    if (Connectingpanel) Connectingpanel->SetActive(true);
  };
  reactions.onSuccess = [this](const std::string& text) {
    const auto response = platform::FromJson<AosGameRes>(text);
    if (settings) {
      settings->SetString(session::keys::UserId, response.data.userId);
      settings->SetString(session::keys::Sign, response.data.sign);
      settings->SetString(session::keys::Time, std::to_string(response.data.time));
      settings->Save();
    }
    if (Connectingpanel) Connectingpanel->SetActive(false);
    engine::Log::Info("BuffaloRoom");
  };
  // A failed launch leaves the connecting panel up; there is no retry.
  co_await session::SendRest(*http, std::move(call), std::move(reactions));
}

void BuffaloRoom::Buffalo() {
  if (WhichRoom == 0) engine::SceneManager::LoadScene(scenes::kBuffalo);
}

void BuffaloRoom::MainMenu() {
  engine::SceneManager::LoadScene(scenes::kMainMenu1);
}

void BuffaloRoom::MainMenuFromBuffalo() {
  engine::SceneManager::LoadScene(scenes::kMainMenu1);
}

}  // namespace buffalo
