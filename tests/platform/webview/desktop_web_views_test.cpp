// The desktop web views on the real engine: the helper process starts on the first load, on an
// Xvfb display of its own, and reports pages, titles and close requests; it refuses untrusted
// certificates and file: reads from web pages; its death closes the view and the next load
// recovers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/testing/test_engine.h"
#include "loopback_server.h"
#include "platform/webview/desktop_web_views.h"

namespace platform {
namespace {

constexpr const char* kPage =
    "<!DOCTYPE html><html><head><title>Toy</title></head><body>"
    "<button id=\"close\" onclick=\"window.close()\">Close</button></body></html>";

class DesktopWebViewsTest : public ::testing::Test {
 protected:
  DesktopWebViewsTest()
      : server([](const testing::TestHttpRequest&) {
          return testing::TestHttpResponse(200, kPage, {{"Content-Type", "text/html"}});
        }) {
    DesktopWebViewsOptions options;
    options.helperPath = CASINO_WEBVIEW_HELPER;
    options.offscreen = true;
    options.logFile = (std::filesystem::path(t.dataFolder()) / "webview.log").string();
    views.emplace(std::move(options));
  }

  // Frames until the helper has done its part; the web engine runs in wall-clock time.
  bool PumpUntil(const std::function<bool()>& done, int seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      t.engine.Tick(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // Runs a script in the page and waits for its JSON answer.
  std::string Eval(const std::string& script) {
    auto answer = std::make_shared<std::optional<std::string>>();
    views->Evaluate(script, [answer](bool ok, const std::string& text) {
      *answer = (ok ? "" : "error: ") + text;
    });
    EXPECT_TRUE(PumpUntil([&] { return answer->has_value(); }));
    return answer->value_or("no answer");
  }

  engine::testing::TestEngine t;
  testing::LoopbackHttpServer server;
  std::optional<DesktopWebViews> views;
};

TEST_F(DesktopWebViewsTest, LoadsAPageOnFirstUseAndRaisesThePagesCloseRequest) {
  std::unique_ptr<WebView> view = views->Create({});
  view->SetFrame({0, 0, 1280, 720});
  EXPECT_FALSE(views->helperRunning()) << "nothing starts before something is loaded";

  std::optional<std::pair<int, std::string>> finished;
  view->pageFinished.AddListener(
      [&](int status, const std::string& url) { finished.emplace(status, url); });
  int closes = 0;
  view->closeRequested.AddListener([&] { ++closes; });

  view->Load(server.Url("/game?session=abc"));
  EXPECT_TRUE(views->helperRunning());
  ASSERT_TRUE(PumpUntil([&] { return finished.has_value() && views->State().title == "Toy"; }));
  EXPECT_EQ(finished->first, 200);
  EXPECT_EQ(finished->second, server.Url("/game?session=abc"));
  view->Show(false, 0.4f);
  WebViewState state = views->State();
  EXPECT_TRUE(state.exists && state.visible && !state.loading);
  EXPECT_EQ(state.frame, (WebViewFrame{0, 0, 1280, 720}));
  EXPECT_EQ(Eval("document.querySelectorAll('button').length"), "1");

  Eval("setTimeout(function(){document.getElementById('close').click();}, 0); true");
  ASSERT_TRUE(PumpUntil([&] { return closes > 0; }));
  EXPECT_TRUE(t.log.Contains("web view first page finished"));
}

// A certificate the system does not trust refuses the page: no page-finished, a warning.
TEST_F(DesktopWebViewsTest, UntrustedCertificatesRefuseThePage) {
  const testing::TestPki& pki = testing::GetTestPki();
  for (const testing::TestCertificate* certificate : {&pki.selfSigned, &pki.expired, &pki.good}) {
    testing::LoopbackHttpServer tls(
        [](const testing::TestHttpRequest&) { return testing::TestHttpResponse(200, kPage); },
        certificate);
    std::unique_ptr<WebView> view = views->Create({});
    bool finished = false;
    view->pageFinished.AddListener([&](int, const std::string&) { finished = true; });
    view->Load(tls.Url("/game"));
    ASSERT_TRUE(PumpUntil([&] {
      return t.log.Contains("WebView could not load https://localhost:" +
                            std::to_string(tls.port()));
    }));
    t.engine.Tick(0);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(tls.requests().empty());
  }
}

TEST_F(DesktopWebViewsTest, WebPagesCannotReadFiles) {
  const std::filesystem::path secret = std::filesystem::path(t.dataFolder()) / "secret.txt";
  { std::ofstream(secret) << "secret"; }
  std::unique_ptr<WebView> view = views->Create({});
  bool finished = false;
  view->pageFinished.AddListener([&](int, const std::string&) { finished = true; });
  view->Load(server.Url("/game"));
  ASSERT_TRUE(PumpUntil([&] { return finished; }));
  EXPECT_EQ(
      Eval("(function(){try{var x=new XMLHttpRequest();x.open('GET','file://" + secret.string() +
           "',false);x.send();return 'read:'+x.responseText;}catch(e){return 'refused';}})()"),
      "\"refused\"");
}

TEST_F(DesktopWebViewsTest, AHelperThatDiesClosesItsViewsAndTheNextLoadStartsAnother) {
  std::unique_ptr<WebView> view = views->Create({});
  int closes = 0;
  view->closeRequested.AddListener([&] { ++closes; });
  int finishes = 0;
  view->pageFinished.AddListener([&](int, const std::string&) { ++finishes; });
  view->Load(server.Url("/first"));
  ASSERT_TRUE(PumpUntil([&] { return finishes == 1; }));

  views->KillHelperForTest();
  ASSERT_TRUE(PumpUntil([&] { return closes == 1; }));
  EXPECT_FALSE(views->helperRunning());
  EXPECT_TRUE(t.log.Contains("web view helper ended: it closed its end (killed by signal 9)"));

  view.reset();
  std::unique_ptr<WebView> next = views->Create({});
  bool finished = false;
  next->pageFinished.AddListener([&](int, const std::string&) { finished = true; });
  next->Load(server.Url("/second"));
  // The page's title may come a moment after its load has finished.
  EXPECT_TRUE(PumpUntil([&] { return finished && views->State().title == "Toy"; }));
}

// No helper to run: the view counts as closed at once, as after a crash, and the log says why.
TEST_F(DesktopWebViewsTest, AMissingHelperClosesTheViewWithAReason) {
  DesktopWebViewsOptions options;
  options.helperPath = (std::filesystem::path(t.dataFolder()) / "no-such-helper").string();
  options.offscreen = true;
  views.emplace(std::move(options));
  std::unique_ptr<WebView> view = views->Create({});
  int closes = 0;
  view->closeRequested.AddListener([&] { ++closes; });
  view->Load(server.Url("/game"));
  ASSERT_TRUE(PumpUntil([&] { return closes == 1; }));
  EXPECT_TRUE(t.log.Contains("cannot start the web view helper"));
  EXPECT_FALSE(views->helperRunning());
}

}  // namespace
}  // namespace platform
