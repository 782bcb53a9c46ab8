/*
 * Turns one input line into a request and formats the replies. A line is either a JSON object,
 * passed on whole, or a plain command, which is split into tokens whose positions are mapped to
 * named members, so both forms end up as a JSON object of arguments. Plain commands are checked
 * here for argument count and number format, but a JSON request only for its cmd string. Failures
 * come back as values, with the request's id where one was read.
 */
#include "shell/driver/request.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace shell::driver {
namespace {

using nlohmann::json;

// Feeds only the text of CommandList. MapPlain recognises commands by its own comparisons, so a
// new plain command needs an entry in both places.
constexpr std::string_view kCommands[] = {
    "hello", "scene", "load", "find", "find_all", "dump", "text", "get", "tap", "drag", "type",
    "key", "slide", "toggle", "select", "wait", "frames", "wait_for", "screenshot", "log",
    "pick_file", "webview", "webview_eval", "quit"};

struct Token {
  std::string text;
  // Keeps the argument a text: a quoted "5" is not a number, and a quoted "appears" is a property
  // name to wait_for.
  bool quoted = false;
};

// Splits on spaces; a token that starts with '"' runs to its closing quote and is decoded as a
// JSON string.
std::variant<std::vector<Token>, std::string> Tokenize(std::string_view line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    if (line[i] == '"') {
      // A backslash skips two characters, so an escaped quote does not end the token. When the
      // line ends in a backslash j steps past the end, hence the >= in the test below.
      size_t j = i + 1;
      while (j < line.size() && line[j] != '"') j += (line[j] == '\\') ? 2 : 1;
      if (j >= line.size()) return std::string("unterminated quoted argument");
      // The slice includes both quotes and so is a JSON string. With exceptions off, a bad escape
      // gives a discarded value, which is not a string.
      json decoded = json::parse(line.substr(i, j - i + 1), nullptr, false);
      if (!decoded.is_string()) return std::string("bad escape in quoted argument");
      tokens.push_back({decoded.get<std::string>(), true});
      i = j + 1;
    } else {
      // A path's predicates may hold quoted values with spaces: "//Button[@text='Log out']".
      size_t j = i;
      // Spaces split only at depth 0, and quotes count only inside brackets, so an apostrophe in a
      // bare name is an ordinary character. A ']' inside a quoted value closes nothing, and a
      // bracket left open takes the rest of the line into the token.
      int depth = 0;
      char quote = 0;
      for (; j < line.size(); ++j) {
        char c = line[j];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (depth > 0 && (c == '\'' || c == '"')) {
          quote = c;
        } else if (c == '[') {
          ++depth;
        } else if (c == ']' && depth > 0) {
          --depth;
        } else if (depth == 0 && (c == ' ' || c == '\t')) {
          break;
        }
      }
      tokens.push_back({std::string(line.substr(i, j - i)), false});
      i = j;
    }
  }
  return tokens;
}

std::optional<double> Number(const Token& t) {
  if (t.quoted || t.text.empty()) return std::nullopt;
  double v = 0;
  auto [ptr, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
  // The whole token must be used up, so "12px" is no number. from_chars also reads "inf" and
  // "nan", which isfinite turns away.
  if (ec != std::errc() || ptr != t.text.data() + t.text.size() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

// A whole number that fits the integer type, without converting one that does not.
template <class Int>
std::optional<Int> Whole(double v) {
  // Both bounds are powers of two and exact as doubles, while the largest long long would round up
  // to 2^63. For int, v must lie in [-2147483648, 2147483648). Only signed types work, since an
  // unsigned minimum of 0 would make both bounds 0.
  constexpr double kLow = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double kHigh = -kLow;  // 2^(bits-1), one past the largest value
  // The negated form also refuses NaN. The test has to precede the cast, because converting an
  // out-of-range double is undefined behaviour.
  if (!(v >= kLow && v < kHigh) || v != std::trunc(v)) return std::nullopt;
  return static_cast<Int>(v);
}

// A bare number as a JSON number (integral when it is one), anything else as a string.
json Scalar(const Token& t) {
  if (auto n = Number(t)) {
    // "3" becomes 3 and "1e3" becomes 1000, while "3.0" has a point and stays a floating-point
    // number.
    if (auto whole = Whole<long long>(*n); whole && t.text.find('.') == std::string::npos) {
      return *whole;
    }
    return *n;
  }
  if (!t.quoted && (t.text == "true" || t.text == "false")) return t.text == "true";
  return t.text;
}

// Maps the plain form's positional arguments onto the JSON members; the error says what the
// command takes.
std::optional<std::string> MapPlain(const std::string& cmd, const std::vector<Token>& a,
                                    json& out) {
  size_t n = a.size();
  auto usage = [&](const char* text) { return std::optional<std::string>(cmd + " takes " + text); };
  // Indexes the arguments directly, so callers test n first. A failed command can leave members
  // behind, such as a good dx before a bad dy, and the caller discards them with the error.
  auto needNumber = [&](size_t i, const char* key) {
    auto v = Number(a[i]);
    if (!v) return false;
    out[key] = Scalar(a[i]);
    return true;
  };
  if (cmd == "quit") {
    if (n == 0) return std::nullopt;
    // Two or more arguments leave code empty and so share the error of a bad number. "3" passes,
    // "3.5" and "3000000000" do not.
    auto code = n == 1 ? Number(a[0]) : std::nullopt;
    if (!code || !Whole<int>(*code)) return usage("an optional whole exit code");
    out["code"] = *Whole<int>(*code);
    return std::nullopt;
  }
  if (cmd == "scene") return n == 0 ? std::nullopt : usage("no arguments");
  if (cmd == "pick_file") {
    if (n != 1) return usage("a path, cancel or deny");
    out["path"] = a[0].text;
    return std::nullopt;
  }
  if (cmd == "load") {
    if (n != 1) return usage("a scene name");
    out["scene"] = a[0].text;
    return std::nullopt;
  }
  if (cmd == "find" || cmd == "find_all" || cmd == "text") {
    if (n != 1) return usage("a path");
    out["path"] = a[0].text;
    return std::nullopt;
  }
  if (cmd == "hello") {
    if (n != 1) return usage("the driver token");
    out["token"] = a[0].text;
    return std::nullopt;
  }
  if (cmd == "dump") {
    // dump [PATH] [DEPTH]
    if (n > 2) return usage("an optional path and an optional depth");
    size_t next = 0;
    // An unquoted number in first place is the depth, so "dump 2" has no path, and an object path
    // that looks like a number must be quoted. "dump 2 3" fails at the count check below.
    if (n > next && !Number(a[next])) out["path"] = a[next++].text;
    if (n > next) {
      if (!needNumber(next, "depth")) return usage("an optional path and an optional depth");
      ++next;
    }
    if (next != n) return usage("an optional path and an optional depth");
    return std::nullopt;
  }
  if (cmd == "get") {
    if (n != 2) return usage("a path and a property");
    out["path"] = a[0].text;
    out["property"] = a[1].text;
    return std::nullopt;
  }
  if (cmd == "tap") {
    if (n == 1) {
      out["path"] = a[0].text;
      return std::nullopt;
    }
    if (n == 2 && needNumber(0, "x") && needNumber(1, "y")) return std::nullopt;
    return usage("a path, or x and y");
  }
  if (cmd == "drag") {
    if (n == 3 && needNumber(1, "dx") && needNumber(2, "dy")) {
      out["path"] = a[0].text;
      return std::nullopt;
    }
    if (n == 4 && needNumber(0, "x") && needNumber(1, "y") && needNumber(2, "x2") &&
        needNumber(3, "y2")) {
      return std::nullopt;
    }
    return usage("a path with dx dy, or x y x2 y2");
  }
  if (cmd == "type") {
    // A single argument is the text and not the path. A text with spaces has to be quoted to stay
    // one argument.
    if (n == 1) {
      out["text"] = a[0].text;
      return std::nullopt;
    }
    if (n != 2) return usage("an optional path and a text");
    out["path"] = a[0].text;
    out["text"] = a[1].text;
    return std::nullopt;
  }
  if (cmd == "key") {
    if (n != 1) return usage("a key name");
    out["key"] = a[0].text;
    return std::nullopt;
  }
  if (cmd == "slide") {
    if (n != 2 || !needNumber(1, "value")) return usage("a path and a value");
    out["path"] = a[0].text;
    return std::nullopt;
  }
  if (cmd == "toggle") {
    if (n < 1 || n > 2) return usage("a path and optionally on or off");
    out["path"] = a[0].text;
    if (n == 2) {
      const std::string& v = a[1].text;
      if (v == "on" || v == "true") out["value"] = true;
      else if (v == "off" || v == "false") out["value"] = false;
      else return usage("a path and optionally on or off");
    }
    return std::nullopt;
  }
  if (cmd == "select") {
    if (n != 2) return usage("a path and an option index or text");
    out["path"] = a[0].text;
    // An unquoted number selects by index. An option whose text is a number is reached by quoting
    // it.
    if (Number(a[1])) out["index"] = Scalar(a[1]);
    else out["option"] = a[1].text;
    return std::nullopt;
  }
  if (cmd == "wait") {
    if (n != 1 || !needNumber(0, "seconds")) return usage("seconds");
    return std::nullopt;
  }
  if (cmd == "frames") {
    if (n != 1 || !needNumber(0, "count")) return usage("a frame count");
    return std::nullopt;
  }
  if (cmd == "wait_for") {
    if (n < 1) return usage("a path, then appears|disappears or a property and value, and a timeout");
    out["path"] = a[0].text;
    size_t next = 1;
    // An unquoted appears or disappears is a state; otherwise three or more arguments mean a
    // property and its value. next is then the first unused argument, which can only be a timeout:
    // "wait_for //A 5" stops at next 1 with timeout 5, and "wait_for //A value 3 10" at next 3
    // with timeout 10.
    if (n > 1 && !a[1].quoted && (a[1].text == "appears" || a[1].text == "disappears")) {
      out["state"] = a[1].text;
      next = 2;
    } else if (n >= 3) {
      out["property"] = a[1].text;
      out["value"] = Scalar(a[2]);
      next = 3;
    }
    if (next < n) {
      if (next + 1 != n || !needNumber(next, "timeout")) {
        return usage("a path, then appears|disappears or a property and value, and a timeout");
      }
    }
    return std::nullopt;
  }
  if (cmd == "screenshot") {
    if (n > 1) return usage("an optional file name");
    if (n == 1) out["file"] = a[0].text;
    return std::nullopt;
  }
  if (cmd == "webview") {
    if (n == 0) return std::nullopt;
    // A single argument is refused, because a property has to come with a value.
    if (n == 2 || (n == 3 && needNumber(2, "timeout"))) {
      out["property"] = a[0].text;
      out["value"] = Scalar(a[1]);
      return std::nullopt;
    }
    return usage("nothing, or a property (exists, visible, address, title, loading), a value and a timeout");
  }
  if (cmd == "webview_eval") {
    if (n == 1 || (n == 2 && needNumber(1, "timeout"))) {
      out["script"] = a[0].text;
      return std::nullopt;
    }
    return usage("a script and an optional timeout");
  }
  if (cmd == "log") {
    if (n > 1) return usage("an optional filter");
    if (n == 1) out["filter"] = a[0].text;
    return std::nullopt;
  }
  // Every branch above returns, so only an unrecognised command gets here.
  return "unknown command \"" + cmd + "\"; the commands are " + CommandList();
}

}  // namespace

std::string CommandList() {
  std::string list;
  for (std::string_view c : kCommands) list += (list.empty() ? "" : ", ") + std::string(c);
  return list;
}

std::optional<std::variant<Request, RequestError>> ParseRequestLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
    line.remove_suffix(1);
  }
  size_t start = line.find_first_not_of(" \t");
  // Blank lines and lines starting with '#' are neither a request nor an error.
  if (start == std::string_view::npos || line[start] == '#') return std::nullopt;
  line.remove_prefix(start);

  if (line.front() == '{') {
    json j = json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      return RequestError{nullptr, "the line is not a JSON object"};
    }
    // Read before cmd is checked, so that a request without a cmd still gets an error with its id.
    json id = j.contains("id") ? j["id"] : json(nullptr);
    if (!j.contains("cmd") || !j["cmd"].is_string()) {
      return RequestError{id, "the request has no \"cmd\" string"};
    }
    // The whole object, cmd and id included, serves as the arguments. Unknown commands are not
    // refused at this point, unlike in the plain form.
    return Request{id, j["cmd"].get<std::string>(), j};
  }

  auto tokens = Tokenize(line);
  if (auto* error = std::get_if<std::string>(&tokens)) return RequestError{nullptr, *error};
  auto& list = std::get<std::vector<Token>>(tokens);
  // The line starts with a character other than space or tab, so a successful Tokenize has given
  // at least one token.
  std::string cmd = list.front().text;
  std::vector<Token> rest(list.begin() + 1, list.end());
  json args = json::object();
  args["cmd"] = cmd;
  if (auto error = MapPlain(cmd, rest, args)) return RequestError{nullptr, *error};
  return Request{nullptr, cmd, args};
}

Reply OkReply(const Request& request) {
  Reply reply = Reply::object();
  // A null id is left out, so replies to plain commands carry no id member.
  if (!request.id.is_null()) reply["id"] = request.id;
  reply["ok"] = true;
  return reply;
}

Reply ErrorReply(const json& id, std::string_view error, std::string_view message) {
  Reply reply = Reply::object();
  if (!id.is_null()) reply["id"] = id;
  reply["ok"] = false;
  reply["error"] = error;
  reply["message"] = message;
  return reply;
}

// The indent of -1 gives compact output, and JSON escapes line breaks inside strings, so a reply
// stays on one line. No line end is added.
std::string ReplyLine(const Reply& reply) {
  // Invalid UTF-8 from an object name must not throw mid-reply; it is replaced instead.
  return reply.dump(-1, ' ', false, Reply::error_handler_t::replace);
}

}  // namespace shell::driver
