#pragma once
// Loopback HTTP and WebSocket servers for the platform clients' integration tests. Each runs on
// its own thread on 127.0.0.1 and an ephemeral port, plain or with a TLS certificate.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "test_certificates.h"

namespace platform::testing {

struct TestHttpRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // First value of a header, case-insensitive; "" when absent.
  std::string Header(const std::string& name) const;
};

struct TestHttpResponse {
  TestHttpResponse(int status = 200, std::string body = {},
                   std::vector<std::pair<std::string, std::string>> headers = {},
                   std::chrono::milliseconds delay = std::chrono::milliseconds(0))
      : status(status), body(std::move(body)), headers(std::move(headers)), delay(delay) {}
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // The server waits this long before answering (the client's timeout tests).
  std::chrono::milliseconds delay{0};
};

class LoopbackHttpServer {
 public:
  using Handler = std::function<TestHttpResponse(const TestHttpRequest&)>;
  explicit LoopbackHttpServer(Handler handler, const TestCertificate* tls = nullptr);
  ~LoopbackHttpServer();

  int port() const;
  // "http://127.0.0.1:<port><path>", or "https://localhost:<port><path>" with TLS.
  std::string Url(const std::string& path) const;
  std::vector<TestHttpRequest> requests() const;
  // TCP connections accepted so far (kept-alive connections are reused).
  int connectionCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

struct TestWebSocketMessage {
  std::string data;
  bool binary = false;
};

class LoopbackWebSocketServer {
 public:
  explicit LoopbackWebSocketServer(const TestCertificate* tls = nullptr);
  ~LoopbackWebSocketServer();

  int port() const;
  // "ws://127.0.0.1:<port><path>", or "wss://localhost:<port><path>" with TLS.
  std::string Url(const std::string& path = "/ws") const;

  // Sends every message back to its sender (on by default).
  void SetEcho(bool echo);
  // Never answers a client's close frame (a hung peer).
  void SetIgnoreClose(bool ignore);

  // Actions on every open connection.
  void SendText(const std::string& text);
  void SendBinary(const std::string& data);
  void Close(int code);
  // Drops the TCP connections without a closing handshake, as a crashed server would.
  void Crash();

  // What the server saw.
  int openConnections() const;
  std::vector<TestHttpRequest> handshakes() const;
  std::vector<TestWebSocketMessage> received() const;
  // Close codes the clients sent.
  std::vector<int> closeCodes() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

// Calls tick (one engine frame) until the predicate holds or the wall-clock limit passes:
// network peers need real time to answer. Returns whether it held.
bool PumpUntil(const std::function<void()>& tick, const std::function<bool()>& predicate,
               std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace platform::testing
