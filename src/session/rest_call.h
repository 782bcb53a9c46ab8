#pragma once
// The one way this client talks to the operator's REST API. Every screen describes its call
// (method, path, body, which headers, what may be logged) and hands over its own reactions;
// SendRest runs the shared steps: address, headers, the reachability check and the HTML test
// for guarded calls, the log lines, the success test, the parse-failure path, and hiding the
// loading overlay whatever happens.
//
// Start it on the screen's behaviour (owner->StartRoutine(SendRest(...))): when the owner is
// disabled or destroyed the routine stops, the request is cancelled and its answer dropped, so
// the reactions may use the owner freely.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine.h"
#include "platform/http/http.h"

namespace session {

// Shown in a screen's error prompt by the shared steps.
inline constexpr std::string_view kNoInternetMessage = "အင်တာနက်ချိတ်ဆက်မှု မရှိပါ";
inline constexpr std::string_view kSomethingWrongMessage = "တစ်ခုခုမှားနေပါသည်";

struct RestCall {
  platform::HttpMethod method = platform::HttpMethod::Get;
  std::string path;                 // "api/v1/...", appended to GlobalValueManager::apiUrl
  std::optional<std::string> body;  // JSON text; POST/PUT without a record send an empty body
  // Multipart uploads instead of a JSON body; they never carry "Content-Type: application/json"
  // (the client writes the multipart type with its boundary).
  std::vector<platform::HttpFormPart> form;
  // Uploads set their own limit; other calls keep the client's default (15 s to connect, 60 s
  // for the whole exchange).
  std::optional<std::chrono::milliseconds> timeout;
  bool authorized = true;   // "Authorization: Bearer <Token>"; off for login and register
  bool contentType = true;  // "Content-Type: application/json"
  bool acceptJson = false;  // "Accept: application/json" (the game-launch calls)
  // Guarded calls check reachability before sending and refuse an HTML answer.
  bool guarded = false;
  // Credential-carrying bodies (login, registration, binding) never reach the log.
  bool bodyHoldsCredentials = false;
  // Token-carrying answers (login, registration, user records) never reach the log.
  bool responseHoldsToken = false;
  // Log line before the address; empty logs no address.
  std::string_view sendLogPrefix = "Sending request to: ";
  // First failure line; background reads name their own ("Game load failed: ").
  std::string_view failureLogPrefix = "Request failed: ";
};

enum class RestOutcome { NoInternet, HtmlAnswer, Success, ParseFailure, Failure };

struct RestReactions {
  std::function<void()> showOverlay;
  // Runs last in every outcome, so a screen can hide more than one cover where it needs to.
  std::function<void(RestOutcome)> hideOverlay;
  // The screen's error prompt, given the message before display conversion. Screens without
  // one leave it empty and only the log hears of a failure.
  std::function<void(std::string_view message)> showError;
  // Parses the answer and applies it. Anything it throws takes the parse-failure path.
  std::function<void(const std::string& text)> onSuccess;
  // The screen's own reaction to a transport failure (its message, if any).
  std::function<void(const platform::HttpResponse& response)> onFailure;
};

// The request a call makes, headers included (exposed so tests and tools see the same thing).
platform::HttpRequest BuildRestRequest(const RestCall& call);

engine::Routine SendRest(platform::HttpClient& http, RestCall call, RestReactions reactions);

}  // namespace session
