#include "session/rest_call.h"

#include <exception>
#include <string>

#include "engine/application.h"
#include "engine/log.h"
#include "session/api_manager.h"
#include "session/global_value_manager.h"

namespace session {
namespace {

// An error page from a proxy or gateway rather than the API's JSON; leading white space and a
// byte-order mark do not hide it.
bool LooksLikeHtml(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '<';
}

void Call(const std::function<void(RestOutcome)>& f, RestOutcome outcome) {
  if (f) f(outcome);
}

}  // namespace

platform::HttpRequest BuildRestRequest(const RestCall& call) {
  platform::HttpRequest request;
  request.method = call.method;
  request.url = GlobalValueManager::apiUrl + call.path;
  if (call.body) request.SetBody(*call.body);
  request.form = call.form;
  request.timeout = call.timeout;
  if (call.contentType && call.form.empty()) {
    request.headers.emplace_back("Content-Type", "application/json");
  }
  if (call.authorized) request.headers.emplace_back("Authorization", "Bearer " + APIManager::Token);
  request.headers.emplace_back("agentCode", AgentCode());
  if (call.acceptJson) request.headers.emplace_back("Accept", "application/json");
  return request;
}

engine::Routine SendRest(platform::HttpClient& http, RestCall call, RestReactions reactions) {
  if (reactions.showOverlay) reactions.showOverlay();

  if (call.guarded &&
      engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
    if (reactions.showError) reactions.showError(kNoInternetMessage);
    Call(reactions.hideOverlay, RestOutcome::NoInternet);
    co_return;
  }

  platform::HttpRequest request = BuildRestRequest(call);
  if (!call.sendLogPrefix.empty()) {
    engine::Log::Info(std::string(call.sendLogPrefix) + request.url);
  }
  if (call.body && !call.bodyHoldsCredentials) {
    engine::Log::Info("Request Body: " + *call.body);
  }

  platform::HttpResponse response = co_await http.Send(std::move(request));
  const std::string text = response.Text();

  if (!call.responseHoldsToken) engine::Log::Info("Raw Response: " + text);

  if (call.guarded && LooksLikeHtml(text)) {
    if (reactions.showError) reactions.showError(kSomethingWrongMessage);
    Call(reactions.hideOverlay, RestOutcome::HtmlAnswer);
    co_return;
  }

  RestOutcome outcome = RestOutcome::Success;
  if (response.result == platform::HttpResult::Success) {
    try {
      if (reactions.onSuccess) reactions.onSuccess(text);
    } catch (const std::exception& e) {
      outcome = RestOutcome::ParseFailure;
      if (reactions.showError) reactions.showError(kSomethingWrongMessage);
      engine::Log::Error(std::string("Failed to parse response: ") + e.what());
    } catch (...) {
      outcome = RestOutcome::ParseFailure;
      if (reactions.showError) reactions.showError(kSomethingWrongMessage);
      engine::Log::Error("Failed to parse response: unknown error");
    }
  } else {
    outcome = RestOutcome::Failure;
    if (reactions.onFailure) reactions.onFailure(response);
    engine::Log::Error(std::string(call.failureLogPrefix) + response.error);
    engine::Log::Error("Status Code: " + std::to_string(response.statusCode));
  }
  Call(reactions.hideOverlay, outcome);
}

}  // namespace session
