/*
 * Turns the command line into an Options value and, from that, settles which operator server the
 * client talks to. ParseArgs stops at the first bad flag; ResolveOperator lays the address flags
 * over the JSON file, derives what is still missing from the API address and checks the result.
 * Both return a variant whose string alternative is an error message for the user. A successful
 * ResolveOperator can still hold an empty optional, which means that no operator was named.
 */
#include "shell/config.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace shell {
namespace {

// The whole text must be a number. from_chars stops at the first character it cannot use, so
// "0.5s" leaves ptr short of the end and gives nullopt, as do empty text, a leading space and a
// leading plus sign.
std::optional<float> ParseFloat(std::string_view v) {
  float f = 0;
  auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
  if (ec != std::errc() || ptr != v.data() + v.size()) return std::nullopt;
  return f;
}

// Same whole-text rule as ParseFloat; a number too large for int is reported through ec and also
// gives nullopt instead of wrapping.
std::optional<int> ParseInt(std::string_view v) {
  int i = 0;
  auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), i);
  if (ec != std::errc() || ptr != v.data() + v.size()) return std::nullopt;
  return i;
}

// "scheme://host[:port]/…" → host without the port; empty when the address has no host.
std::string HostOf(std::string_view url) {
  size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return "";
  std::string_view rest = url.substr(scheme + 3);
  // The path, query and fragment go first, so a colon inside them is not taken for the port:
  // "host:8443/a:b" becomes "host:8443" here and "host" at the end.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  // A bracketed IPv6 host contains colons itself, so it is cut after its closing bracket:
  // "[a:b]:80" gives "[a:b]". Without that bracket npos + 1 wraps to 0 and the host comes out
  // empty, which CheckUrl refuses.
  if (!rest.empty() && rest.front() == '[') return std::string(rest.substr(0, rest.find(']') + 1));
  return std::string(rest.substr(0, rest.find(':')));
}

// The result is a view into url and lives no longer than the caller's text. CheckUrl compares it
// exactly, so a scheme in capitals does not match.
std::string_view SchemeOf(std::string_view url) {
  size_t scheme = url.find("://");
  return scheme == std::string_view::npos ? std::string_view() : url.substr(0, scheme);
}

std::optional<std::string> CheckUrl(std::string_view what, std::string_view url,
                                    std::initializer_list<std::string_view> schemes) {
  std::string_view scheme = SchemeOf(url);
  bool known = false;
  for (auto s : schemes) known = known || scheme == s;
  if (!known || HostOf(url).empty()) {
    std::string list;
    for (auto s : schemes) list += (list.empty() ? "" : " or ") + std::string(s) + "://";
    return std::string(what) + " must be a " + list + " address with a host: \"" +
           std::string(url) + "\"";
  }
  return std::nullopt;
}

}  // namespace

std::string Usage() {
  return "usage: casino [options]\n"
         "  --headless            render offscreen, no window, no sound; virtual time\n"
         "  --dt SECONDS          frame time when headless (default 0.016667)\n"
         "  --scene NAME          first scene\n"
         "  --size WxH            window size (default 1280x720)\n"
         "  --api URL             operator REST base address (https://host/)\n"
         "  --ws URL              operator messaging socket (default wss://<api host>/api/v1/ws)\n"
         "  --game-ws URL         game server base address (wss://host)\n"
         "  --agent-code CODE     operator agent code\n"
         "  --config FILE         JSON with apiUrl, wsUrl, host, WebsocketUrl, agentcode\n"
         "  --data-dir DIR        persistent data folder (default $XDG_DATA_HOME/casino)\n"
         "  --cache-dir DIR       cache folder (default $XDG_CACHE_HOME/casino)\n"
         "  --drive FILE|-        run driver requests from a file or standard input\n"
         "  --drive-port PORT     accept driver connections on 127.0.0.1:PORT (0: any)\n"
         "  --shot-dir DIR        folder for screenshots asked for without a name (default out)\n"
         "Without --api/--config the client starts the local sandbox and plays against it.\n";
}

// The first element is already read as a flag, so the program name must have been removed. A flag
// given twice keeps its last value.
std::variant<Options, std::string> ParseArgs(const std::vector<std::string_view>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view flag = args[i];
    // Moves i onto the value, and the loop's own ++i then passes it, so call this once per flag.
    // The next argument is taken whatever it looks like, which is how --drive can receive "-".
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    auto missing = [&] { return std::string(flag) + " needs a value"; };
    if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--help" || flag == "-h") {
      o.help = true;
    } else if (flag == "--dt") {
      auto v = value();
      if (!v) return missing();
      auto f = ParseFloat(*v);
      // The range is tested in negated form so that NaN, which fails both comparisons, is refused
      // as well.
      if (!f || !(*f > 0 && *f <= 1)) return "--dt must be a number of seconds in (0, 1]";
      o.dt = *f;
    } else if (flag == "--size") {
      auto v = value();
      if (!v) return missing();
      // Splits at the first x: "1280x720" gives "1280" and "720". A second x stays in the height
      // text, where ParseInt refuses it.
      size_t x = v->find('x');
      auto w = x == std::string_view::npos ? std::nullopt : ParseInt(v->substr(0, x));
      auto h = x == std::string_view::npos ? std::nullopt : ParseInt(v->substr(x + 1));
      if (!w || !h || *w < 64 || *h < 64 || *w > 8192 || *h > 8192) {
        return "--size must be WIDTHxHEIGHT, each 64..8192";
      }
      o.windowWidth = *w;
      o.windowHeight = *h;
    } else if (flag == "--drive-port") {
      auto v = value();
      if (!v) return missing();
      auto p = ParseInt(*v);
      if (!p || *p < 0 || *p > 65535) return "--drive-port must be a port number 0..65535";
      o.drivePort = *p;
    } else {
      std::string* target = flag == "--api"          ? &o.api
                            : flag == "--ws"         ? &o.ws
                            : flag == "--game-ws"    ? &o.gameWs
                            : flag == "--agent-code" ? &o.agentCode
                            : flag == "--config"     ? &o.configFile
                            : flag == "--data-dir"   ? &o.dataDir
                            : flag == "--cache-dir"  ? &o.cacheDir
                            : flag == "--drive"      ? &o.drive
                            : flag == "--scene"      ? &o.scene
                            : flag == "--shot-dir"   ? &o.shotDir
                                                     : nullptr;
      // Looked up before the value is read, so a misspelt flag at the end of the line is reported
      // as unknown and not as lacking a value.
      if (!target) return "unknown option " + std::string(flag) + " (see --help)";
      auto v = value();
      // Empty strings in Options mean "not given", so an empty value has to be refused here or it
      // would be ignored without a word.
      if (!v || v->empty()) return missing();
      *target = std::string(*v);
    }
  }
  return o;
}

std::variant<std::optional<session::ServiceConfig>, std::string> ResolveOperator(
    const Options& options) {
  session::ServiceConfig c;
  bool configured = false;
  if (!options.configFile.empty()) {
    std::ifstream in(options.configFile);
    if (!in) return "cannot read the configuration file " + options.configFile;
    std::stringstream text;
    text << in.rdbuf();
    // The false turns exceptions off: a syntax error yields a discarded value, which then shares
    // one message with valid JSON that is not an object.
    auto j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      return "the configuration file " + options.configFile + " is not a JSON object";
    }
    for (auto [key, field] : {std::pair{"apiUrl", &c.apiUrl}, {"wsUrl", &c.wsUrl},
                              {"host", &c.host}, {"WebsocketUrl", &c.WebsocketUrl},
                              {"agentcode", &c.agentcode}, {"ImageUrl", &c.ImageUrl},
                              {"updateLink", &c.updateLink}}) {
      if (!j.contains(key)) continue;
      if (!j[key].is_string()) return std::string("\"") + key + "\" in the configuration must be a string";
      *field = j[key].get<std::string>();
    }
    // Set even if the file names no address, so an empty object leads to the error about the API
    // address and not to the sandbox.
    configured = true;
  }
  if (!options.api.empty()) {
    c.apiUrl = options.api;
    // A new API host replaces the messaging addresses that were derived from the old one.
    c.host.clear();
    if (options.ws.empty()) c.wsUrl.clear();
    configured = true;
  }
  if (!options.ws.empty()) c.wsUrl = options.ws, configured = true;
  if (!options.gameWs.empty()) c.WebsocketUrl = options.gameWs, configured = true;
  // An agent code alone does not count as an operator: without a file or an address flag the
  // result is still the empty optional.
  if (!options.agentCode.empty()) c.agentcode = options.agentCode;
  if (!configured) return std::optional<session::ServiceConfig>();

  if (c.apiUrl.empty()) return "an operator needs its API address (--api or \"apiUrl\")";
  if (auto e = CheckUrl("the API address", c.apiUrl, {"https", "http"})) return *e;
  // Must come before the messaging address is derived, because that step looks for the slash after
  // the host.
  if (c.apiUrl.back() != '/') c.apiUrl += '/';
  if (c.host.empty()) c.host = HostOf(c.apiUrl);
  if (c.wsUrl.empty()) {
    c.wsUrl = std::string(SchemeOf(c.apiUrl) == "https" ? "wss" : "ws") + "://" +
              c.apiUrl.substr(c.apiUrl.find("://") + 3);
    c.wsUrl = c.wsUrl.substr(0, c.wsUrl.find('/', c.wsUrl.find("://") + 3)) + "/api/v1/ws";
  }
  if (auto e = CheckUrl("the messaging address", c.wsUrl, {"wss", "ws"})) return *e;
  if (c.WebsocketUrl.empty()) return "an operator needs its game server address (--game-ws or \"WebsocketUrl\")";
  if (auto e = CheckUrl("the game server address", c.WebsocketUrl, {"wss", "ws"})) return *e;
  while (!c.WebsocketUrl.empty() && c.WebsocketUrl.back() == '/') c.WebsocketUrl.pop_back();
  return std::optional<session::ServiceConfig>(c);
}

// Follows the same form that ResolveOperator leaves behind: a slash at the end of apiUrl, none at
// the end of WebsocketUrl.
session::ServiceConfig LoopbackConfig(std::uint16_t port, std::string_view agentCode) {
  session::ServiceConfig c;
  std::string hostPort = "127.0.0.1:" + std::to_string(port);
  c.apiUrl = "http://" + hostPort + "/";
  c.wsUrl = "ws://" + hostPort + "/api/v1/ws";
  c.host = "127.0.0.1";
  c.WebsocketUrl = "ws://" + hostPort;
  c.agentcode = std::string(agentCode);
  c.ImageUrl = "http://" + hostPort + "/";  // product logos are relative to the server
  return c;
}

}  // namespace shell
