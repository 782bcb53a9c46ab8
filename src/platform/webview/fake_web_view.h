#pragma once
// Test double for the web view: every call recorded as a line ("create", "frame 0 0 1920 1080",
// "show fade=0 0.4", "load https://…", "stop", "hide fade=0 0.4", "destroy"), events raised by
// the test.
//
//   platform::FakeWebViews views;
//   ... the launcher creates and loads ...
//   EXPECT_EQ(views.calls.back(), "load https://games.test/x");
//   views.live()->FinishPage(200, "https://games.test/x");
#include <string>
#include <vector>

#include "platform/webview/web_view.h"

namespace platform {

class FakeWebViews;

class FakeWebView : public WebView {
 public:
  explicit FakeWebView(FakeWebViews& owner) : owner_(&owner) {}
  ~FakeWebView() override;

  void SetFrame(const WebViewFrame& f) override;
  void Show(bool fade, float duration) override;
  void Hide(bool fade, float duration) override;
  void Load(const std::string& url) override;
  void Stop() override;

  void FinishPage(int status, const std::string& url) { pageFinished.Invoke(status, url); }
  void RequestClose() { closeRequested.Invoke(); }
  void Rotate() { orientationChanged.Invoke(); }

  WebViewFrame frame;
  bool visible = false;
  std::string url;

 private:
  friend class FakeWebViews;
  FakeWebViews* owner_;
};

class FakeWebViews : public WebViews {
 public:
  ~FakeWebViews() override;
  void SetGlobalOptions(const WebViewGlobalOptions& options) override;
  std::unique_ptr<WebView> Create(const WebViewOptions& options) override;

  // The view created last, while it lives.
  FakeWebView* live() const { return live_; }

  std::vector<std::string> calls;
  WebViewGlobalOptions globalOptions;
  WebViewOptions lastOptions;
  int created = 0;

 private:
  friend class FakeWebView;
  FakeWebView* live_ = nullptr;
};

}  // namespace platform
