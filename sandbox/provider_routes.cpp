/*
 * Starts outside games for a player and serves their pages. A launch request yields either the
 * page itself as text or an address whose query carries a session; opening that address leads to
 * HandleProviderPage, which checks the session and returns the page. No session is stored: it is a
 * user id, an issue time and an HMAC over both plus the game code, so checking it means computing
 * the signature again with context.signSecret. Launch and page must therefore agree on the secret,
 * the field order and the path prefix.
 */
#include "sandbox/provider_routes.h"

#include <boost/beast/http/field.hpp>

#include <chrono>
#include <string>

#include "sandbox/catalog_routes.h"
#include "sandbox/context.h"
#include "sandbox/crypto.h"
#include "sandbox/lobby_routes.h"
#include "sandbox/log.h"
#include "sandbox/records.h"
#include "sandbox/requests.h"

namespace sandbox {
namespace {

namespace http = boost::beast::http;
using records::Json;

constexpr std::string_view kPagePrefix = "/provider/games/";
// Twelve hours, 43,200,000 ms, counted from the issue time inside the session.
constexpr std::int64_t kSessionLifetimeMs = 12 * 3600 * 1000;

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Game codes go into addresses and pages as they are, so only plain ones are accepted.
bool PlainCode(std::string_view code) {
  // An empty code would make an address with nothing after the prefix. The characters allowed
  // below need no escaping in a URL or in HTML, and they leave out the "|" that separates the
  // signed fields.
  if (code.empty() || code.size() > 64) return false;
  for (char c : code) {
    // The cast matters: std::isalnum is undefined for negative values, which a plain char can hold
    // for bytes from 0x80 up.
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
  }
  return true;
}

// Both issuing and checking go through here, so a change to the layout breaks the sessions already
// handed out. Signing the game code, which the session text itself does not carry, ties a session
// to one game.
std::string SessionSignature(const Context& context, std::string_view user, std::string_view code,
                             std::string_view time) {
  return crypto::HmacSha256Hex(context.signSecret, "provider|" + std::string(user) + "|" +
                                                       std::string(code) + "|" + std::string(time));
}

// Builds "user.time.signature". The time is turned into text once, so the signed text and the sent
// text are the same; ValidSession signs the received text again without reformatting it.
std::string Session(const Context& context, std::int64_t userId, const std::string& code) {
  const std::string user = std::to_string(userId), time = std::to_string(NowMs());
  return user + "." + time + "." + SessionSignature(context, user, code, time);
}

// Splits at the first two dots. In "42.1000.ab" they are at 2 and 7, so the user is "42", the time
// is the 4 characters from position 3, and the rest from position 8 is the signature. With fewer
// than two dots the session is refused.
bool ValidSession(const Context& context, std::string_view session, std::string_view code) {
  const size_t a = session.find('.');
  const size_t b = a == std::string_view::npos ? a : session.find('.', a + 1);
  if (b == std::string_view::npos) return false;
  std::string_view user = session.substr(0, a), time = session.substr(a + 1, b - a - 1);
  if (user.empty() || time.empty() || time.size() > 15 ||
      time.find_first_not_of("0123456789") != std::string_view::npos) {
    return false;
  }
  // The checks above allow 1 to 15 digits and nothing else, so stoll cannot throw and the value
  // fits in 64 bits.
  const std::int64_t issued = std::stoll(std::string(time));
  if (NowMs() - issued > kSessionLifetimeMs) return false;
  // The code comes from the requested path, not from the session, so a session issued for one game
  // fails on another game's page.
  return crypto::ConstantTimeEquals(session.substr(b + 1),
                                    SessionSignature(context, user, code, time));
}

// A small playable toy: three reels of card suits, stars and sevens behind a Spin button, a score,
// and the Close button every provider page has, which asks the app to close the view.
std::string GamePage(const std::string& code, const std::string& title) {
  // Code and title are put into the HTML unescaped, so callers must pass text that PlainCode
  // accepts. In the script three equal symbols add 10 points and an equal neighbouring pair adds
  // 2; an equal first and last reel around a different one adds nothing.
  return R"page(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width,initial-scale=1">
<title>)page" +
         title + R"page(</title>
<style>
body{margin:0;height:100vh;display:flex;flex-direction:column;align-items:center;justify-content:center;
background:radial-gradient(#2b1055,#0b0320);color:#ffd866;font-family:sans-serif}
#reels{font-size:96px;letter-spacing:24px;margin:24px}
button{font-size:36px;padding:12px 48px;margin:12px;border-radius:16px;border:0}
#spin{background:#ffb400;color:#3a1a00}#close{background:#444;color:#fff}
</style></head>
<body data-game=")page" +
         code + R"page(">
<h1 id="game">)page" +
         code + R"page(</h1>
<div id="reels">&#x2605;&#x2605;&#x2605;</div>
<div>Score: <span id="score">0</span> &middot; Spins: <span id="spins">0</span></div>
<button id="spin">Spin</button>
<button id="close" onclick="window.close()">Close</button>
<script>
var symbols=["\u2605","\u2665","\u2666","\u2663","\u2660","7"],score=0,spins=0;
document.getElementById("spin").onclick=function(){
  var r=[0,1,2].map(function(){return symbols[Math.floor(Math.random()*symbols.length)];});
  document.getElementById("reels").textContent=r.join("");
  spins++;if(r[0]===r[1]&&r[1]===r[2])score+=10;else if(r[0]===r[1]||r[1]===r[2])score+=2;
  document.getElementById("score").textContent=score;document.getElementById("spins").textContent=spins;
};
</script>
</body></html>
)page";
}

HttpResponse HtmlResponse(unsigned version, http::status status, std::string body) {
  HttpResponse res{status, version};
  res.set(http::field::server, "casino-sandbox");
  res.set(http::field::content_type, "text/html; charset=utf-8");
  // Tells clients not to keep the page, so opening it again comes back to the server, where the
  // session is checked anew.
  res.set(http::field::cache_control, "no-store");
  res.body() = std::move(body);
  return res;
}

}  // namespace

std::optional<HttpResponse> HandleProviderLaunchRest(Context& context, const HttpRequest& req,
                                                     std::string_view route, std::int64_t userId) {
  if (route != "user/operators/launch-game") return std::nullopt;
  if (req.method() != http::verb::post) return MethodNotAllowed(req, http::verb::post);
  auto body = requests::ParseObject(req.body());
  if (!body)
    return ErrorResponse(req.version(), http::status::bad_request, "BAD_REQUEST", body.error);
  // ParseObject yields a plain nlohmann::json while Json is the ordered kind, so this binds to a
  // converted temporary, which the const reference keeps alive to the end of the function.
  const Json& b = *body.value;
  // The contains tests must stay in front: operator[] on a const object requires the key to exist.
  if (!b.contains("gameCode") || !b["gameCode"].is_string() ||
      !PlainCode(b["gameCode"].get<std::string>()) || !b.contains("productCode") ||
      !b["productCode"].is_number_integer()) {
    return ErrorResponse(req.version(), http::status::bad_request, "BAD_REQUEST",
                         "gameCode (letters, digits, - and _) and productCode are required");
  }
  const std::string code = b["gameCode"].get<std::string>();
  const auto product = b["productCode"].get<std::int64_t>();
  if (product == kFailingProductCode) {
    LogWarning("Provider launch refused (provider down): " + code);
    return ErrorResponse(req.version(), http::status::bad_gateway, "PROVIDER_UNAVAILABLE",
                         "The game provider is not available");
  }
  // The prefix loses its leading slash here, so publicUrl has to end with one. The session needs
  // no escaping in the query, as it is made of digits, dots and hex.
  std::string data = product == kPageProductCode
                         ? GamePage(code, "PG " + code)
                         : context.options.publicUrl + std::string(kPagePrefix.substr(1)) + code +
                               "?session=" + Session(context, userId, code);
  LogInfo("Provider game launch for user " + std::to_string(userId) + " (" + code + ", product " +
          std::to_string(product) + ")");
  return LobbyJsonResponse(req.version(), http::status::ok,
                           records::Envelope(std::move(data), "OK"));
}

std::optional<HttpResponse> HandleProviderPage(Context& context, const HttpRequest& req,
                                               std::string_view path) {
  if (!path.starts_with(kPagePrefix)) return std::nullopt;
  const std::string code(path.substr(kPagePrefix.size()));
  if (req.method() != http::verb::get) {
    HttpResponse refusal =
        HtmlResponse(req.version(), http::status::method_not_allowed, "<h1>Method not allowed</h1>");
    refusal.set(http::field::allow, "GET, HEAD");
    return refusal;
  }
  const std::string_view target(req.target().data(), req.target().size());
  // The code is checked before the session and before it reaches GamePage, which inserts it as it
  // is. Both failures get the same answer, so the client does not learn which one occurred.
  if (!PlainCode(code) || !ValidSession(context, QueryParameter(target, "session"), code)) {
    LogWarning("Provider page refused: no valid session");
    return HtmlResponse(req.version(), http::status::forbidden, "<h1>Session refused</h1>");
  }
  return HtmlResponse(req.version(), http::status::ok, GamePage(code, code));
}

}  // namespace sandbox
