#include "test_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/tcp_stream.hpp>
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

struct WsClient::Impl {
  asio::io_context io;
  beast::websocket::stream<beast::tcp_stream, false> ws{io};
  int refusalStatus = 0;
  std::string subprotocol;
  bool closed = false;
};

WsClient::WsClient() : impl_(std::make_unique<Impl>()) {}
WsClient::~WsClient() = default;

int WsClient::refusalStatus() const {
  return impl_->refusalStatus;
}

std::string WsClient::acceptedSubprotocol() const {
  return impl_->subprotocol;
}

bool WsClient::closed() const {
  return impl_->closed;
}

bool WsClient::Connect(std::uint16_t port, const std::string& target, const std::string& subprotocol,
                       const Headers& headers) {
  beast::get_lowest_layer(impl_->ws).connect(
      asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  impl_->ws.set_option(beast::websocket::stream_base::decorator([=](beast::websocket::request_type& req) {
    if (!subprotocol.empty()) req.set(http::field::sec_websocket_protocol, subprotocol);
    for (const auto& [name, value] : headers) req.set(name, value);
  }));
  beast::websocket::response_type res;
  beast::error_code ec;
  impl_->ws.handshake(res, "127.0.0.1", target, ec);
  if (ec) {
    impl_->refusalStatus = static_cast<int>(res.result_int());
    return false;
  }
  if (auto it = res.find(http::field::sec_websocket_protocol); it != res.end()) {
    impl_->subprotocol = std::string(it->value());
  }
  return true;
}

void WsClient::SendText(const std::string& text) {
  impl_->ws.text(true);
  impl_->ws.write(asio::buffer(text));
}

void WsClient::SendBinary(const std::string& bytes) {
  impl_->ws.binary(true);
  impl_->ws.write(asio::buffer(bytes));
  impl_->ws.text(true);
}

std::optional<std::string> WsClient::Read(std::chrono::milliseconds timeout) {
  if (impl_->closed) return std::nullopt;
  beast::flat_buffer buffer;
  beast::error_code result;
  bool done = false;
  beast::get_lowest_layer(impl_->ws).expires_after(timeout);
  impl_->ws.async_read(buffer, [&](beast::error_code ec, std::size_t) {
    result = ec;
    done = true;
  });
  impl_->io.restart();
  impl_->io.run();
  if (!done || result) {
    impl_->closed = true;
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
