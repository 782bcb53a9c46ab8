// The provider-game launcher end to end in one process: the sandbox answers the launch, the
// real web engine loads its game page, the page's own Close button ends the game, and the
// player is back in landscape with the sounds on.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/audio.h"
#include "engine/screen.h"
#include "engine/ui/text.h"
#include "lobby/api_manager.h"
#include "platform/webview/desktop_web_views.h"
#include "tests/integration/buffalo/sandbox_game_fixture.h"

namespace lobby {
namespace {

class LauncherSandboxTest : public buffalo::testing::SandboxGameFixture {
 protected:
  LauncherSandboxTest() : SandboxGameFixture(11) {}

  void SetUp() override {
    SandboxGameFixture::SetUp();
    RegisterGuest();
    platform::DesktopWebViewsOptions options;
    options.helperPath = CASINO_WEBVIEW_HELPER;
    options.offscreen = true;
    options.logFile = (std::filesystem::path(t.dataFolder()) / "webview.log").string();
    views.emplace(std::move(options));
    t.LoadScene(
        [&](engine::Scene&) {
          launcher = engine::GameObject::Create("APIManager")->AddComponent<APIManager>();
          launcher->http = http.get();
          launcher->webViews = &*views;
          music = engine::GameObject::Create("Music")->AddComponent<engine::AudioSource>();
          auto* panel = engine::GameObject::CreateUI("ErrorPanel");
          panel->tag = "ErrorPanel";
          panel->SetActive(false);
          auto* text = engine::GameObject::CreateUI("ErrorText", panel);
          text->tag = "ErrorText";
          errorText = text->AddComponent<engine::Text>();
        },
        "gate");
  }
  void TearDown() override {
    t.LoadScene([](engine::Scene&) {}, "empty");
    views.reset();
    SandboxGameFixture::TearDown();
  }

  void Choose(const std::string& code, int productCode) {
    session::GlobalValueManager::gameCode = code;
    session::GlobalValueManager::gameType = "SLOT";
    session::GlobalValueManager::productCode = productCode;
    session::GlobalValueManager::provider = "SANDBOX";
  }

  // Launches, waits for the page, shows it, presses its Close and waits for the view to go.
  void PlayAndClose(const std::string& title, const std::string& addressStart) {
    const auto started = std::chrono::steady_clock::now();
    launcher->LaunchChosenGame();
    ASSERT_TRUE(
        PumpUntil([&] { return views->State().title == title && !views->State().loading; }, 60000))
        << "title " << views->State().title;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    RecordProperty("launch_to_page_ms", std::to_string(static_cast<int>(ms)));
    std::printf("launch to page finished: %.0f ms\n", ms);
    EXPECT_TRUE(views->State().url.starts_with(addressStart)) << views->State().url;
    EXPECT_FALSE(views->State().visible);

    launcher->ShowWebView();
    EXPECT_TRUE(views->State().visible);
    EXPECT_TRUE(music->mute());
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::AutoRotation);

    std::optional<std::string> pressed;
    views->Evaluate(
        "setTimeout(function(){document.getElementById('close').click();}, 0);"
        "document.getElementById('game').textContent",
        [&](bool ok, const std::string& text) { pressed = ok ? text : "error " + text; });
    ASSERT_TRUE(PumpUntil([&] { return pressed && launcher->webView() == nullptr; }, 30000));
    EXPECT_EQ(*pressed, "\"" + session::GlobalValueManager::gameCode + "\"");
    EXPECT_TRUE(t.log.Contains("WebView requested close."));
    EXPECT_FALSE(music->mute());
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
    EXPECT_FALSE(launcher->isWebViewVisible);
  }

  std::optional<platform::DesktopWebViews> views;
  APIManager* launcher = nullptr;
  engine::AudioSource* music = nullptr;
  engine::Text* errorText = nullptr;
};

TEST_F(LauncherSandboxTest, ASandboxGamePageLoadsShowsAndClosesItself) {
  Choose("sb-lucky-dragon", 1001);
  PlayAndClose("sb-lucky-dragon", "http://127.0.0.1:" + std::to_string(port) +
                                      "/provider/games/sb-lucky-dragon?session=");
  // The session in the address never reaches the log.
  EXPECT_TRUE(t.log.Contains("WebView finished loading: http://127.0.0.1:" + std::to_string(port) +
                             "/provider/games/sb-lucky-dragon (status 200)"));
  for (const auto& line : t.log.Lines())
    EXPECT_EQ(line.text.find("session="), std::string::npos) << line.text;
}

TEST_F(LauncherSandboxTest, APageGameLoadsFromThePageFile) {
  Choose("sb-jade-empire", 1007);
  PlayAndClose("PG sb-jade-empire", "file://");
  EXPECT_TRUE(t.log.Contains("Loading PG game: file://"));
}

TEST_F(LauncherSandboxTest, AProviderThatIsDownShowsTheFailure) {
  Choose("sb-broken", 1099);
  launcher->LaunchChosenGame();
  ASSERT_TRUE(PumpUntil([&] { return !errorText->text.empty(); }));
  EXPECT_EQ(errorText->text, "Request failed: HTTP/1.1 502 Bad Gateway");
  EXPECT_FALSE(views->helperRunning());
}

// A page address without its session is refused by the provider.
TEST_F(LauncherSandboxTest, TheGamePageWantsTheSignedSession) {
  std::unique_ptr<platform::WebView> view = views->Create({});
  std::optional<int> status;
  view->pageFinished.AddListener([&](int code, const std::string&) { status = code; });
  view->Load("http://127.0.0.1:" + std::to_string(port) +
             "/provider/games/sb-lucky-dragon?session=1.2.forged");
  ASSERT_TRUE(PumpUntil([&] { return status.has_value(); }, 60000));
  EXPECT_EQ(*status, 403);
}

}  // namespace
}  // namespace lobby
