/*
 * Builds answers for the fake HTTP client and finds and reads the requests it recorded. A test
 * hands the result of Answer to the client's Script, runs its calls, then picks requests by URL
 * path and reads a header or the body from the one it wants.
 */
#pragma once
// Reading back what a screen sent through the HTTP test double.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/fake_http_client.h"

namespace session::testing {

inline platform::FakeHttpAnswer Answer(long status, std::string body, int delayFrames = 0) {
  platform::FakeHttpAnswer answer;
  answer.status = status;
  answer.body = std::move(body);
  answer.delayFrames = delayFrames;
  return answer;
}

// Matches on the path whatever the method, so a GET and a PUT to the same path are counted
// together.
inline int CountTo(const platform::FakeHttpClient& http, std::string_view path) {
  return static_cast<int>(std::count_if(
      http.requests().begin(), http.requests().end(),
      [&](const platform::HttpRequest& r) { return platform::HttpUrlPath(r.url) == path; }));
}

// The latest request to path, or nothing.
inline std::optional<platform::HttpRequest> LastTo(const platform::FakeHttpClient& http,
                                                   std::string_view path) {
  for (auto it = http.requests().rbegin(); it != http.requests().rend(); ++it) {
    if (platform::HttpUrlPath(it->url) == path) return *it;
  }
  return std::nullopt;
}

// Compares the name exactly, letter case included, and returns the first header that matches.
inline std::optional<std::string> HeaderOf(const platform::HttpRequest& request,
                                           std::string_view name) {
  for (const auto& [key, value] : request.headers) {
    if (key == name) return value;
  }
  return std::nullopt;
}

inline std::string BodyOf(const platform::HttpRequest& request) {
  return std::string(request.body.begin(), request.body.end());
}

}  // namespace session::testing
