/*
 * Turns one HTTP request into one response. HandleRest offers the path to the admin path, the page
 * and picture handlers and the other route modules in a fixed order, then looks in its own small
 * route table. A request for that table passes the method, agentCode and bearer token checks, in
 * that order, before its handler runs. Login, registration and game launch parse the body, read it
 * into a typed record and answer 400 with the reader's error text if either step fails. Accounts,
 * tokens and settings are reached through the shared Context.
 */
#include "sandbox/rest_api.h"

#include <boost/beast/http/field.hpp>

#include "sandbox/admin.h"
#include "sandbox/context.h"
#include "sandbox/crypto.h"
#include "sandbox/download_page.h"
#include "sandbox/lobby_routes.h"
#include "sandbox/log.h"
#include "sandbox/profile_routes.h"
#include "sandbox/messaging_routes.h"
#include "sandbox/provider_routes.h"
#include "sandbox/records.h"
#include "sandbox/wallet_routes.h"

namespace sandbox {
namespace {

namespace http = boost::beast::http;
using records::Json;

// The closing slash is part of the prefix, so "/api/v1x" does not match and route names carry no
// leading slash: "/api/v1/user/infos" becomes "user/infos".
constexpr std::string_view kApi = "/api/v1/";

// Content-Length and keep-alive are not set here, so the sender has to prepare the response.
HttpResponse JsonResponse(unsigned version, http::status status, const Json& body) {
  HttpResponse res{status, version};
  res.set(http::field::server, "casino-sandbox");
  res.set(http::field::content_type, "application/json");
  res.body() = body.dump();
  return res;
}

// Without a '?' find gives npos and substr keeps the whole target. The result is a view into the
// request and must not outlive it.
std::string_view PathOf(std::string_view target) { return target.substr(0, target.find('?')); }

// Asks for two separate tokens, each with its own expiry. Login sends this record bare, Register
// inside an envelope.
Json TokenRecord(Context& context, std::int64_t userId) {
  auto [token, expires] = context.IssueToken(userId, "access");
  auto [refresh, refreshExpires] = context.IssueToken(userId, "refresh");
  Json out;
  out["token"] = token;
  out["tokenExpiredAt"] = IsoTime(expires);
  out["refreshToken"] = refresh;
  out["refreshTokenExpiredAt"] = IsoTime(refreshExpires);
  return out;
}

Balances Initial(const Context& context) {
  return Balances{context.options.initialAmount, context.options.initialGold};
}

HttpResponse Login(Context& context, const HttpRequest& req) {
  auto body = requests::ParseObject(req.body());
  if (!body) return ErrorResponse(req.version(), http::status::bad_request, "BAD_REQUEST", body.error);
  auto login = requests::ReadLogin(*body.value);
  if (!login) return ErrorResponse(req.version(), http::status::bad_request, "BAD_REQUEST", login.error);
  auto account = context.store->FindLogin(login.value->username);
  // An unknown name, an account with an empty stored hash and a wrong password all end in the same
  // 401, so the reply does not tell which it was. The order matters: the account is tested before
  // its hash is read.
  if (!account || account->second.empty() ||
      !crypto::VerifyPassword(login.value->password, account->second)) {
    LogWarning("Login refused");
    return ErrorResponse(req.version(), http::status::unauthorized, "INVALID_CREDENTIALS",
                         "Invalid username or password");
  }
  LogInfo("Login of user " + std::to_string(account->first));
  // The login answer is the bare token record, without the envelope.
  return JsonResponse(req.version(), http::status::ok, TokenRecord(context, account->first));
}

// agentCode comes from the request header, which HandleRest has already checked, while
// marketingAgentCode comes from the body and is used for guests only. Both kinds of account start
// with the same balances and are logged in at once through the token record.
HttpResponse Register(Context& context, const HttpRequest& req, const std::string& agentCode) {
  auto body = requests::ParseObject(req.body());
  if (!body) return ErrorResponse(req.version(), http::status::bad_request, "BAD_REQUEST", body.error);
  auto reg = requests::ReadRegister(*body.value);
  if (!reg) return ErrorResponse(req.version(), http::status::bad_request, "BAD_REQUEST", reg.error);
  // Has no initial value: each branch below either sets it or returns.
  std::int64_t userId;
  std::string message;
  if (reg.value->guest) {
    userId = context.store->CreateGuest(reg.value->marketingAgentCode, agentCode, Initial(context));
    message = "Guest account created";
    LogInfo("Guest account " + std::to_string(userId) + " created");
  } else {
    // Compared before hashing, so a mistyped confirmation does not cost a run of pbkdf2Iterations
    // rounds.
    if (reg.value->password != reg.value->confirmPassword) {
      return ErrorResponse(req.version(), http::status::conflict, "PASSWORD_MISMATCH",
                           "Passwords do not match");
    }
    std::string hash = crypto::HashPassword(reg.value->password, context.options.pbkdf2Iterations);
    // The store decides on the name as part of creating the account. An empty result becomes the
    // 409, with no separate lookup here that could go stale in between.
    auto created = context.store->CreateAccount(reg.value->username, hash, agentCode, Initial(context));
    if (!created) {
      return ErrorResponse(req.version(), http::status::conflict, "USERNAME_TAKEN",
                           "Username is already taken");
    }
    userId = *created;
    message = "Registration successful";
    LogInfo("Account " + std::to_string(userId) + " registered");
  }
  return JsonResponse(req.version(), http::status::ok,
                      records::Envelope(TokenRecord(context, userId), message));
}

HttpResponse Launch(Context& context, const HttpRequest& req, std::int64_t userId) {
  auto body = requests::ParseObject(req.body());
  if (!body) return ErrorResponse(req.version(), http::status::bad_request, "BAD_REQUEST", body.error);
  auto launch = requests::ReadAosGame(*body.value);
  if (!launch) return ErrorResponse(req.version(), http::status::bad_request, "BAD_REQUEST", launch.error);
  // The signature covers this text and the time below, and the client receives the same two
  // values. Reading the clock a second time for the answer could break the match.
  std::string id = std::to_string(userId);
  std::int64_t time = NowMs();
  Json data;
  data["userId"] = id;
  data["sign"] = context.Sign(id, time);
  data["time"] = time;
  Json out;
  out["success"] = true;
  out["data"] = std::move(data);
  out["message"] = "Launch successful";
  out["timestamp"] = IsoNow();
  LogInfo("Game launch for user " + id + " (" + launch.value->gameCode + ")");
  return JsonResponse(req.version(), http::status::ok, out);
}

HttpResponse AdminPath(Context& context, const HttpRequest& req, std::string_view action) {
  // An unset key turns the path off with the 404 an unknown path gets. This has to come before the
  // comparison, so that an empty key is never compared with a header.
  if (context.options.adminKey.empty()) {
    return ErrorResponse(req.version(), http::status::not_found, "NOT_FOUND", "Not found");
  }
  auto key = req.find("X-Admin-Key");
  if (key == req.end() ||
      !crypto::ConstantTimeEquals(std::string_view(key->value().data(), key->value().size()),
                                  context.options.adminKey)) {
    return ErrorResponse(req.version(), http::status::unauthorized, "UNAUTHORIZED", "Admin key required");
  }
  // An empty body counts as {}, so an action without arguments can be sent without one.
  nlohmann::json body = nlohmann::json::object();
  if (!req.body().empty()) {
    auto parsed = requests::ParseObject(req.body());
    if (!parsed) return ErrorResponse(req.version(), http::status::bad_request, "BAD_REQUEST", parsed.error);
    body = std::move(*parsed.value);
  }
  // Built anew for each request on the shared Context, so nothing kept in this object lasts until
  // the next call.
  Admin admin(context);
  AdminResult result = admin.Handle(action, body);
  if (!result.ok()) {
    return ErrorResponse(req.version(), static_cast<http::status>(result.status), "ADMIN_ERROR", result.error);
  }
  return JsonResponse(req.version(), http::status::ok, records::Envelope(std::move(result.data), "OK"));
}

// The catalog's pictures are public, like a CDN's: no token, no agent code.
HttpResponse PictureResponse(Context& context, const HttpRequest& req, std::string_view path) {
  if (req.method() != http::verb::get) return MethodNotAllowed(req, http::verb::get);
  // The lookup gets the whole path, "/images/" included.
  std::optional<Picture> picture = context.pictures.Serve(path);
  if (!picture) return ErrorResponse(req.version(), http::status::not_found, "NOT_FOUND", "Not found");
  HttpResponse res{http::status::ok, req.version()};
  res.set(http::field::server, "casino-sandbox");
  res.set(http::field::content_type, picture->contentType);
  res.body() = std::move(picture->bytes);
  return res;
}

}  // namespace

HttpResponse ErrorResponse(unsigned version, http::status status, const std::string& errorCode,
                           const std::string& message) {
  return JsonResponse(version, status, records::Envelope(nullptr, message, errorCode));
}

HttpResponse MethodNotAllowed(const HttpRequest& request, http::verb allowed) {
  HttpResponse res = ErrorResponse(request.version(), http::status::method_not_allowed,
                                   "METHOD_NOT_ALLOWED", "Method not allowed");
  // A GET route is announced as "GET, HEAD", and any other by its own name, such as "POST" for
  // login.
  res.set(http::field::allow, allowed == http::verb::get ? "GET, HEAD" : std::string(http::to_string(allowed)));
  return res;
}

HttpResponse HandleRest(Context& context, const HttpRequest& req) {
  const std::string_view target(req.target().data(), req.target().size());
  const std::string_view path = PathOf(target);
  const auto method = req.method();

  // substr shortens to what is there, so a path under seven characters simply fails the
  // comparison. Everything after the prefix is the action: "/admin/x/y" gives "x/y".
  if (path.substr(0, 7) == "/admin/") return AdminPath(context, req, path.substr(7));
  if (auto page = HandleDownloadPage(req, path, context.options.infos.versionName)) {
    return std::move(*page);
  }
  if (auto page = HandleProviderPage(context, req, path)) return std::move(*page);
  if (path.starts_with("/images/")) return PictureResponse(context, req, path);
  if (path.substr(0, kApi.size()) != kApi) {
    return ErrorResponse(req.version(), http::status::not_found, "NOT_FOUND", "Not found");
  }
  const std::string_view route = path.substr(kApi.size());
  // These modules answer before the agentCode and token checks further down, which therefore do
  // not cover their routes. A route claimed here also hides one of the same name in the table
  // below.
  if (auto lobby = HandleLobbyRest(context, req, route)) return std::move(*lobby);
  if (auto wallet = HandleWalletRest(context, req, route)) return std::move(*wallet);
  if (auto profile = HandleProfileRest(context, req, route)) return std::move(*profile);
  if (auto messaging = HandleMessagingRest(context, req, route)) return std::move(*messaging);

  struct Route {
    std::string_view path;
    http::verb method;
    bool authenticated;
  };
  static constexpr Route kRoutes[] = {
      {"user/auth/login", http::verb::post, false},
      {"user/auth/register", http::verb::post, false},
      {"user/auth/me", http::verb::get, true},
      // The operator's contacts and update notice are public: the start screen reads them
      // before anyone has logged in.
      {"user/infos", http::verb::get, false},
      {"user/operators/aos/launch-game", http::verb::post, true},
  };
  // Matched by path alone, so that a known path with the wrong method gets 405 and only an unknown
  // path gets 404.
  const Route* found = nullptr;
  for (const Route& r : kRoutes) {
    if (r.path == route) found = &r;
  }
  if (!found) return ErrorResponse(req.version(), http::status::not_found, "NOT_FOUND", "Not found");
  if (found->method != method) {
    return MethodNotAllowed(req, found->method);
  }
  // Required on the public routes of the table too. A value of 64 bytes passes, and one of 65 gets
  // the same 400 as a missing header.
  auto agent = req.find("agentCode");
  if (agent == req.end() || agent->value().size() > 64) {
    return ErrorResponse(req.version(), http::status::bad_request, "AGENT_CODE_REQUIRED",
                         "agentCode header is required");
  }
  const std::string agentCode(agent->value());
  std::optional<std::int64_t> userId;
  if (found->authenticated) {
    auto auth = req.find(http::field::authorization);
    // Authenticate gets the complete header value, scheme included. A missing header leaves userId
    // empty and ends in the same 401 as a refused one.
    if (auth != req.end()) userId = context.Authenticate(std::string_view(auth->value().data(), auth->value().size()));
    if (!userId) {
      return ErrorResponse(req.version(), http::status::unauthorized, "UNAUTHORIZED",
                           "Valid bearer token required");
    }
  }

  // These branches mirror the table: a new route needs a row there and a branch here, or it falls
  // through to Launch at the end.
  if (route == "user/auth/login") return Login(context, req);
  if (route == "user/auth/register") return Register(context, req, agentCode);
  if (route == "user/auth/me") {
    // A token can be accepted while the store has no such user, hence a second 401.
    auto user = context.store->GetUser(*userId);
    if (!user) return ErrorResponse(req.version(), http::status::unauthorized, "UNAUTHORIZED", "Unknown user");
    return JsonResponse(req.version(), http::status::ok, records::Envelope(records::UserData(*user), "OK"));
  }
  if (route == "user/infos") {
    return JsonResponse(req.version(), http::status::ok,
                        records::Envelope(records::AllInfoData(context.options.infos), "OK"));
  }
  // Only the launch route is left. Its row is marked authenticated, so userId is set; without that
  // mark this would read an empty optional.
  return Launch(context, req, *userId);
}

}  // namespace sandbox
