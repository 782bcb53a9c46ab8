#pragma once
// The platform services a screen talks through. The shell hands every scene builder the
// process's own; tests hand their doubles. A screen never creates one of these itself.
namespace platform {
class SettingsStore;
class SecureStore;
class HttpClient;
class WebViews;
}  // namespace platform

namespace session {

struct Services {
  platform::SettingsStore* settings = nullptr;
  platform::SecureStore* secure = nullptr;  // "LongLiveTokens" and "Password" live here only
  platform::HttpClient* http = nullptr;
  platform::WebViews* webViews = nullptr;  // providers' games
};

}  // namespace session
