#pragma once
// The desktop web views: WebKitGTK in our helper process `casino-webview`, started on the first
// load and spoken to in JSON lines over a local socket. Each view is a borderless window kept
// over the client's window at the frame it is given. Without a display (a headless client, a
// test, CI) the helper gets an Xvfb display of its own, started and stopped here.
//
// If the helper dies, every live view raises closeRequested (its owner tears it down as it
// would after the page's own close) and the next load starts a new helper.
#include <functional>
#include <memory>
#include <string>

#include "platform/webview/web_view.h"
#include "platform/webview/web_view_automation.h"

namespace platform {

// Where the client's frame lies on the display the helper draws on.
struct WebViewPlacement {
  int x = 0;  // the frame's top left corner in display pixels
  int y = 0;
  double scale = 1.0;        // display pixels per frame pixel
  unsigned long window = 0;  // the client's X window, 0 when it has none
};

struct DesktopWebViewsOptions {
  std::string helperPath;  // the casino-webview executable
  bool offscreen = false;  // draw on an Xvfb display of our own
  int offscreenWidth = 1920;
  int offscreenHeight = 1080;
  std::string logFile;  // where the helper and Xvfb write their own messages ("" drops them)
  std::function<WebViewPlacement()> placement;  // asked each time a view is placed
  // The platform back key went down while a page had the keyboard.
  std::function<void()> backKey;
};

class DesktopWebViews : public WebViews, public WebViewAutomation {
 public:
  explicit DesktopWebViews(DesktopWebViewsOptions options);
  ~DesktopWebViews() override;
  DesktopWebViews(const DesktopWebViews&) = delete;
  DesktopWebViews& operator=(const DesktopWebViews&) = delete;

  void SetGlobalOptions(const WebViewGlobalOptions& options) override;
  std::unique_ptr<WebView> Create(const WebViewOptions& options) override;

  WebViewState State() const override;
  void Evaluate(const std::string& script, Done done) override;
  void Snapshot(const std::string& pngFile, Done done) override;

  // Whether a helper process runs now or is on its way (for tests of its lifecycle).
  bool helperRunning() const;
  // Ends the helper the hard way, as a crash would (for tests of the recovery).
  void KillHelperForTest();

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

// The helper beside the running executable (build/bin/casino-webview).
std::string DefaultWebViewHelperPath();

}  // namespace platform
