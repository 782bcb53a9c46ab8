#pragma once
// Plain Beast clients for driving a sandbox on loopback in tests and the load benchmark.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "sandbox/server.h"

namespace sandbox::testing {

struct HttpResult {
  int status = 0;
  std::string body;
  nlohmann::json Json() const { return nlohmann::json::parse(body, nullptr, false); }
};

using Headers = std::vector<std::pair<std::string, std::string>>;

HttpResult Http(std::uint16_t port, const std::string& method, const std::string& target,
                const std::string& body, const Headers& headers);

// The usual headers of a player call: agentCode, JSON, and the bearer token when given.
Headers PlayerHeaders(const std::string& token = {});

// The Beast stream stays in test_client.cpp, so the tests that use this client do not compile it.
class WsClient {
 public:
  WsClient();
  ~WsClient();
  // Opens the WebSocket; false (with the HTTP status of the refusal) when the upgrade fails.
  bool Connect(std::uint16_t port, const std::string& target, const std::string& subprotocol = {},
               const Headers& headers = {});
  int refusalStatus() const;
  std::string acceptedSubprotocol() const;

  void SendText(const std::string& text);
  void SendBinary(const std::string& bytes);
  // The next message, or nothing when none arrives in time or the connection ended.
  std::optional<std::string> Read(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  bool closed() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A player with a token and game-server credentials, made through the REST API.
struct Player {
  std::string token;
  std::string userId;
  std::string sign;
  std::int64_t time = 0;
  std::string GameTarget() const;
};
Player MakeGuest(std::uint16_t port);
void Launch(std::uint16_t port, Player& player);

// Options for a quiet in-memory sandbox that hashes passwords quickly.
ServerOptions TestOptions();
inline constexpr const char* kAdminKey = "test-admin-key";

}  // namespace sandbox::testing
