#pragma once
// An in-app web view laid over the game's screen. A WebViews factory creates the views and
// holds the options every view shares; each view raises its events on the main thread, from
// the factory's once-per-frame dispatch.
//
// The desktop backend runs the web engine in a helper process of ours (see
// desktop_web_views.h); tests use the recording double (fake_web_view.h).
#include <memory>
#include <string>

#include "engine/signal.h"

namespace platform {

// A rectangle in screen pixels, origin top left.
struct WebViewFrame {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WebViewFrame&) const = default;
};

struct WebViewOptions {
  bool backButtonEnabled = false;  // the view's own handling of the platform back key
  bool showSpinnerWhileLoading = false;
};

// Options that apply to every view, present and future.
struct WebViewGlobalOptions {
  bool allowAutoPlay = false;     // media may play without a user gesture
  bool javaScriptEnabled = true;  // page scripts run
  bool operator==(const WebViewGlobalOptions&) const = default;
};

class WebView {
 public:
  virtual ~WebView() = default;

  virtual void SetFrame(const WebViewFrame& frame) = 0;
  virtual void Show(bool fade, float duration) = 0;
  virtual void Hide(bool fade, float duration) = 0;
  virtual void Load(const std::string& url) = 0;
  virtual void Stop() = 0;

  // A page finished loading: its status code (0 when the scheme has none) and address.
  engine::Signal<int, const std::string&> pageFinished;
  // The page asked to be closed (window.close()), or the view went away under it. The view
  // never closes itself: whoever owns it decides.
  engine::Signal<> closeRequested;
  // The screen turned or changed size.
  engine::Signal<> orientationChanged;
};

class WebViews {
 public:
  virtual ~WebViews() = default;
  virtual void SetGlobalOptions(const WebViewGlobalOptions& options) = 0;
  virtual std::unique_ptr<WebView> Create(const WebViewOptions& options) = 0;
};

}  // namespace platform
