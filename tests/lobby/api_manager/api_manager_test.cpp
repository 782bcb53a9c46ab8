// The provider-game launcher against the recording web view and scripted HTTP answers: what it
// asks the operator, what it loads, what the player sees and hears around the view, and how a
// failed launch shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/screen.h"
#include "engine/testing/test_engine.h"
#include "engine/ui/text.h"
#include "lobby/api_manager.h"
#include "lobby/game_launcher.h"
#include "platform/files/atomic_file.h"
#include "platform/http/fake_http_client.h"
#include "platform/webview/fake_web_view.h"
#include "session/global_value_manager.h"

namespace lobby {
namespace {

using platform::FakeHttpAnswer;
using platform::HttpMethod;

constexpr const char* kPath = "/api/v1/user/operators/launch-game";
constexpr const char* kAddress = "https://games.test/play/sb-lucky?session=SECRET-SESSION-42";

std::string Answer(const std::string& data) {
  return nlohmann::json{{"timestamp", "t"}, {"errorCode", ""}, {"data", data}, {"message", "OK"}}
      .dump();
}

class ApiManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session::ServiceConfig config;
    config.apiUrl = "https://api.test/";
    config.agentcode = "AGENT7";
    session::GlobalValueManager::Configure(config);
    session::APIManager::Token = "TOKEN-1";
    engine::Screen::SetSize(1920, 1080);
    Open();
  }
  void TearDown() override {
    session::APIManager::Token.clear();
    session::GlobalValueManager::productCode = 0;
  }

  // A scene with the launcher, the three tagged panels and some sound sources.
  void Open() {
    t.LoadScene([&](engine::Scene&) {
      launcher = engine::GameObject::Create("APIManager")->AddComponent<APIManager>();
      launcher->http = &http;
      launcher->webViews = &views;
      launcher->backKeyDown = [this] { return backDown; };
      BuildPanels();
    });
    t.Frames(1);
  }

  void BuildPanels() {
    connecting = engine::GameObject::CreateUI("ConnectingPanel");
    connecting->tag = "ConnectingPanel";
    connecting->SetActive(false);
    errorPanel = engine::GameObject::CreateUI("ErrorPanel");
    errorPanel->tag = "ErrorPanel";
    errorPanel->SetActive(false);
    auto* text = engine::GameObject::CreateUI("ErrorText", errorPanel);
    text->tag = "ErrorText";
    errorText = text->AddComponent<engine::Text>();
  }

  engine::AudioSource* Sound(const std::string& name, float volume, bool enabled = true,
                             bool active = true) {
    auto* source = engine::GameObject::Create(name)->AddComponent<engine::AudioSource>();
    source->SetVolume(volume);
    source->SetEnabled(enabled);
    source->gameObject()->SetActive(active);
    return source;
  }

  // The way the gate scene starts it: the player's last choice, by its product code.
  void Launch(int productCode) {
    session::GlobalValueManager::gameCode = "sb-lucky";
    session::GlobalValueManager::gameType = "SLOT";
    session::GlobalValueManager::productCode = productCode;
    session::GlobalValueManager::provider = "SANDBOX";
    launcher->LaunchChosenGame();
    t.Frames(3);
  }

  bool Called(const std::string& line) const {
    return std::find(views.calls.begin(), views.calls.end(), line) != views.calls.end();
  }

  platform::FakeHttpClient http;
  platform::FakeWebViews views;
  engine::testing::TestEngine t;
  APIManager* launcher = nullptr;
  engine::GameObject* connecting = nullptr;
  engine::GameObject* errorPanel = nullptr;
  engine::Text* errorText = nullptr;
  bool backDown = false;
};

TEST_F(ApiManagerTest, StartsWithGlobalOptionsAndAHiddenFullScreenView) {
  EXPECT_TRUE(views.globalOptions.allowAutoPlay);
  EXPECT_TRUE(views.globalOptions.javaScriptEnabled);
  EXPECT_FALSE(views.lastOptions.backButtonEnabled);
  EXPECT_FALSE(views.lastOptions.showSpinnerWhileLoading);
  ASSERT_NE(views.live(), nullptr);
  EXPECT_EQ(views.live()->frame, (platform::WebViewFrame{0, 0, 1920, 1080}));
  EXPECT_FALSE(views.live()->visible);
  EXPECT_TRUE(Called("hide fade=0 0.4"));
}

TEST_F(ApiManagerTest, SendsTheLaunchRecordWithTheLaunchHeaders) {
  http.Script(HttpMethod::Post, kPath, {200, Answer(kAddress)});
  Launch(1001);
  ASSERT_EQ(http.requests().size(), 1u);
  const platform::HttpRequest& request = http.requests()[0];
  EXPECT_EQ(request.url, "https://api.test/api/v1/user/operators/launch-game");
  EXPECT_EQ(nlohmann::json::parse(request.body), (nlohmann::json{{"gameCode", "sb-lucky"},
                                                                 {"gameType", "SLOT"},
                                                                 {"productCode", 1001},
                                                                 {"platform", "WEB"},
                                                                 {"provider", "SANDBOX"}}));
  std::vector<std::string> names;
  for (const auto& [name, value] : request.headers) names.push_back(name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"Accept", "Authorization", "Content-Type", "agentCode"}));
}

// 1007 answers a whole page, which goes through the page file; any other code loads the
// address it answers. The address is the player's provider session: no log line shows its query.
TEST_F(ApiManagerTest, PageGamesGoThroughThePageFileAndOthersLoadTheAddress) {
  const std::string page = "<html><title>PG</title><body>pg</body></html>";
  struct Case {
    int productCode;
    std::string data;
    std::string logLine;
  };
  const std::filesystem::path file = std::filesystem::absolute(
      std::filesystem::path(engine::Application::temporaryCachePath()) / "pgsoft_launch.html");
  for (const Case& c :
       {Case{1001, kAddress, "Loading game URL: https://games.test/play/sb-lucky"},
        Case{1007, page, "Loading PG game: file://" + file.string()},
        Case{1002, kAddress, "Loading game URL: https://games.test/play/sb-lucky"}}) {
    SCOPED_TRACE(c.productCode);
    http.Script(HttpMethod::Post, kPath, {200, Answer(c.data)});
    Launch(c.productCode);
    const std::string expected = c.productCode == 1007 ? "file://" + file.string() : kAddress;
    ASSERT_NE(views.live(), nullptr);
    EXPECT_EQ(views.calls.back(), "load " + expected);
    EXPECT_EQ(launcher->lastLoadedUrl, expected);
    EXPECT_FALSE(views.live()->visible);
    EXPECT_TRUE(t.log.Contains(c.logLine));
    if (c.productCode == 1007) {
      EXPECT_EQ(platform::ReadWholeFile(file).contents, page);
    }
  }
  views.live()->FinishPage(200, kAddress);
  EXPECT_EQ(launcher->lastLoadedUrl, kAddress);
  EXPECT_TRUE(t.log.Contains("WebView finished loading: https://games.test/play/sb-lucky"));
  for (const auto& line : t.log.Lines())
    EXPECT_EQ(line.text.find("SECRET-SESSION"), std::string::npos) << line.text;
}

TEST_F(ApiManagerTest, AFailedLaunchShowsTheTransportErrorAndLeavesTheViewHidden) {
  http.Script(HttpMethod::Post, kPath, FakeHttpAnswer::Failure("Couldn't connect to server"));
  Launch(1001);
  EXPECT_EQ(errorText->text, "Request failed: Couldn't connect to server");
  EXPECT_TRUE(errorPanel->activeSelf());
  EXPECT_FALSE(connecting->activeSelf());
  EXPECT_FALSE(views.live()->visible);
  EXPECT_EQ(std::count_if(views.calls.begin(), views.calls.end(),
                          [](auto& c) { return c.starts_with("load"); }),
            0);

  // An answer that is not the launch record fails the same way, with the reader's error.
  http.Script(HttpMethod::Post, kPath, {200, R"({"data": 5})"});
  errorPanel->SetActive(false);
  Launch(1001);
  EXPECT_TRUE(errorPanel->activeSelf());
  EXPECT_NE(errorText->text.find("data"), std::string::npos) << errorText->text;
  EXPECT_FALSE(connecting->activeSelf());
}

// The answer's address is opened only when it is a web address.
TEST_F(ApiManagerTest, AnAnswerThatIsNoWebAddressIsRefused) {
  for (const char* data : {"file:///etc/passwd", "javascript:alert(1)", "about:blank", ""}) {
    SCOPED_TRACE(data);
    http.Script(HttpMethod::Post, kPath, {200, Answer(data)});
    errorPanel->SetActive(false);
    Launch(1001);
    EXPECT_TRUE(errorPanel->activeSelf());
    EXPECT_TRUE(errorText->text.starts_with("Not a game address: ")) << errorText->text;
    EXPECT_FALSE(connecting->activeSelf());
  }
  EXPECT_EQ(std::count_if(views.calls.begin(), views.calls.end(),
                          [](auto& c) { return c.starts_with("load"); }),
            0);
}

TEST_F(ApiManagerTest, PanelsAreFoundAgainAfterEverySceneLoad) {
  http.Script(HttpMethod::Post, kPath, {500, "{}"});
  t.LoadScene([&](engine::Scene&) { BuildPanels(); }, "gate");
  Launch(1001);
  EXPECT_TRUE(errorPanel->activeSelf());
  EXPECT_EQ(errorText->text, "Request failed: HTTP/1.1 500 Internal Server Error");

  // A scene without them still launches.
  http.Script(HttpMethod::Post, kPath, {200, Answer(kAddress)});
  t.LoadScene([](engine::Scene&) {}, "bare");
  Launch(1001);
  EXPECT_EQ(views.calls.back(), std::string("load ") + kAddress);
}

TEST_F(ApiManagerTest, BackKeyWithoutAVisibleGameDoesNothing) {
  backDown = true;
  t.Frames(2);
  EXPECT_FALSE(t.log.Contains("Android Back Button Pressed"));
  EXPECT_NE(views.live(), nullptr);

  launcher->ShowWebView();
  t.Frames(1);
  EXPECT_TRUE(t.log.Contains("Android Back Button Pressed"));
  EXPECT_EQ(views.live(), nullptr);
  EXPECT_FALSE(launcher->isWebViewVisible);
}

// Two presses of a seat, then the game's close: every source either pass muted sounds again.
TEST_F(ApiManagerTest, TwoPlaysThenACloseUnmuteEverySourceThePassesRemembered) {
  engine::AudioSource *music = nullptr, *click = nullptr, *off = nullptr, *hidden = nullptr,
                      *silent = nullptr;
  t.LoadScene(
      [&](engine::Scene&) {
        music = Sound("Music", 0.8f);
        click = Sound("Click", 1.0f);
        off = Sound("Disabled", 1.0f, false);
        hidden = Sound("Inactive", 1.0f, true, false);
        silent = Sound("Silent", 0.0f);
      },
      "gate");
  launcher->ShowWebView();
  EXPECT_TRUE(t.log.Contains("Muted 2 audio sources."));
  launcher->ShowWebView();
  EXPECT_EQ(launcher->mutedAudioSources.size(), 2u);
  EXPECT_TRUE(music->mute() && click->mute());
  EXPECT_FALSE(off->mute() || hidden->mute() || silent->mute());
  EXPECT_TRUE(views.live()->visible);
  EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::AutoRotation);
  EXPECT_TRUE(engine::Screen::autorotateToPortrait());

  views.live()->RequestClose();
  EXPECT_TRUE(t.log.Contains("WebView requested close."));
  EXPECT_FALSE(music->mute() || click->mute());
  EXPECT_TRUE(launcher->mutedAudioSources.empty());
  EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
  EXPECT_FALSE(engine::Screen::autorotateToPortrait());
  EXPECT_FALSE(engine::Screen::autorotateToPortraitUpsideDown());
  EXPECT_TRUE(engine::Screen::autorotateToLandscapeLeft() &&
              engine::Screen::autorotateToLandscapeRight());
  EXPECT_EQ(views.live(), nullptr);
  EXPECT_FALSE(launcher->lastLoadedUrl);
  const std::vector<std::string> tail(views.calls.end() - 4, views.calls.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{"stop", "hide fade=0 0.4", "load about:blank", "destroy"}));
  EXPECT_TRUE(t.log.Contains("WebView destroyed. Web game/audio stopped."));

  // Without a view, showing only warns; the next launch makes a fresh one.
  launcher->ShowWebView();
  EXPECT_TRUE(t.log.Contains("ShowWebView called but WebView is null."));
  http.Script(HttpMethod::Post, kPath, {200, Answer(kAddress)});
  Launch(1001);
  EXPECT_EQ(views.created, 2);
  EXPECT_EQ(views.live()->url, kAddress);
}

TEST_F(ApiManagerTest, RotationResizesTheViewAQuarterSecondLater) {
  launcher->ShowWebView();
  engine::Screen::SetSize(1080, 1920);
  views.live()->Rotate();
  t.Seconds(0.2f);
  EXPECT_EQ(views.live()->frame, (platform::WebViewFrame{0, 0, 1920, 1080}));
  t.Seconds(0.06f);
  EXPECT_EQ(views.live()->frame, (platform::WebViewFrame{0, 0, 1080, 1920}));
}

TEST_F(ApiManagerTest, SeatsShowTheGameAndDirectButtonsLaunchTheirGame) {
  http.Script(HttpMethod::Post, kPath, {200, Answer(kAddress)});
  engine::Button *seat = nullptr, *direct = nullptr;
  t.LoadScene(
      [&](engine::Scene&) {
        auto* seatObject = engine::GameObject::CreateUI("Seat");
        seat = seatObject->AddComponent<engine::Button>();
        seatObject->AddComponent<GameLauncher>();
        auto* directObject = engine::GameObject::CreateUI("Direct");
        direct = directObject->AddComponent<engine::Button>();
        auto* clicker = directObject->AddComponent<GameClicker>();
        clicker->game_code = "sb-direct";
        clicker->gameType = "FISHING";
        clicker->productCode = 1003;
        clicker->provider = "JILI";
      },
      "gate");
  t.Frames(1);
  direct->Press();
  t.Frames(3);
  ASSERT_EQ(http.requests().size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(http.requests()[0].body)["gameCode"], "sb-direct");
  EXPECT_TRUE(t.log.Contains("sb-direct FISHING 1003 WEB JILI"));
  seat->Press();
  EXPECT_TRUE(views.live()->visible);
  EXPECT_TRUE(launcher->isWebViewVisible);
}

TEST_F(ApiManagerTest, TheChosenGameLaunchesByItsProductCode) {
  http.Script(HttpMethod::Post, kPath, {200, Answer("<html>pg</html>")});
  session::GlobalValueManager::gameCode = "sb-jade-empire";
  session::GlobalValueManager::gameType = "SLOT";
  session::GlobalValueManager::productCode = 1007;
  session::GlobalValueManager::provider = "PG";
  launcher->lastLoadedUrl = "stale";
  launcher->LaunchChosenGame();
  EXPECT_FALSE(launcher->lastLoadedUrl);
  t.Frames(3);
  EXPECT_TRUE(t.log.Contains("sb-jade-empire SLOT 1007 WEB PG"));
  EXPECT_TRUE(views.live()->url.starts_with("file://"));
}

TEST_F(ApiManagerTest, ALaterLauncherGoesAtOnce) {
  t.LoadScene(
      [&](engine::Scene&) {
        auto* second = engine::GameObject::Create("APIManager")->AddComponent<APIManager>();
        second->webViews = &views;
      },
      "MainMenu1");
  t.Frames(1);
  EXPECT_EQ(APIManager::Instance(), launcher);
  EXPECT_EQ(views.created, 1);
}

}  // namespace
}  // namespace lobby
