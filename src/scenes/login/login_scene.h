#pragma once
// The "Login" scene: the start screen's logo, ways in, forms and pop-ups, contact buttons,
// forced-update panel, quit confirmation and loading covers, in the 1920x1080 design space.
#include <functional>

#include "engine/scene.h"
#include "session/services.h"

namespace lobby {
class LoginPage;
}

namespace scenes {

struct LoginSceneOptions {
  session::Services services;
  // The screen's clear-all switch: wipes the stored settings when the screen starts.
  bool clearAll = false;
  // The platform back key went down this frame (the host's input).
  std::function<bool()> backKeyDown;
};

// Builds the screen into `scene` and returns its controller.
lobby::LoginPage* BuildLoginScene(engine::Scene& scene, const LoginSceneOptions& options);

// Registers the builder under "Login".
void RegisterLoginScene(LoginSceneOptions options);

}  // namespace scenes
