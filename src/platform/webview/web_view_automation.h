#pragma once
// What the automation driver may ask of the web views beyond what the game uses: the state of
// the newest live view, a script run in its page, and a picture of it.
#include <functional>
#include <string>

#include "platform/webview/web_view.h"

namespace platform {

struct WebViewState {
  bool exists = false;
  bool visible = false;
  bool loading = false;
  std::string url;
  std::string title;
  WebViewFrame frame;
};

class WebViewAutomation {
 public:
  virtual ~WebViewAutomation() = default;
  virtual WebViewState State() const = 0;
  // done(ok, text) runs on the main thread: the script's result as JSON text, or the error.
  using Done = std::function<void(bool ok, const std::string& text)>;
  virtual void Evaluate(const std::string& script, Done done) = 0;
  // Writes the visible page as a PNG; done gets the file or the error.
  virtual void Snapshot(const std::string& pngFile, Done done) = 0;
};

}  // namespace platform
