// The desktop client against WebSocket servers on loopback, plain and TLS.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <chrono>

#include "engine/testing/test_engine.h"
#include "loopback_server.h"
#include "tls_cases.h"
#include "platform/websocket/websocket.h"
#include "websocket_events.h"

namespace platform {
namespace {

using testing::AwaitClose;
using testing::AwaitConnect;
using testing::LoopbackWebSocketServer;
using testing::PumpUntil;
using testing::SocketEvents;
using testing::WaitResult;
using Lines = std::vector<std::string>;

// A real client socket with its own engine and event log, connecting as soon as it is constructed.
// The running routine holds references to the socket and to the connect member, so a Client has to
// stay where it was built.
struct Client {
  engine::testing::TestEngine t;
  std::unique_ptr<WebSocket> ws;
  std::unique_ptr<SocketEvents> events;
  // Its ended flag turns true when the connection is over, not when it opens.
  WaitResult connect;

  explicit Client(const std::string& url, WebSocketOptions options = {}) {
    ws = CreateWebSocket(url, std::move(options));
    // Listeners are attached before the routine calls Connect(), so no event can be missed.
    events = std::make_unique<SocketEvents>(*ws);
    t.engine.StartRoutine(AwaitConnect(*ws, connect));
  }
  // Frames with the owner's per-frame dispatch, until the predicate holds.
  bool Until(const std::function<bool()>& predicate) {
    // The frame lets waiting routines go on and the dispatch hands queued events to the listeners.
    // Tests that want events held back call PumpUntil with frames alone.
    return PumpUntil(
        [&] {
          t.Frames(1);
          ws->DispatchMessageQueue();
        },
        predicate);
  }
  // Waits for at least this many lines; tests that care about extra ones compare the whole list
  // afterwards.
  bool UntilLines(std::size_t count) {
    return Until([&] { return events->lines.size() >= count; });
  }
};

bool Has(const std::string& text, const std::string& fragment) {
  return text.find(fragment) != std::string::npos;
}

TEST(WebSocketLoopback, ExchangesMessagesInOrderAndDeliversOnlyOnDispatch) {
  LoopbackWebSocketServer server;
  WebSocketOptions options;
  options.subprotocols = {"v12.stomp"};
  options.headers = {{"Authorization", "Bearer test-token"}};
  Client c(server.Url("/ws?userId=7&sign="), options);

  // Without dispatch nothing is delivered, even once the socket is open.
  ASSERT_TRUE(PumpUntil([&] { c.t.Frames(1); }, [&] { return server.openConnections() == 1; }));
  // The server counting the connection and the client reporting Open are separate moments, so both
  // are awaited before any traffic.
  ASSERT_TRUE(PumpUntil([&] { c.t.Frames(1); },
                        [&] { return c.ws->State() == WebSocketState::Open; }));
  // With echo off, the log can hold only what the server sends by itself.
  server.SetEcho(false);
  server.SendText("one");
  server.SendBinary(std::string("t\0o", 3));
  server.SendText("three");
  ASSERT_TRUE(PumpUntil([&] { c.t.Frames(1); }, [] { return true; }, std::chrono::milliseconds(200)));
  EXPECT_TRUE(c.events->lines.empty());
  // One "open" and three messages make four lines.
  ASSERT_TRUE(c.UntilLines(4));
  // The explicit length 11 is 8 for "message:" plus 3 bytes; without it the literal would end at
  // the NUL.
  EXPECT_EQ(c.events->lines,
            (Lines{"open", "message:one", std::string("message:t\0o", 11), "message:three"}));

  auto handshake = server.handshakes().at(0);
  EXPECT_EQ(handshake.target, "/ws?userId=7&sign=");
  EXPECT_EQ(handshake.Header("Sec-WebSocket-Protocol"), "v12.stomp");
  EXPECT_EQ(handshake.Header("Authorization"), "Bearer test-token");
  EXPECT_EQ(handshake.Header("Host"), "127.0.0.1:" + std::to_string(server.port()));

  server.SetEcho(true);
  const std::uint8_t bytes[] = {0, 1, 2, 255};
  EXPECT_TRUE(c.ws->SendText("hello"));
  EXPECT_TRUE(c.ws->Send(bytes));
  // Four earlier lines plus two echoes. Once both echoes are back, the server must have received
  // both frames, so received() can be read without a further wait.
  ASSERT_TRUE(c.UntilLines(6));
  auto received = server.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].data, "hello");
  EXPECT_FALSE(received[0].binary);
  EXPECT_EQ(received[1].data, std::string("\0\1\2\xff", 4));
  EXPECT_TRUE(received[1].binary);
  EXPECT_EQ(c.events->lines[4], "message:hello");

  EXPECT_FALSE(c.connect.ended);  // Connect lasts as long as the connection
  // Declared outside the wait because the routine writes to it when the close completes.
  WaitResult close;
  c.t.engine.StartRoutine(AwaitClose(*c.ws, close));
  ASSERT_TRUE(c.Until([&] { return close.ended && c.connect.ended; }));
  EXPECT_EQ(c.events->lines.back(), "close:1000");
  EXPECT_EQ(c.ws->State(), WebSocketState::Closed);
  // The client is finished, so the step is empty; the server may record the close code slightly
  // later than the client sees the close.
  ASSERT_TRUE(PumpUntil([] {}, [&] { return !server.closeCodes().empty(); }));
  EXPECT_EQ(server.closeCodes()[0], 1000);
}

TEST(WebSocketLoopback, ServerCloseAndCrashEndTheConnection) {
  struct Case {
    bool crash;
    Lines expected;
  };
  // A code chosen by the server, here 4001, reaches the listener unchanged. A lost connection
  // carries no code, so 1006 is reported, which the WebSocket protocol reserves for an end without
  // a close frame, and an error line comes first.
  const Case cases[] = {
      {false, {"open", "close:4001"}},
      {true, {"open", "error:connection closed by the server without a closing handshake",
              "close:1006"}},
  };
  for (const Case& test : cases) {
    LoopbackWebSocketServer server;
    Client c(server.Url());
    ASSERT_TRUE(c.UntilLines(1));
    // The client can see the handshake answer before the server has taken the connection on.
    ASSERT_TRUE(c.Until([&] { return server.openConnections() == 1; }));
    if (test.crash) {
      server.Crash();
    } else {
      server.Close(4001);
    }
    ASSERT_TRUE(c.Until([&] { return c.connect.ended; })) << test.crash;
    EXPECT_EQ(c.events->lines, test.expected);
    EXPECT_EQ(c.ws->State(), WebSocketState::Closed);
    // Sending on an ended connection is refused through the return value, not by an exception.
    EXPECT_FALSE(c.ws->SendText("after the end"));
  }
}

TEST(WebSocketLoopback, RefusedConnectionReportsErrorThenClose) {
  int port;
  {
    // A port that was just free: nothing listens there now.
    boost::asio::io_context io;
    // Port 0 lets the system pick a free port. The acceptor closes at the end of the block, so
    // connecting there is refused at once.
    boost::asio::ip::tcp::acceptor probe(
        io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    port = probe.local_endpoint().port();
  }
  Client c("ws://127.0.0.1:" + std::to_string(port) + "/ws");
  // A message sent before the socket is open is turned down, and the two-line check below shows
  // that it raises no event of its own.
  EXPECT_FALSE(c.ws->SendText("while connecting"));
  ASSERT_TRUE(c.Until([&] { return c.connect.ended; }));
  ASSERT_EQ(c.events->lines.size(), 2u);
  EXPECT_TRUE(Has(c.events->lines[0], "error:could not connect to 127.0.0.1:")) << c.events->lines[0];
  EXPECT_TRUE(Has(c.events->lines[0], "refused")) << c.events->lines[0];
  EXPECT_EQ(c.events->lines[1], "close:1006");
}

TEST(WebSocketLoopback, CloseWhileTheHandshakeHangsEndsWithoutAnError) {
  // A listener that never accepts: TCP connects, the WebSocket handshake never answers.
  boost::asio::io_context io;
  // The system completes TCP connections for a listening socket even if accept is never called,
  // which leaves the client stuck in the handshake.
  boost::asio::ip::tcp::acceptor silent(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  Client c("ws://127.0.0.1:" + std::to_string(silent.local_endpoint().port()) + "/ws");
  c.t.Frames(5);
  EXPECT_EQ(c.ws->State(), WebSocketState::Connecting);
  WaitResult close;
  c.t.engine.StartRoutine(AwaitClose(*c.ws, close));
  ASSERT_TRUE(c.Until([&] { return close.ended && c.connect.ended; }));
  // The caller asked for the end, so no error line appears; the code is 1006 because no closing
  // handshake took place.
  EXPECT_EQ(c.events->lines, (Lines{"close:1006"}));
}

TEST(WebSocketLoopback, DestroyingWhileConnectedDoesNotWaitForThePeer) {
  LoopbackWebSocketServer server;
  server.SetIgnoreClose(true);  // the closing handshake would take the full close time-out
  Client c(server.Url());
  ASSERT_TRUE(c.UntilLines(1));
  auto start = std::chrono::steady_clock::now();
  c.ws.reset();
  auto took = std::chrono::steady_clock::now() - start;
  // A blocking close would wait out the 5 s close time-out.
  EXPECT_LT(took, std::chrono::milliseconds(500));
  // The awaiting routine goes on in an engine frame, so one is needed after the socket is
  // destroyed.
  c.t.Frames(1);
  EXPECT_TRUE(c.connect.ended);
}

TEST(WebSocketLoopback, QuittingWaitsABoundedTimeForDestroyedConnectionsToClose) {
  LoopbackWebSocketServer server;
  {
    Client c(server.Url());
    ASSERT_TRUE(c.UntilLines(1));
    // Makes sure the server has taken the connection on before the client is destroyed; otherwise
    // the close code and count checked below could be read too early.
    ASSERT_TRUE(c.Until([&] { return server.openConnections() == 1; }));
  }
  // Generous: another test's connection may still be waiting out its close time-out.
  EXPECT_TRUE(WaitForWebSocketsToClose(std::chrono::seconds(8)));
  // Destroying an open socket still says goodbye in the background, with 1001, the protocol's code
  // for an endpoint going away.
  EXPECT_EQ(server.closeCodes(), std::vector<int>{1001});
  EXPECT_EQ(server.openConnections(), 0);

  // A peer that never answers the close holds the wait only as long as asked.
  LoopbackWebSocketServer hung;
  hung.SetIgnoreClose(true);
  {
    Client c(hung.Url());
    ASSERT_TRUE(c.UntilLines(1));
  }
  auto start = std::chrono::steady_clock::now();
  // False means that a connection was still closing when the time ran out.
  EXPECT_FALSE(WaitForWebSocketsToClose(std::chrono::milliseconds(200)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(WebSocketLoopback, TlsAcceptsOnlyAVerifiedCertificateForTheHost) {
  const auto& pki = testing::GetTestPki();
  for (const testing::TlsCertificateCase& test : testing::TlsCertificateCases()) {
    SCOPED_TRACE(test.name);
    LoopbackWebSocketServer server(test.certificate);
    WebSocketOptions options;
    options.extraCaFile = pki.caFile;  // trusted in every case: only the named fault refuses
    Client c(server.Url("/secure"), options);
    // Rows without a refusal text must connect, echo and close normally; the others must fail in
    // the TLS handshake with the fragment given.
    if (!test.webSocketRefusal) {
      ASSERT_TRUE(c.UntilLines(1));
      EXPECT_EQ(c.events->lines[0], "open");
      c.ws->SendText("over tls");
      ASSERT_TRUE(c.UntilLines(2));
      EXPECT_EQ(c.events->lines[1], "message:over tls");
      WaitResult close;
      c.t.engine.StartRoutine(AwaitClose(*c.ws, close));
      ASSERT_TRUE(c.Until([&] { return close.ended; }));
      // The TLS shutdown after the closing handshake is not an error.
      EXPECT_EQ(c.events->lines, (Lines{"open", "message:over tls", "close:1000"}));
      continue;
    }
    ASSERT_TRUE(c.Until([&] { return c.connect.ended; }));
    // Exactly an error and a close: a refused certificate must never produce "open".
    ASSERT_EQ(c.events->lines.size(), 2u);
    EXPECT_TRUE(Has(c.events->lines[0], "error:TLS handshake with localhost:")) << c.events->lines[0];
    EXPECT_TRUE(Has(c.events->lines[0], test.webSocketRefusal)) << c.events->lines[0];
    EXPECT_EQ(c.events->lines[1], "close:1006");
    EXPECT_EQ(server.openConnections(), 0);
  }
}

TEST(WebSocketLoopback, TheTestCaIsTrustedThroughTheOptionOrOpenSslsEnvironmentOnly) {
  const auto& pki = testing::GetTestPki();
  LoopbackWebSocketServer server(&pki.good);
  for (const testing::TrustCase& test : testing::TrustCases()) {
    // The remaining rows cover the option and the two variables OpenSSL reads itself; curl's
    // variable means nothing to this client.
    if (test.httpOnly) continue;
    SCOPED_TRACE(test.name);
    // Declared before the socket, so the variables stay in place for the whole connection and are
    // restored only after the socket is gone.
    testing::ScopedTrustEnvironment trust(test.variable, test.value);
    engine::testing::TestEngine t;
    // The factory the client wires every connection through carries the option.
    auto ws = DefaultWebSocketFactory(test.extraCaFile ? pki.caFile : "")(server.Url(), {});
    SocketEvents events(*ws);
    WaitResult connect;
    t.engine.StartRoutine(AwaitConnect(*ws, connect));
    // The first event decides the case: either "open" or the error from the handshake.
    ASSERT_TRUE(PumpUntil(
        [&] {
          t.Frames(1);
          ws->DispatchMessageQueue();
        },
        [&] { return !events.lines.empty(); }));
    if (test.trusted) {
      EXPECT_EQ(events.lines[0], "open");
    } else {
      // OpenSSL's wording when it finds no trusted issuer, which shows that the refusal is about
      // trust and not about the host name.
      EXPECT_TRUE(Has(events.lines[0], "unable to get local issuer certificate"))
          << events.lines[0];
    }
  }
}

TEST(WebSocketLoopback, TlsToAnAddressChecksTheCertificateNamesThatAddress) {
  const auto& pki = testing::GetTestPki();
  WebSocketOptions options;
  options.extraCaFile = pki.caFile;
  for (const auto* certificate : {&pki.good, &pki.wrongHost}) {
    LoopbackWebSocketServer server(certificate);
    // Built by hand so that the client connects to the IP address; server.Url() would name
    // localhost and test the host name instead.
    Client c("wss://127.0.0.1:" + std::to_string(server.port()) + "/ws", options);
    ASSERT_TRUE(c.UntilLines(1));
    // Compares addresses, which works because both pointers refer to members of the same PKI
    // object.
    if (certificate == &pki.good) {
      EXPECT_EQ(c.events->lines[0], "open");  // the certificate names IP 127.0.0.1
    } else {
      EXPECT_TRUE(Has(c.events->lines[0], "IP address mismatch")) << c.events->lines[0];
    }
  }
}

TEST(WebSocketLoopback, TlsServerCloseIsANormalClose) {
  const auto& pki = testing::GetTestPki();
  LoopbackWebSocketServer server(&pki.good);
  WebSocketOptions options;
  options.extraCaFile = pki.caFile;
  Client c(server.Url(), options);
  ASSERT_TRUE(c.UntilLines(1));
  ASSERT_TRUE(c.Until([&] { return server.openConnections() == 1; }));
  server.Close(1000);
  ASSERT_TRUE(c.Until([&] { return c.connect.ended; }));
  // The end of the TLS stream after the server's close must not add an error line.
  EXPECT_EQ(c.events->lines, (Lines{"open", "close:1000"}));
}

}  // namespace
}  // namespace platform
