#include "loopback_server.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <cctype>
#include <deque>
#include <thread>

namespace platform::testing {
namespace {

namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = net::ip::tcp;
const auto kTuple = net::as_tuple(net::use_awaitable);

std::unique_ptr<ssl::context> MakeServerContext(const TestCertificate* tls) {
  if (!tls) return nullptr;
  auto context = std::make_unique<ssl::context>(ssl::context::tls_server);
  context->use_certificate_chain_file(tls->certFile);
  context->use_private_key_file(tls->keyFile, ssl::context::pem);
  return context;
}

template <class Fields>
TestHttpRequest Record(const http::request<http::string_body, Fields>& request) {
  TestHttpRequest out;
  out.method = std::string(request.method_string());
  out.target = std::string(request.target());
  for (const auto& field : request) {
    out.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  }
  out.body = request.body();
  return out;
}

// An io_context on its own thread, listening on 127.0.0.1 with an ephemeral port. Streams are plain
// sockets without Beast's timers and WebSockets without permessage-deflate: the tests need
// neither, and leaving them out more than halves what this file costs to compile.
struct ServerBase {
  net::io_context io{1};
  tcp::acceptor acceptor{io};
  std::unique_ptr<ssl::context> tls;
  std::thread thread;
  int port = 0;

  explicit ServerBase(const TestCertificate* certificate) : tls(MakeServerContext(certificate)) {
    tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), 0);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(net::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen();
    port = acceptor.local_endpoint().port();
  }
  void Start() {
    thread = std::thread([this] { io.run(); });
  }
  void Stop() {
    io.stop();
    if (thread.joinable()) thread.join();
  }
  std::string Url(const char* plain, const char* secure, const std::string& path) const {
    return (tls ? std::string(secure) + "://localhost:" : std::string(plain) + "://127.0.0.1:") +
           std::to_string(port) + path;
  }
};

}  // namespace

std::string TestHttpRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (std::equal(key.begin(), key.end(), name.begin(), name.end(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      return value;
    }
  }
  return {};
}

bool PumpUntil(const std::function<void()>& tick, const std::function<bool()>& predicate,
               std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    tick();
    if (predicate()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// ---------------------------------------------------------------------------------------------
// HTTP

struct LoopbackHttpServer::Impl : ServerBase {
  Handler handler;
  mutable std::mutex mutex;
  std::vector<TestHttpRequest> requests;
  int connections = 0;

  Impl(Handler h, const TestCertificate* tls) : ServerBase(tls), handler(std::move(h)) {}

  net::awaitable<void> Accept() {
    while (true) {
      auto [error, socket] = co_await acceptor.async_accept(kTuple);
      if (error) co_return;
      {
        std::lock_guard lock(mutex);
        ++connections;
      }
      if (tls) {
        net::co_spawn(io, ServeTls(std::move(socket)), net::detached);
      } else {
        net::co_spawn(io, Serve(std::move(socket)), net::detached);
      }
    }
  }

  net::awaitable<void> ServeTls(tcp::socket socket) {
    ssl::stream<tcp::socket> stream(std::move(socket), *tls);
    auto [error] = co_await stream.async_handshake(ssl::stream_base::server, kTuple);
    if (error) co_return;  // the client refused the certificate
    co_await Serve(std::move(stream));
  }

  template <class Stream>
  net::awaitable<void> Serve(Stream stream) {
    beast::flat_buffer buffer;
    while (true) {
      http::request_parser<http::string_body> parser;
      parser.body_limit(64 * 1024 * 1024);
      auto [readError, size] = co_await http::async_read(stream, buffer, parser, kTuple);
      if (readError) co_return;
      const auto& request = parser.get();
      TestHttpRequest recorded = Record(request);
      {
        std::lock_guard lock(mutex);
        requests.push_back(recorded);
      }
      TestHttpResponse answer = handler(recorded);
      if (answer.delay.count() > 0) {
        net::steady_timer timer(io, answer.delay);
        co_await timer.async_wait(kTuple);
      }
      http::response<http::string_body> response(static_cast<http::status>(answer.status),
                                                 request.version());
      for (const auto& [name, value] : answer.headers) response.set(name, value);
      response.body() = answer.body;
      response.keep_alive(request.keep_alive());
      response.prepare_payload();
      auto [writeError, written] = co_await http::async_write(stream, response, kTuple);
      if (writeError || !response.keep_alive()) co_return;
    }
  }
};

LoopbackHttpServer::LoopbackHttpServer(Handler handler, const TestCertificate* tls)
    : impl_(std::make_unique<Impl>(std::move(handler), tls)) {
  net::co_spawn(impl_->io, impl_->Accept(), net::detached);
  impl_->Start();
}

LoopbackHttpServer::~LoopbackHttpServer() {
  impl_->Stop();
}

int LoopbackHttpServer::port() const {
  return impl_->port;
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return impl_->Url("http", "https", path);
}

std::vector<TestHttpRequest> LoopbackHttpServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

int LoopbackHttpServer::connectionCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->connections;
}

// ---------------------------------------------------------------------------------------------
// WebSocket

namespace {

struct Connection {
  virtual ~Connection() = default;
  virtual void Send(std::string data, bool binary) = 0;
  virtual void Close(int code) = 0;
  virtual void Crash() = 0;
};

}  // namespace

struct LoopbackWebSocketServer::Impl : ServerBase, std::enable_shared_from_this<Impl> {
  mutable std::mutex mutex;
  bool echo = true;
  bool ignoreClose = false;
  int open = 0;
  std::vector<TestHttpRequest> handshakes;
  std::vector<TestWebSocketMessage> received;
  std::vector<int> closeCodes;
  std::vector<std::weak_ptr<Connection>> connections;  // io thread only

  explicit Impl(const TestCertificate* tls) : ServerBase(tls) {}

  template <class NextLayer>
  struct Session : Connection, std::enable_shared_from_this<Session<NextLayer>> {
    Impl* server;
    websocket::stream<NextLayer, false> ws;
    std::deque<std::pair<std::string, bool>> outgoing;
    bool writing = false;

    template <class... Args>
    Session(Impl* s, Args&&... args) : server(s), ws(std::forward<Args>(args)...) {}

    net::awaitable<void> Run() {
      auto self = this->shared_from_this();
      if constexpr (!std::is_same_v<NextLayer, tcp::socket>) {
        auto [error] = co_await ws.next_layer().async_handshake(ssl::stream_base::server, kTuple);
        if (error) co_return;
      }
      beast::flat_buffer buffer;
      http::request<http::string_body> request;
      auto [readError, size] = co_await http::async_read(ws.next_layer(), buffer, request, kTuple);
      if (readError) co_return;
      std::string protocols(request[http::field::sec_websocket_protocol]);
      std::string chosen = protocols.substr(0, protocols.find(','));
      ws.set_option(websocket::stream_base::decorator([chosen](websocket::response_type& response) {
        if (!chosen.empty()) response.set(http::field::sec_websocket_protocol, chosen);
      }));
      auto [acceptError] = co_await ws.async_accept(request, kTuple);
      if (acceptError) co_return;
      bool ignoreClose;
      {
        std::lock_guard lock(server->mutex);
        server->handshakes.push_back(Record(request));
        ++server->open;
        ignoreClose = server->ignoreClose;
      }
      server->connections.push_back(self);
      if (ignoreClose) {
        // Never read again, so a close frame is never answered.
        net::steady_timer timer(ws.get_executor(), std::chrono::minutes(10));
        co_await timer.async_wait(kTuple);
      }
      beast::flat_buffer message;
      while (true) {
        auto [error, bytes] = co_await ws.async_read(message, kTuple);
        if (error) {
          std::lock_guard lock(server->mutex);
          --server->open;
          if (error == websocket::error::closed) server->closeCodes.push_back(ws.reason().code);
          co_return;
        }
        TestWebSocketMessage received{beast::buffers_to_string(message.data()), !ws.got_text()};
        message.consume(bytes);
        bool echo;
        {
          std::lock_guard lock(server->mutex);
          server->received.push_back(received);
          echo = server->echo;
        }
        if (echo) Send(received.data, received.binary);
      }
    }

    void Send(std::string data, bool binary) override {
      outgoing.emplace_back(std::move(data), binary);
      if (!writing) net::co_spawn(ws.get_executor(), WriteLoop(), net::detached);
    }

    net::awaitable<void> WriteLoop() {
      auto self = this->shared_from_this();
      writing = true;
      while (!outgoing.empty()) {
        ws.binary(outgoing.front().second);
        auto [error, size] = co_await ws.async_write(net::buffer(outgoing.front().first), kTuple);
        if (error) break;
        outgoing.pop_front();
      }
      writing = false;
    }

    void Close(int code) override {
      net::co_spawn(
          ws.get_executor(),
          [self = this->shared_from_this(), code]() -> net::awaitable<void> {
            co_await self->ws.async_close(websocket::close_reason(static_cast<std::uint16_t>(code)),
                                          kTuple);
          },
          net::detached);
    }

    void Crash() override {
      beast::error_code ignored;
      beast::get_lowest_layer(ws).close(ignored);
    }
  };

  net::awaitable<void> Accept() {
    while (true) {
      auto [error, socket] = co_await acceptor.async_accept(kTuple);
      if (error) co_return;
      if (tls) {
        auto session = std::make_shared<Session<ssl::stream<tcp::socket>>>(
            this, std::move(socket), *tls);
        net::co_spawn(io, session->Run(), net::detached);
      } else {
        auto session = std::make_shared<Session<tcp::socket>>(
            this, std::move(socket));
        net::co_spawn(io, session->Run(), net::detached);
      }
    }
  }

  void ForEach(std::function<void(Connection&)> action) {
    net::post(io, [this, action = std::move(action)] {
      for (auto& weak : connections) {
        if (auto connection = weak.lock()) action(*connection);
      }
    });
  }
};

LoopbackWebSocketServer::LoopbackWebSocketServer(const TestCertificate* tls)
    : impl_(std::make_shared<Impl>(tls)) {
  net::co_spawn(impl_->io, impl_->Accept(), net::detached);
  impl_->Start();
}

LoopbackWebSocketServer::~LoopbackWebSocketServer() {
  impl_->Stop();
}

int LoopbackWebSocketServer::port() const {
  return impl_->port;
}

std::string LoopbackWebSocketServer::Url(const std::string& path) const {
  return impl_->Url("ws", "wss", path);
}

void LoopbackWebSocketServer::SetEcho(bool echo) {
  std::lock_guard lock(impl_->mutex);
  impl_->echo = echo;
}

void LoopbackWebSocketServer::SetIgnoreClose(bool ignore) {
  std::lock_guard lock(impl_->mutex);
  impl_->ignoreClose = ignore;
}

void LoopbackWebSocketServer::SendText(const std::string& text) {
  impl_->ForEach([text](Connection& c) { c.Send(text, false); });
}

void LoopbackWebSocketServer::SendBinary(const std::string& data) {
  impl_->ForEach([data](Connection& c) { c.Send(data, true); });
}

void LoopbackWebSocketServer::Close(int code) {
  impl_->ForEach([code](Connection& c) { c.Close(code); });
}

void LoopbackWebSocketServer::Crash() {
  impl_->ForEach([](Connection& c) { c.Crash(); });
}

int LoopbackWebSocketServer::openConnections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->open;
}

std::vector<TestHttpRequest> LoopbackWebSocketServer::handshakes() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->handshakes;
}

std::vector<TestWebSocketMessage> LoopbackWebSocketServer::received() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received;
}

std::vector<int> LoopbackWebSocketServer::closeCodes() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->closeCodes;
}

}  // namespace platform::testing
