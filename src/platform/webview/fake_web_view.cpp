/*
 * Turns calls on the fake views into text lines appended to the factory's calls list, so a test
 * can check both their content and their order. View and factory point at each other, and the
 * factory has to be alive whenever a view is used for anything but its destruction.
 */
#include "platform/webview/fake_web_view.h"

#include <cstdio>

namespace platform {
namespace {

std::string Timing(bool fade, float duration) {
  char text[48];
  // Two significant digits keep float noise out of the line: 0.4f prints as 0.4 and 1.0f as 1.
  std::snprintf(text, sizeof text, "fade=%d %.2g", fade ? 1 : 0, duration);
  return text;
}

}  // namespace

FakeWebView::~FakeWebView() {
  if (!owner_) return;
  owner_->calls.push_back("destroy");
  // After a second Create, live_ already names the newer view and must survive the older one's
  // end.
  if (owner_->live_ == this) owner_->live_ = nullptr;
}

void FakeWebView::SetFrame(const WebViewFrame& f) {
  frame = f;
  owner_->calls.push_back("frame " + std::to_string(f.x) + " " + std::to_string(f.y) + " " +
                          std::to_string(f.width) + " " + std::to_string(f.height));
}

void FakeWebView::Show(bool fade, float duration) {
  visible = true;
  owner_->calls.push_back("show " + Timing(fade, duration));
}

void FakeWebView::Hide(bool fade, float duration) {
  visible = false;
  owner_->calls.push_back("hide " + Timing(fade, duration));
}

void FakeWebView::Load(const std::string& address) {
  url = address;
  owner_->calls.push_back("load " + address);
}

void FakeWebView::Stop() {
  owner_->calls.push_back("stop");
}

FakeWebViews::~FakeWebViews() {
  // Lets the view's destructor skip recording into a destroyed list.
  if (live_) live_->owner_ = nullptr;
}

void FakeWebViews::SetGlobalOptions(const WebViewGlobalOptions& options) {
  globalOptions = options;
  calls.push_back(std::string("options autoplay=") + (options.allowAutoPlay ? "1" : "0") +
                  " scripts=" + (options.javaScriptEnabled ? "1" : "0"));
}

std::unique_ptr<WebView> FakeWebViews::Create(const WebViewOptions& options) {
  lastOptions = options;
  ++created;
  calls.push_back("create");
  auto view = std::make_unique<FakeWebView>(*this);
  live_ = view.get();
  return view;
}

}  // namespace platform
