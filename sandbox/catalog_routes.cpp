#include "sandbox/catalog_routes.h"

#include <boost/beast/http/field.hpp>

#include <string>
#include <vector>

#include "sandbox/context.h"
#include "sandbox/lobby_routes.h"
#include "sandbox/records.h"

namespace sandbox {
namespace {

namespace http = boost::beast::http;
using records::Json;

// How a tile's jackpot looks: no jackpot, both counters stepping at the server's pace, the big
// counter alone at the client's default pace, or the jackpot pictures without counters.
enum class Jackpot { None, BothCounters, BigCounterOnly, PicturesOnly };

struct SeededGame {
  const char* gameCode;
  const char* gameName;
  const char* gameType;
  const char* gameProvider;
  int productCode;
  Jackpot jackpot;
  double roomChance;  // negative: the server gives none
  bool jpeg;          // the tile picture is served as JPEG (the client caches PNG whatever it gets)
};

// A small fixed catalog: enough tiles for both lobby lists, some with jackpot bars.
constexpr SeededGame kGames[] = {
    {"sb-golden-buffalo", "Golden Buffalo", "HOT_SLOT", "SANDBOX", 1001, Jackpot::BothCounters, 0.35, false},
    {"sb-lucky-dragon", "Lucky Dragon", "HOT_SLOT", "PG", 1007, Jackpot::None, -1, true},
    {"sb-temple-gems", "Temple Gems", "HOT_SLOT", "JILI", 1001, Jackpot::None, 0.2, false},
    {"sb-mega-lotus", "Mega Lotus", "HOT_SLOT", "PRAGMATIC", 1002, Jackpot::BigCounterOnly, -1, true},
    {"sb-tiger-fortune", "Tiger Fortune", "HOT_SLOT", "JDB", 1002, Jackpot::None, -1, false},
    {"sb-jade-empire", "Jade Empire", "HOT_SLOT", "LIVE22", 1007, Jackpot::None, 0.5, true},
    {"sb-ocean-king", "Ocean King", "HOT_FISHING", "JDB", 1003, Jackpot::None, -1, false},
    {"sb-golden-shark", "Golden Shark", "HOT_FISHING", "JILI", 1003, Jackpot::PicturesOnly, 0.25, true},
    {"sb-fish-hunter", "Fish Hunter", "HOT_FISHING", "JDB", 1003, Jackpot::None, -1, false},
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
  const bool jackpot = g.jackpot != Jackpot::None;
  Json out;
  out["id"] = "game-" + std::to_string(index + 1);
  out["gameCode"] = g.gameCode;
  out["gameName"] = g.gameName;
  out["gameType"] = g.gameType;
  out["ownGameType"] = g.gameType;
  out["url"] = "";
  out["imageUrl"] = picture + (g.jpeg ? ".jpg" : ".png");
  out["productId"] = g.productCode;
  out["productCode"] = g.productCode;
  out["supportCurrency"] = "MMK";
  out["status"] = "ACTIVE";
  out["isWebView"] = true;
  const bool big = g.jackpot == Jackpot::BothCounters || g.jackpot == Jackpot::BigCounterOnly;
  const bool small = g.jackpot == Jackpot::BothCounters;
  out["jackpotLogoImageUrl"] = jackpot ? picture + "-jackpot.png" : "";
  out["jackpotBarBigImageUrl"] = jackpot ? picture + "-big.png" : "";
  out["jackpotBarSmallImageUrl"] = jackpot ? picture + "-small.png" : "";
  out["jackpotBarBigTextAmount"] = big ? Json(5000000 + 12345 * index) : Json(nullptr);
  out["jackpotBarSmallTextAmount"] = small ? Json(250000 + 321 * index) : Json(nullptr);
  out["amountIncreaseTimer"] = g.jackpot == Jackpot::BothCounters ? Json(0.5) : Json(nullptr);
  out["roomChance"] = g.roomChance >= 0 ? Json(g.roomChance) : Json(nullptr);
  out["sort"] = static_cast<int>(index);
  out["gameProvider"] = g.gameProvider;
  return out;
}

struct SeededProduct {
  int id;
  const char* provider;
  int productCode;
  const char* gameType;
  const char* productName;
  const char* logo;  // file name under images/logos/
};

constexpr SeededProduct kProducts[] = {
    {1, "LIVE22", 1001, "SLOT", "Live22", "live22.png"},
    {2, "PG", 1007, "SLOT", "PG Soft", "pg.png"},
    {3, "JDB", 1002, "SLOT", "JDB", "jdb.png"},
    {4, "JILI", 1001, "SLOT", "JILI", "jili.png"},
    {5, "PRAGMATIC", 1002, "SLOT", "Pragmatic Play", "pragmatic.png"},
    {6, "JDB", 1003, "FISHING", "JDB Fishing", "fishing.png"},
};

// The products list. The providers panel asks without a size and is answered with text ids, the
// provider bar asks with one and gets integers: operators send either form.
HttpResponse Products(const HttpRequest& req, std::string_view target) {
  const bool textIds = QueryParameter(target, "size").empty();
  Json content = Json::array();
  for (const SeededProduct& p : kProducts) {
    Json out;
    out["id"] = textIds ? Json(std::to_string(p.id)) : Json(p.id);
    out["provider"] = p.provider;
    out["currency"] = "MMK";
    out["providerId"] = p.id;
    out["productCode"] = p.productCode;
    out["gameType"] = p.gameType;
    out["gameName"] = nullptr;
    out["productName"] = p.productName;
    out["status"] = "ACTIVE";
    out["imageUrl"] = std::string("images/logos/") + p.logo;
    out["gameTypeId"] = p.gameType;
    content.push_back(std::move(out));
  }
  Json data;
  data["content"] = std::move(content);
  data["page"] = 0;
  data["size"] = std::size(kProducts);
  data["totalElements"] = std::size(kProducts);
  return LobbyJsonResponse(req.version(), http::status::ok,
                           records::Envelope(std::move(data), "OK"));
}

}  // namespace

std::vector<std::string> CatalogPicturePaths() {
  std::vector<std::string> paths;
  for (const SeededGame& g : kGames) {
    const std::string picture = std::string("/images/games/") + g.gameCode;
    paths.push_back(picture + (g.jpeg ? ".jpg" : ".png"));
    if (g.jackpot == Jackpot::None) continue;
    for (const char* part : {"-jackpot.png", "-big.png", "-small.png"}) paths.push_back(picture + part);
  }
  for (const SeededProduct& p : kProducts) paths.push_back(std::string("/images/logos/") + p.logo);
  return paths;
}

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

std::optional<HttpResponse> HandleCatalogRest(Context& context, const HttpRequest& req,
                                              std::string_view route) {
  if (route != "user/operators/games" && route != "user/operators/products") return std::nullopt;
  if (req.method() != http::verb::get) {
    return MethodNotAllowed(req, http::verb::get);
  }
  const std::string_view target(req.target().data(), req.target().size());
  if (route == "user/operators/products") return Products(req, target);
  const std::string type = QueryParameter(target, "gameType");
  const int size = IntParameter(target, "size", 150, 1, 150);
  const int page = IntParameter(target, "page", 0, 0, 100000);

  // Picture addresses are built on the server's public address.
  const std::string& base = context.options.publicUrl;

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
