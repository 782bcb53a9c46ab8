#pragma once
// APIManager: the single process-wide launcher of providers' games (and the holder of the bearer
// token, see session/api_manager.h). It asks the operator for a game's launch address, loads it
// into a hidden web view, shows the view when a seat is pressed, and tears it down when the
// player leaves the game, giving back the landscape orientation and the sounds it muted.
//
// The scene that carries it hands over its services before the first frame:
//   auto* launcher = object->AddComponent<lobby::APIManager>();
//   launcher->http = services.http; launcher->webViews = views; launcher->backKeyDown = ...;
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/singleton.h"
#include "engine/ui/text.h"
#include "platform/http/http.h"
#include "platform/webview/web_view.h"
#include "session/api_manager.h"

namespace lobby {

// The persistent object that carries the web view; destroying it ends the view.
class WebViewObject : public engine::Behaviour {
 public:
  std::unique_ptr<platform::WebView> view;
};

class APIManager : public engine::Singleton<APIManager>, public session::APIManager {
 public:
  static constexpr std::int32_t kPgSoftProductCode = 1007;
  static constexpr const char* kPgSoftPageFile = "pgsoft_launch.html";
  static constexpr float kFadeDuration = 0.4f;
  static constexpr float kRotationSettleSeconds = 0.25f;

  // Services (set by the scene that carries the launcher).
  platform::HttpClient* http = nullptr;
  platform::WebViews* webViews = nullptr;
  std::function<bool()> backKeyDown;

  bool isWebViewVisible = false;
  std::optional<std::string> lastLoadedUrl;
  std::vector<engine::Weak<engine::AudioSource>> mutedAudioSources;

  // Screen references, looked up again after every scene load; any may be missing.
  engine::Weak<engine::GameObject> LoadingAnimationPanel;  // tag "ConnectingPanel"
  engine::Weak<engine::GameObject> BadErrorMessagePanel;   // tag "ErrorPanel"
  engine::Weak<engine::Text> ErrorMessage;                 // text of the object tagged "ErrorText"

  // The web view, or none.
  platform::WebView* webView() const;

  void LaunchGame(std::string gameCode, std::string gameType, std::int32_t productCode,
                  std::string platform, std::string provider);
  void LaunchPgGame(std::string gameCode, std::string gameType, std::int32_t productCode,
                    std::string platform, std::string provider);
  void ShowWebView();
  void CloseWebView();
  void HandleError(const std::string& message);

  // The gate scene's start: launches the game the player chose last (GlobalValueManager).
  void LaunchChosenGame();

 protected:
  void OnSingletonAwake() override;
  void OnSingletonDestroy() override;
  void Start() override;
  void Update() override;

 private:
  void FindScreenReferences();
  void CreateWebView();
  void SetFullScreenFrame();
  void MuteSounds();
  void RestoreLandscapeAndSounds();
  engine::Routine Launch(std::string gameCode, std::string gameType, std::int32_t productCode,
                         std::string platform, std::string provider, bool pageBased);
  void Loaded(const std::string& data, bool pageBased);
  engine::Routine ResizeAfterRotation();

  engine::Weak<WebViewObject> webViewObject_;
  engine::ListenerId sceneListener_ = 0;
};

}  // namespace lobby
