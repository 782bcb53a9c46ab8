/*
 * Wires buttons to APIManager. On Start each component settles on the button it was given or the
 * one on its own object, and adds a click listener; with neither, it logs an error and stays
 * unwired.
 */
#include "lobby/game_launcher.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "lobby/api_manager.h"

namespace lobby {
namespace {

engine::Button* ButtonOf(engine::Behaviour& b, engine::Button* given) {
  if (given) return given;
  auto* own = b.gameObject()->GetComponent<engine::Button>();
  if (!own) engine::Log::Error("\"" + b.gameObject()->name + "\" has no button to launch with");
  return own;
}

APIManager* Launcher() {
  APIManager* launcher = APIManager::Instance();
  if (!launcher) engine::Log::Error("APIManager Instance is NULL");
  return launcher;
}

}  // namespace

void GameLauncher::Start() {
  button = ButtonOf(*this, button);
  if (!button) return;
  button->onClick.AddListener(this, [] {
    // The launcher is looked up at each press, not at Start, so it may be created or replaced
    // after the button.
    if (APIManager* launcher = Launcher()) launcher->ShowWebView();
  });
}

void GameClicker::Start() {
  button = ButtonOf(*this, button);
  if (!button) return;
  button->onClick.AddListener(this, [this] {
    engine::Log::Info(game_code + " " + gameType + " " + std::to_string(productCode) + " WEB " +
                      provider);
    if (APIManager* launcher = Launcher())
      launcher->LaunchGame(game_code, gameType, productCode, "WEB", provider);
  });
}

}  // namespace lobby
