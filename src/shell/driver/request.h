#pragma once
// Driver requests and replies. A request line is either JSON,
//   {"id": 7, "cmd": "tap", "path": "//LoginButton"}
// or the plain form typed by hand, mapped onto the same members,
//   tap //LoginButton        type //User_Name "မင်္ဂလာပါ"        wait_for //Lobby appears 5
// where a double-quoted argument is read as a JSON string (so JSON's escapes are the only ones).
// Replies are one JSON object per line: {"id": 7, "ok": true, …} or
// {"id": 7, "ok": false, "error": "not_found", "message": "…"}.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace shell::driver {

// The error codes a reply can carry.
inline constexpr std::string_view kNotFound = "not_found";
inline constexpr std::string_view kAmbiguous = "ambiguous";
inline constexpr std::string_view kTimeout = "timeout";
inline constexpr std::string_view kBadPath = "bad_path";
inline constexpr std::string_view kBadRequest = "bad_request";
inline constexpr std::string_view kNotInteractable = "not_interactable";
inline constexpr std::string_view kUnauthorized = "unauthorized";

// Every command, for the error that answers an unknown one: "scene, load, …".
std::string CommandList();

struct Request {
  nlohmann::json id;    // null when the request had none (every plain-form request)
  std::string cmd;
  nlohmann::json args;  // the request object itself, "cmd" and "id" included
};

struct RequestError {
  nlohmann::json id;
  std::string message;
};

// Blank lines and lines starting with '#' are not requests: nullopt.
std::optional<std::variant<Request, RequestError>> ParseRequestLine(std::string_view line);

// Replies keep their members in the order written ("id" and "ok" first).
using Reply = nlohmann::ordered_json;

Reply OkReply(const Request& request);
Reply ErrorReply(const nlohmann::json& id, std::string_view error, std::string_view message);
// One line of output, no trailing newline; non-ASCII text stays UTF-8 as it is.
std::string ReplyLine(const Reply& reply);

}  // namespace shell::driver
