// The desktop WebSocket transport: Boost.Beast on one I/O thread per connection.
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "platform/websocket/websocket.h"
#include "platform/websocket/websocket_url.h"

namespace platform {
namespace {

namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = net::ip::tcp;
using Bytes = WebSocket::Bytes;

constexpr auto kConnectTimeout = std::chrono::seconds(30);
constexpr auto kCloseTimeout = std::chrono::seconds(5);
constexpr std::size_t kMaxMessageBytes = 16 * 1024 * 1024;
// How long destroying a connected client may hold the frame before the thread is left to
// finish the close on its own.
constexpr auto kDestroyWait = std::chrono::milliseconds(5);

const auto kTuple = net::as_tuple(net::use_awaitable);

// Transport threads still running, so the host can let closes finish before the process ends.
struct RunningThreads {
  std::mutex mutex;
  std::condition_variable ended;
  int count = 0;

  void Started() {
    std::lock_guard lock(mutex);
    ++count;
  }
  void Ended() {
    std::lock_guard lock(mutex);
    --count;
    ended.notify_all();
  }
  bool WaitForNone(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex);
    return ended.wait_for(lock, limit, [this] { return count == 0; });
  }
};

RunningThreads& Threads() {
  // Never destroyed: a thread left to finish its close may end after the statics are gone.
  static auto* threads = new RunningThreads;
  return *threads;
}

// Methods of one transport share the transport's thread; nothing here needs a lock.
class Transport {
 public:
  virtual ~Transport() = default;
  virtual void Send(Bytes data, bool binary) = 0;
  virtual void Close(int code) = 0;
  // The owner is gone: close quietly and let the thread end.
  virtual void Abandon() = 0;
};

template <class NextLayer>
class Session : public Transport, public std::enable_shared_from_this<Session<NextLayer>> {
 public:
  static constexpr bool kSecure = !std::is_same_v<NextLayer, tcp::socket>;

  template <class... Args>
  Session(std::shared_ptr<detail::WebSocketMailbox> mailbox, WebSocketUrl url,
          WebSocketOptions options, net::io_context& io, Args&... args)
      : mailbox_(std::move(mailbox)),
        url_(std::move(url)),
        options_(std::move(options)),
        ws_(io, args...) {}

  net::awaitable<void> Run() {
    auto self = this->shared_from_this();
    tcp::resolver resolver(ws_.get_executor());
    auto [resolveError, endpoints] = co_await resolver.async_resolve(url_.host, url_.port, kTuple);
    if (resolveError)
      co_return Fail("could not resolve " + url_.host + ": " + resolveError.message());
    if (stopped_) co_return Finish(kCloseAbnormal);

    // Connecting and the TLS handshake share one deadline; closing the socket ends either. A
    // plain socket with a timer of its own instead of Beast's timed stream keeps this file's
    // compile time down.
    auto& socket = beast::get_lowest_layer(ws_);
    net::steady_timer deadline(ws_.get_executor(), kConnectTimeout);
    deadline.async_wait([this, self](beast::error_code error) {
      if (error) return;
      timedOut_ = true;
      beast::error_code ignored;
      beast::get_lowest_layer(ws_).close(ignored);
    });
    auto [connectError, endpoint] = co_await net::async_connect(socket, endpoints, kTuple);
    if (connectError)
      co_return Fail("could not connect to " + url_.HostHeader() + ": " +
                     (timedOut_ ? std::string("timed out") : connectError.message()));
    if (stopped_) co_return Finish(kCloseAbnormal);
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);

    if constexpr (kSecure) {
      SSL* ssl = ws_.next_layer().native_handle();
      if (url_.hostIsAddress) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), url_.host.c_str());
      } else {
        SSL_set_tlsext_host_name(ssl, url_.host.c_str());
        SSL_set1_host(ssl, url_.host.c_str());
      }
      auto [tlsError] = co_await ws_.next_layer().async_handshake(ssl::stream_base::client, kTuple);
      if (tlsError) {
        std::string text = "TLS handshake with " + url_.HostHeader() +
                           " failed: " + (timedOut_ ? "timed out" : tlsError.message());
        long verify = SSL_get_verify_result(ssl);
        if (verify != X509_V_OK)
          text += std::string(" (") + X509_verify_cert_error_string(verify) + ")";
        co_return Fail(text);
      }
      if (stopped_) co_return Finish(kCloseAbnormal);
    }

    deadline.cancel();
    websocket::stream_base::timeout timeouts =
        websocket::stream_base::timeout::suggested(beast::role_type::client);
    timeouts.handshake_timeout = kConnectTimeout;
    ws_.set_option(timeouts);
    ws_.read_message_max(kMaxMessageBytes);
    ws_.set_option(websocket::stream_base::decorator([this](websocket::request_type& request) {
      request.set(beast::http::field::user_agent, "casino-client");
      std::string protocols;
      for (const std::string& protocol : options_.subprotocols) {
        protocols += (protocols.empty() ? "" : ", ") + protocol;
      }
      if (!protocols.empty()) request.set(beast::http::field::sec_websocket_protocol, protocols);
      for (const auto& [name, value] : options_.headers) request.set(name, value);
    }));
    auto [handshakeError] = co_await ws_.async_handshake(url_.HostHeader(), url_.target, kTuple);
    if (handshakeError)
      co_return Fail("WebSocket handshake with " + url_.HostHeader() +
                     " failed: " + handshakeError.message());
    // The closing handshake gets a shorter bound than the opening one.
    timeouts.handshake_timeout = kCloseTimeout;
    ws_.set_option(timeouts);

    open_ = true;
    mailbox_->Opened();
    if (closeRequested_) StartClose();

    beast::flat_buffer buffer;
    while (true) {
      auto [readError, size] = co_await ws_.async_read(buffer, kTuple);
      if (readError) co_return Ended(readError);
      auto data = buffer.data();
      const auto* begin = static_cast<const std::uint8_t*>(data.data());
      mailbox_->Message(Bytes(begin, begin + data.size()));
      buffer.consume(size);
    }
  }

  void Send(Bytes data, bool binary) override {
    if (!open_ || closeRequested_) return;
    outgoing_.push_back({std::move(data), binary});
    if (!writing_) net::co_spawn(ws_.get_executor(), WriteLoop(), net::detached);
  }

  void Close(int code) override {
    if (closeRequested_) return;
    closeRequested_ = true;
    closeCode_ = code;
    if (!open_) {
      // Still connecting: drop the attempt.
      stopped_ = true;
      beast::error_code ignored;  // the socket may not be open yet
      beast::get_lowest_layer(ws_).cancel(ignored);
      return;
    }
    StartClose();
  }

  void Abandon() override { Close(1001); }

 private:
  struct Outgoing {
    Bytes data;
    bool binary;
  };

  net::awaitable<void> WriteLoop() {
    auto self = this->shared_from_this();
    writing_ = true;
    while (!outgoing_.empty() && open_) {
      ws_.binary(outgoing_.front().binary);
      auto [error, size] = co_await ws_.async_write(net::buffer(outgoing_.front().data), kTuple);
      if (error) break;  // the read side reports the failure
      outgoing_.pop_front();
    }
    writing_ = false;
    // A close asked for while writing waits, so queued messages go out before it.
    if (closeRequested_ && open_) StartClose();
  }

  void StartClose() {
    if (closing_ || writing_) return;
    closing_ = true;
    net::co_spawn(ws_.get_executor(), CloseLoop(), net::detached);
  }

  net::awaitable<void> CloseLoop() {
    auto self = this->shared_from_this();
    auto [error] = co_await ws_.async_close(
        websocket::close_reason(static_cast<std::uint16_t>(closeCode_)), kTuple);
    // The pending read completes as well and ends the session; with nothing to read (the
    // peer is gone) make sure it does.
    if (error && error != net::ssl::error::stream_truncated) {
      beast::error_code ignored;
      beast::get_lowest_layer(ws_).cancel(ignored);
    }
  }

  void Ended(const beast::error_code& error) {
    open_ = false;
    if (error == websocket::error::closed) {
      return Finish(closeRequested_ ? closeCode_ : ws_.reason().code);
    }
    // A peer that drops TLS without close_notify after the closing handshake began.
    bool closingHandshake = closeRequested_ || ws_.reason().code != 0;
    if (closingHandshake) return Finish(closeRequested_ ? closeCode_ : ws_.reason().code);
    std::string text = error == net::error::eof ? "connection closed by the server without a "
                                                  "closing handshake"
                                                : error.message();
    if (error == net::ssl::error::stream_truncated) text = "TLS stream truncated by the server";
    Fail(text);
  }

  void Fail(const std::string& text) {
    open_ = false;
    if (!stopped_) mailbox_->Error(text);
    Finish(kCloseAbnormal);
  }

  void Finish(int code) {
    mailbox_->Closed(code);
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).close(ignored);
  }

  std::shared_ptr<detail::WebSocketMailbox> mailbox_;
  WebSocketUrl url_;
  WebSocketOptions options_;
  // permessage-deflate is never offered, so the stream is built without it (its code would
  // double what this file costs to compile).
  websocket::stream<NextLayer, false> ws_;
  std::deque<Outgoing> outgoing_;
  bool open_ = false;
  bool writing_ = false;
  bool closing_ = false;
  bool closeRequested_ = false;
  bool stopped_ = false;
  bool timedOut_ = false;
  int closeCode_ = kCloseNormal;
};

class BeastWebSocket : public WebSocket {
 public:
  BeastWebSocket(std::string url, WebSocketOptions options)
      : WebSocket(std::move(url), std::move(options)) {}

  ~BeastWebSocket() override {
    if (!thread_.joinable()) return;
    net::post(*io_, [transport = transport_] { transport->Abandon(); });
    if (finished_.wait_for(kDestroyWait) == std::future_status::ready) {
      thread_.join();
    } else {
      // The thread owns everything it touches; it ends once the close completes or times out.
      thread_.detach();
    }
  }

 protected:
  void StartTransport() override {
    auto parsed = ParseWebSocketUrl(url());
    if (!parsed) throw WebSocketError("not a ws:// or wss:// address: " + AddressForMessages(url()));
    io_ = std::make_shared<net::io_context>(1);
    if (parsed->secure) {
      auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
      context->set_options(ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                           ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
      context->set_default_verify_paths();
      if (!options().extraCaFile.empty()) {
        beast::error_code error;
        context->load_verify_file(options().extraCaFile, error);
        if (error) {
          throw WebSocketError("cannot load CA file " + options().extraCaFile + ": " +
                               error.message());
        }
      }
      context->set_verify_mode(ssl::verify_peer);
      auto session = std::make_shared<Session<ssl::stream<tcp::socket>>>(
          mailbox(), *parsed, options(), *io_, *context);
      Launch(session, context);
    } else {
      auto session =
          std::make_shared<Session<tcp::socket>>(mailbox(), *parsed, options(), *io_);
      Launch(session, nullptr);
    }
  }

  void SendTransport(Bytes data, bool binary) override {
    net::post(*io_, [transport = transport_, data = std::move(data), binary]() mutable {
      transport->Send(std::move(data), binary);
    });
  }

  void CloseTransport(int code) override {
    if (!io_) return;
    net::post(*io_, [transport = transport_, code] { transport->Close(code); });
  }

 private:
  template <class S>
  void Launch(std::shared_ptr<S> session, std::shared_ptr<ssl::context> context) {
    transport_ = session;
    net::co_spawn(*io_, session->Run(), net::detached);
    std::promise<void> finished;
    finished_ = finished.get_future();
    Threads().Started();
    thread_ = std::thread([io = io_, context, finished = std::move(finished)]() mutable {
      io->run();
      finished.set_value();
      Threads().Ended();
    });
  }

  std::shared_ptr<net::io_context> io_;
  std::shared_ptr<Transport> transport_;
  std::thread thread_;
  std::future<void> finished_;
};

}  // namespace

std::unique_ptr<WebSocket> CreateWebSocket(const std::string& url, WebSocketOptions options) {
  return std::make_unique<BeastWebSocket>(url, std::move(options));
}

bool WaitForWebSocketsToClose(std::chrono::milliseconds limit) {
  return Threads().WaitForNone(limit);
}

WebSocketFactory DefaultWebSocketFactory(std::string extraCaFile) {
  return [extraCaFile](const std::string& url, const WebSocketOptions& options) {
    WebSocketOptions withCa = options;
    if (withCa.extraCaFile.empty()) withCa.extraCaFile = extraCaFile;
    return CreateWebSocket(url, std::move(withCa));
  };
}

}  // namespace platform
