#include "lobby/api_manager.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "lobby/launch_records.h"
#include "platform/files/atomic_file.h"
#include "platform/json/json_record.h"
#include "platform/webview/web_view_url.h"
#include "session/global_value_manager.h"
#include "session/rest_call.h"

namespace lobby {

using engine::Log;

platform::WebView* APIManager::webView() const {
  WebViewObject* carrier = webViewObject_.get();
  return carrier ? carrier->view.get() : nullptr;
}

void APIManager::OnSingletonAwake() {
  sceneListener_ = engine::SceneManager::sceneLoaded().AddListener(
      this, [this](engine::Scene&) { FindScreenReferences(); });
}

void APIManager::OnSingletonDestroy() {
  // The process is ending (or a test tears down): nothing of the game may outlive us.
  if (WebViewObject* carrier = webViewObject_.get()) carrier->view.reset();
}

void APIManager::Start() {
  FindScreenReferences();
  if (webViews) webViews->SetGlobalOptions({.allowAutoPlay = true, .javaScriptEnabled = true});
  if (!webView()) CreateWebView();
}

void APIManager::Update() {
  if (isWebViewVisible && backKeyDown && backKeyDown()) {
    Log::Info("Android Back Button Pressed");
    CloseWebView();
  }
}

void APIManager::FindScreenReferences() {
  LoadingAnimationPanel = engine::GameObject::FindWithTag("ConnectingPanel", true);
  BadErrorMessagePanel = engine::GameObject::FindWithTag("ErrorPanel", true);
  engine::GameObject* text = engine::GameObject::FindWithTag("ErrorText", true);
  ErrorMessage = text ? text->GetComponent<engine::Text>() : nullptr;
}

void APIManager::SetFullScreenFrame() {
  if (platform::WebView* view = webView()) {
    view->SetFrame({0, 0, engine::Screen::width(), engine::Screen::height()});
  }
}

void APIManager::CreateWebView() {
  if (!webViews) {
    Log::Warning("APIManager has no web views to create one with");
    return;
  }
  auto* object = engine::GameObject::Create("WebView");
  engine::DontDestroyOnLoad(object);
  auto* carrier = object->AddComponent<WebViewObject>();
  carrier->view = webViews->Create({.backButtonEnabled = false, .showSpinnerWhileLoading = false});
  webViewObject_ = carrier;
  platform::WebView& view = *carrier->view;
  SetFullScreenFrame();
  view.Hide(false, kFadeDuration);

  view.pageFinished.AddListener(this, [this](int status, const std::string& url) {
    lastLoadedUrl = url;
    Log::Info("WebView finished loading: " + platform::LoggableUrl(url) + " (status " +
              std::to_string(status) + ")");
  });
  // The view never closes itself; the launcher removes it as it does for the back key.
  view.closeRequested.AddListener(this, [this] {
    Log::Info("WebView requested close.");
    CloseWebView();
  });
  view.orientationChanged.AddListener(this, [this] { StartRoutine(ResizeAfterRotation()); });
}

engine::Routine APIManager::ResizeAfterRotation() {
  co_await engine::WaitForSeconds(kRotationSettleSeconds);
  SetFullScreenFrame();
}

void APIManager::LaunchGame(std::string gameCode, std::string gameType, std::int32_t productCode,
                            std::string platform, std::string provider) {
  StartRoutine(Launch(std::move(gameCode), std::move(gameType), productCode, std::move(platform),
                      std::move(provider), false));
}

void APIManager::LaunchPgGame(std::string gameCode, std::string gameType, std::int32_t productCode,
                              std::string platform, std::string provider) {
  StartRoutine(Launch(std::move(gameCode), std::move(gameType), productCode, std::move(platform),
                      std::move(provider), true));
}

void APIManager::LaunchChosenGame() {
  using session::GlobalValueManager;
  lastLoadedUrl.reset();
  const std::int32_t product = GlobalValueManager::productCode;
  Log::Info(GlobalValueManager::gameCode + " " + GlobalValueManager::gameType + " " +
            std::to_string(product) + " WEB " + GlobalValueManager::provider);
  if (product == kPgSoftProductCode) {
    LaunchPgGame(GlobalValueManager::gameCode, GlobalValueManager::gameType, product, "WEB",
                 GlobalValueManager::provider);
  } else {
    LaunchGame(GlobalValueManager::gameCode, GlobalValueManager::gameType, product, "WEB",
               GlobalValueManager::provider);
  }
}

namespace {

// The answer as it may be logged: the address is the provider's session for this player, so
// only its scheme, host and path appear; a page stands in by its size.
std::string LoggableAnswer(const std::string& text, bool pageBased) {
  nlohmann::ordered_json answer = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!answer.is_object() || !answer.contains("data") || !answer["data"].is_string())
    return "(unreadable)";
  const std::string data = answer["data"].get<std::string>();
  answer["data"] = pageBased ? "(HTML page, " + std::to_string(data.size()) + " bytes)"
                             : platform::LoggableUrl(data);
  return answer.dump();
}

}  // namespace

engine::Routine APIManager::Launch(std::string gameCode, std::string gameType,
                                   std::int32_t productCode, std::string platformName,
                                   std::string provider, bool pageBased) {
  FindScreenReferences();
  if (!http) {
    HandleError("Request failed: no HTTP client");
    co_return;
  }
  LauchGameReq request{std::move(gameCode), std::move(gameType), productCode,
                       std::move(platformName), std::move(provider)};
  session::RestCall call;
  call.method = platform::HttpMethod::Post;
  call.path = "api/v1/user/operators/launch-game";
  call.body = platform::ToJson(request);
  call.acceptJson = true;
  // The answer holds the provider's session for this player; it is logged below without it.
  call.responseHoldsToken = true;
  call.failureLogPrefix = "Launch transfer failed: ";

  session::RestReactions reactions;
  reactions.showOverlay = [this] {
    if (auto* panel = LoadingAnimationPanel.get()) panel->SetActive(true);
  };
  reactions.onSuccess = [this, pageBased](const std::string& text) {
    LauchGameRes response;
    try {
      response = platform::FromJson<LauchGameRes>(text);
    } catch (const std::exception& e) {
      HandleError(e.what());
      return;
    }
    Log::Info("Launch response: " + LoggableAnswer(text, pageBased));
    Loaded(response.data, pageBased);
  };
  reactions.onFailure = [this](const platform::HttpResponse& response) {
    HandleError("Request failed: " + response.error);
  };
  co_await session::SendRest(*http, std::move(call), std::move(reactions));
}

void APIManager::Loaded(const std::string& data, bool pageBased) {
  std::string address = data;
  if (pageBased) {
    std::filesystem::path folder(engine::Application::temporaryCachePath());
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::filesystem::path file = std::filesystem::absolute(folder / kPgSoftPageFile, ec);
    if (ec) file = folder / kPgSoftPageFile;
    if (auto written = platform::WriteFileAtomically(file, data); !written) {
      HandleError("Cannot write " + file.string() + ": " + written.error);
      return;
    }
    address = "file://" + file.string();
  } else if (!address.starts_with("https://") && !address.starts_with("http://")) {
    // The answer steers what the view opens: a file or script address is refused.
    HandleError("Not a game address: " + platform::LoggableUrl(address.substr(0, 64)));
    return;
  }
  if (auto* panel = LoadingAnimationPanel.get()) panel->SetActive(false);
  if (!webView()) CreateWebView();
  platform::WebView* view = webView();
  if (!view) return;
  lastLoadedUrl = address;
  Log::Info(std::string(pageBased ? "Loading PG game: " : "Loading game URL: ") +
            platform::LoggableUrl(address));
  view->Load(address);
}

void APIManager::ShowWebView() {
  platform::WebView* view = webView();
  if (!view) {
    Log::Warning("ShowWebView called but WebView is null.");
    return;
  }
  engine::Screen::SetAutorotateToPortrait(true);
  engine::Screen::SetAutorotateToPortraitUpsideDown(true);
  engine::Screen::SetAutorotateToLandscapeLeft(true);
  engine::Screen::SetAutorotateToLandscapeRight(true);
  engine::Screen::SetOrientation(engine::ScreenOrientation::AutoRotation);
  MuteSounds();
  SetFullScreenFrame();
  view->Show(false, kFadeDuration);
  isWebViewVisible = true;
  Log::Info("WebView shown.");
}

void APIManager::MuteSounds() {
  mutedAudioSources.clear();
  for (engine::AudioSource* source : engine::FindObjectsOfType<engine::AudioSource>(true)) {
    if (!source->enabled() || !source->gameObject()->activeInHierarchy() || source->volume() <= 0)
      continue;
    source->SetMute(true);
    mutedAudioSources.emplace_back(source);
  }
  Log::Info("Muted " + std::to_string(mutedAudioSources.size()) + " audio sources.");
}

void APIManager::CloseWebView() {
  Log::Info("Closing WebView completely...");
  if (WebViewObject* carrier = webViewObject_.get()) {
    if (platform::WebView* view = carrier->view.get()) {
      view->Stop();
      view->Hide(false, kFadeDuration);
      view->Load("about:blank");
    }
    // The page ends now, not at the end of the frame.
    carrier->view.reset();
    engine::Destroy(carrier->gameObject());
  }
  webViewObject_.reset();
  lastLoadedUrl.reset();
  isWebViewVisible = false;
  RestoreLandscapeAndSounds();
  Log::Info("WebView destroyed. Web game/audio stopped.");
}

void APIManager::RestoreLandscapeAndSounds() {
  engine::Screen::SetAutorotateToPortrait(false);
  engine::Screen::SetAutorotateToPortraitUpsideDown(false);
  engine::Screen::SetAutorotateToLandscapeLeft(true);
  engine::Screen::SetAutorotateToLandscapeRight(true);
  engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
  int restored = 0;
  for (auto& source : mutedAudioSources) {
    if (engine::AudioSource* s = source.get()) {
      s->SetMute(false);
      ++restored;
    }
  }
  mutedAudioSources.clear();
  Log::Info("Restored " + std::to_string(restored) + " audio sources.");
}

void APIManager::HandleError(const std::string& message) {
  Log::Error(message);
  if (auto* panel = LoadingAnimationPanel.get()) panel->SetActive(false);
  if (auto* panel = BadErrorMessagePanel.get()) panel->SetActive(true);
  if (auto* text = ErrorMessage.get()) text->text = message;
}

}  // namespace lobby
