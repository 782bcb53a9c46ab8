#include "test_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace sandbox::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

HttpResult Http(std::uint16_t port, const std::string& method, const std::string& target,
                const std::string& body, const Headers& headers) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  http::request<http::string_body> req{http::string_to_verb(method), target, 11};
  req.set(http::field::host, "127.0.0.1");
  for (const auto& [name, value] : headers) req.set(name, value);
  req.body() = body;
  req.prepare_payload();
  http::write(stream, req);
  beast::flat_buffer buffer;
  http::response<http::string_body> res;
  beast::error_code ec;
  http::read(stream, buffer, res, ec);
  if (ec) return {0, ec.message()};
  return {static_cast<int>(res.result_int()), res.body()};
}

Headers PlayerHeaders(const std::string& token) {
  Headers headers{{"agentCode", "TEST"}, {"Content-Type", "application/json"}};
  if (!token.empty()) headers.emplace_back("Authorization", "Bearer " + token);
  return headers;
}

bool WsClient::Connect(std::uint16_t port, const std::string& target, const std::string& subprotocol,
                       const Headers& headers) {
  beast::get_lowest_layer(ws_).connect(
      asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  ws_.set_option(beast::websocket::stream_base::decorator([=](beast::websocket::request_type& req) {
    if (!subprotocol.empty()) req.set(http::field::sec_websocket_protocol, subprotocol);
    for (const auto& [name, value] : headers) req.set(name, value);
  }));
  beast::websocket::response_type res;
  beast::error_code ec;
  ws_.handshake(res, "127.0.0.1", target, ec);
  if (ec) {
    refusalStatus_ = static_cast<int>(res.result_int());
    return false;
  }
  if (auto it = res.find(http::field::sec_websocket_protocol); it != res.end()) {
    subprotocol_ = std::string(it->value());
  }
  return true;
}

void WsClient::SendText(const std::string& text) {
  ws_.text(true);
  ws_.write(asio::buffer(text));
}

void WsClient::SendBinary(const std::string& bytes) {
  ws_.binary(true);
  ws_.write(asio::buffer(bytes));
  ws_.text(true);
}

std::optional<std::string> WsClient::Read(std::chrono::milliseconds timeout) {
  if (closed_) return std::nullopt;
  beast::flat_buffer buffer;
  beast::error_code result;
  bool done = false;
  beast::get_lowest_layer(ws_).expires_after(timeout);
  ws_.async_read(buffer, [&](beast::error_code ec, std::size_t) {
    result = ec;
    done = true;
  });
  io_.restart();
  io_.run();
  if (!done || result) {
    closed_ = true;
    return std::nullopt;
  }
  return beast::buffers_to_string(buffer.data());
}

std::string Player::GameTarget() const {
  return "/ws?userId=" + userId + "&sign=" + sign + "&requestTime=" + std::to_string(time);
}

Player MakeGuest(std::uint16_t port) {
  Player player;
  HttpResult reg = Http(port, "POST", "/api/v1/user/auth/register", R"({"marketingAgentCode":""})",
                        PlayerHeaders());
  player.token = reg.Json()["data"]["token"].get<std::string>();
  Launch(port, player);
  return player;
}

void Launch(std::uint16_t port, Player& player) {
  HttpResult launch = Http(port, "POST", "/api/v1/user/operators/aos/launch-game",
                           R"({"gameCode":"african-buffalo","gameType":"SLOT","productCode":22,"platform":"WEB"})",
                           PlayerHeaders(player.token));
  auto data = launch.Json()["data"];
  player.userId = data["userId"].get<std::string>();
  player.sign = data["sign"].get<std::string>();
  player.time = data["time"].get<std::int64_t>();
}

ServerOptions TestOptions() {
  ServerOptions options;
  options.databasePath = ":memory:";
  options.seed = 12345;
  options.adminKey = kAdminKey;
  options.pbkdf2Iterations = 1000;
  options.signSecret = "test-only-signing-key";
  return options;
}

}  // namespace sandbox::testing
