#include "sandbox/catalog_routes.h"

#include <boost/beast/http/field.hpp>

#include <string>
#include <vector>

#include "sandbox/lobby_routes.h"
#include "sandbox/records.h"

namespace sandbox {
namespace {

namespace http = boost::beast::http;
using records::Json;

struct SeededGame {
  const char* gameCode;
  const char* gameName;
  const char* gameType;
  const char* gameProvider;
  int productCode;
  bool jackpot;
  double roomChance;  // negative: the server gives none
};

// A small fixed catalog: enough tiles for both lobby lists, some with jackpot bars.
constexpr SeededGame kGames[] = {
    {"sb-golden-buffalo", "Golden Buffalo", "HOT_SLOT", "SANDBOX", 1001, true, 0.35},
    {"sb-lucky-dragon", "Lucky Dragon", "HOT_SLOT", "SANDBOX", 1001, false, -1},
    {"sb-temple-gems", "Temple Gems", "HOT_SLOT", "SANDBOX", 1001, false, 0.2},
    {"sb-mega-lotus", "Mega Lotus", "HOT_SLOT", "SANDBOX", 1002, true, -1},
    {"sb-tiger-fortune", "Tiger Fortune", "HOT_SLOT", "SANDBOX", 1002, false, -1},
    {"sb-jade-empire", "Jade Empire", "HOT_SLOT", "SANDBOX", 1007, false, 0.5},
    {"sb-ocean-king", "Ocean King", "HOT_FISHING", "SANDBOX", 1003, false, -1},
    {"sb-golden-shark", "Golden Shark", "HOT_FISHING", "SANDBOX", 1003, true, 0.25},
    {"sb-fish-hunter", "Fish Hunter", "HOT_FISHING", "SANDBOX", 1003, false, -1},
};

std::string Decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() &&
               std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

int IntParameter(std::string_view target, std::string_view name, int fallback, int low, int high) {
  std::string text = QueryParameter(target, name);
  if (text.empty() || text.size() > 6 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return fallback;
  }
  int value = std::stoi(text);
  return value < low ? low : value > high ? high : value;
}

Json GameJson(const SeededGame& g, std::size_t index, const std::string& base) {
  const std::string picture = base + "images/games/" + g.gameCode;
  Json out;
  out["id"] = "game-" + std::to_string(index + 1);
  out["gameCode"] = g.gameCode;
  out["gameName"] = g.gameName;
  out["gameType"] = g.gameType;
  out["ownGameType"] = g.gameType;
  out["url"] = "";
  out["imageUrl"] = picture + ".png";
  out["productId"] = g.productCode;
  out["productCode"] = g.productCode;
  out["supportCurrency"] = "MMK";
  out["status"] = "ACTIVE";
  out["isWebView"] = true;
  out["jackpotLogoImageUrl"] = g.jackpot ? picture + "-jackpot.png" : "";
  out["jackpotBarBigImageUrl"] = g.jackpot ? picture + "-big.png" : "";
  out["jackpotBarSmallImageUrl"] = g.jackpot ? picture + "-small.png" : "";
  out["jackpotBarBigTextAmount"] = g.jackpot ? Json(5000000 + 12345 * index) : Json(nullptr);
  out["jackpotBarSmallTextAmount"] = g.jackpot ? Json(250000 + 321 * index) : Json(nullptr);
  out["amountIncreaseTimer"] = g.jackpot ? Json(0.5) : Json(nullptr);
  out["roomChance"] = g.roomChance >= 0 ? Json(g.roomChance) : Json(nullptr);
  out["sort"] = static_cast<int>(index);
  out["gameProvider"] = g.gameProvider;
  return out;
}

}  // namespace

std::string QueryParameter(std::string_view target, std::string_view name) {
  std::size_t q = target.find('?');
  if (q == std::string_view::npos) return {};
  std::string_view rest = target.substr(q + 1);
  while (!rest.empty()) {
    std::size_t amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    std::size_t eq = pair.find('=');
    if (Decode(pair.substr(0, eq)) == name) {
      return eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1));
    }
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return {};
}

std::optional<HttpResponse> HandleCatalogRest(Context&, const HttpRequest& req,
                                              std::string_view route) {
  if (route != "user/operators/games") return std::nullopt;
  if (req.method() != http::verb::get) {
    return MethodNotAllowed(req, http::verb::get);
  }
  const std::string_view target(req.target().data(), req.target().size());
  const std::string type = QueryParameter(target, "gameType");
  const int size = IntParameter(target, "size", 150, 1, 150);
  const int page = IntParameter(target, "page", 0, 0, 100000);

  // Picture addresses point back at the address the player reached this server on.
  std::string base = "http://127.0.0.1/";
  auto host = req.find(http::field::host);
  if (host != req.end() && host->value().size() < 256 &&
      host->value().find_first_of("/\\@?# ") == std::string_view::npos) {
    base = "http://" + std::string(host->value()) + "/";
  }

  std::vector<Json> matching;
  for (std::size_t i = 0; i < std::size(kGames); ++i) {
    if (type == kGames[i].gameType) matching.push_back(GameJson(kGames[i], i, base));
  }
  Json content = Json::array();
  const std::size_t first = static_cast<std::size_t>(page) * static_cast<std::size_t>(size);
  for (std::size_t i = first; i < matching.size() && i < first + static_cast<std::size_t>(size);
       ++i) {
    content.push_back(matching[i]);
  }
  Json data;
  data["content"] = std::move(content);
  data["page"] = page;
  data["size"] = size;
  data["totalElements"] = matching.size();
  return LobbyJsonResponse(req.version(), http::status::ok,
                           records::Envelope(std::move(data), "OK"));
}

}  // namespace sandbox
