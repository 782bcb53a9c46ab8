/*
 * Creates the "APIManager" object with its launcher component and gives it the HTTP client, the
 * web views and the caller's back-key test.
 */
#include "scenes/lobby/provider_launcher.h"

#include "engine/game_object.h"
#include "lobby/api_manager.h"

namespace scenes {

void AddProviderLauncher(const session::Services& services, std::function<bool()> backKeyDown) {
  auto* launcher = engine::GameObject::Create("APIManager")->AddComponent<lobby::APIManager>();
  launcher->http = services.http;
  launcher->webViews = services.webViews;
  launcher->backKeyDown = std::move(backKeyDown);
}

}  // namespace scenes
