// The queue, the awaitable waits and the state of WebSocket, through the scripted peer.
#include <gtest/gtest.h>

#include "engine/testing/test_engine.h"
#include "platform/websocket/fake_websocket.h"
#include "platform/websocket/websocket_url.h"
#include "websocket_events.h"

namespace platform {
namespace {

using testing::AwaitClose;
using testing::AwaitConnect;
using testing::SocketEvents;
using testing::WaitResult;
using Lines = std::vector<std::string>;

// Events are queued until DispatchMessageQueue(), while State() and the end of Connect() do not
// wait for it. The hub plays the server, so each step happens exactly where the test puts it.
TEST(WebSocket, EventsWaitForDispatchAndArriveInOrder) {
  engine::testing::TestEngine t;
  FakeWebSocketHub hub;
  auto ws = hub.Factory()("wss://game.example/ws", {});
  SocketEvents events(*ws);
  WaitResult connect;
  t.engine.StartRoutine(AwaitConnect(*ws, connect));
  t.Frames(1);
  // Points to the peer side of the newest socket and is valid only as long as that socket exists.
  auto* peer = hub.Last();
  peer->PeerSendText("one");
  peer->PeerSendBinary({'t', 'w', 'o'});
  t.Frames(3);
  EXPECT_TRUE(events.lines.empty());
  EXPECT_EQ(ws->State(), WebSocketState::Open);
  ws->DispatchMessageQueue();
  EXPECT_EQ(events.lines, (Lines{"open", "message:one", "message:two"}));

  EXPECT_TRUE(ws->SendText("hi"));
  ASSERT_EQ(peer->sent().size(), 1u);
  EXPECT_FALSE(peer->sent()[0].binary);
  peer->PeerClose(4001);
  // The state changes as soon as the peer closes, before any frame or dispatch, so the late send
  // below already fails.
  EXPECT_EQ(ws->State(), WebSocketState::Closed);
  EXPECT_FALSE(ws->SendText("late"));
  // The routine waiting in Connect() needs a frame to go on.
  t.Frames(1);
  EXPECT_TRUE(connect.ended);  // Connect ends with the connection, whether or not dispatched
  ws->DispatchMessageQueue();
  EXPECT_EQ(events.lines.back(), "close:4001");
}

TEST(WebSocket, SendBeforeOpenFailsAndSecondConnectThrows) {
  engine::testing::TestEngine t;
  FakeWebSocketHub hub;
  // Holds the socket in Connecting until the test lets the peer accept or refuse.
  hub.autoAccept = false;
  auto ws = hub.Factory()("ws://game.example/ws", {});
  EXPECT_FALSE(ws->SendText("too early"));
  EXPECT_TRUE(t.log.Contains("WebSocket send ignored: the connection is closed"));
  // Two routines call Connect() on one socket. The second must throw, and the first must go on
  // waiting undisturbed.
  WaitResult first, second;
  t.engine.StartRoutine(AwaitConnect(*ws, first));
  t.engine.StartRoutine(AwaitConnect(*ws, second));
  t.Frames(2);
  EXPECT_EQ(ws->State(), WebSocketState::Connecting);
  EXPECT_FALSE(ws->SendText("still early"));
  EXPECT_TRUE(hub.Last()->sent().empty());
  EXPECT_FALSE(first.ended);
  EXPECT_TRUE(second.ended);
  EXPECT_NE(second.thrown.find("already connected once"), std::string::npos);

  hub.Last()->PeerRefuse("connection refused");
  t.Frames(1);
  EXPECT_TRUE(first.ended);
  // A refused connection is reported through events; Connect() itself ends without throwing.
  // Exceptions are for misuse, such as a second call or a bad address.
  EXPECT_TRUE(first.thrown.empty());
}

TEST(WebSocket, BadAddressThrowsFromConnectWithoutEventsOrItsQuery) {
  engine::testing::TestEngine t;
  FakeWebSocketHub hub;
  // Game-server addresses carry a signature in their query; a malformed base address must not
  // bring it into the error text, with the desktop transport or the scripted one.
  const char* addresses[] = {
      "http://game.example/ws?userId=7&sign=S3CRET&requestTime=1",
      "game.example/ws?userId=7&sign=S3CRET",
      "ws://[::1/ws?userId=7&sign=S3CRET",
      "ws://game.example:99999/ws?sign=S3CRET",
      "wss://user@game.example/ws?sign=S3CRET",
      "ftp://game.example&sign=S3CRET#frag",
  };
  // Both transports must refuse alike. No server is needed, because the address is rejected before
  // any connection is tried.
  for (const WebSocketFactory& factory : {hub.Factory(), DefaultWebSocketFactory()}) {
    for (const char* address : addresses) {
      SCOPED_TRACE(address);
      auto ws = factory(address, {});
      SocketEvents events(*ws);
      WaitResult connect;
      t.engine.StartRoutine(AwaitConnect(*ws, connect));
      t.Frames(1);
      EXPECT_TRUE(connect.ended);
      EXPECT_NE(connect.thrown.find("not a ws:// or wss:// address"), std::string::npos)
          << connect.thrown;
      EXPECT_EQ(connect.thrown.find("S3CRET"), std::string::npos) << connect.thrown;
      // Checked apart from the value because the parameter name must stay out too. In the ftp row
      // the signature follows no question mark, so cutting the text at "?" alone would not be
      // enough.
      EXPECT_EQ(connect.thrown.find("sign="), std::string::npos) << connect.thrown;
      ws->DispatchMessageQueue();
      // A bad address is told only by the exception; listeners hear neither an error nor a close.
      EXPECT_TRUE(events.lines.empty());
    }
  }
  // Nor does a second attempt's refusal.
  auto ws = hub.Factory()("ws://game.example/ws?userId=7&sign=S3CRET", {});
  WaitResult first, second;
  t.engine.StartRoutine(AwaitConnect(*ws, first));
  t.engine.StartRoutine(AwaitConnect(*ws, second));
  t.Frames(1);
  // The address is quoted up to its path, which still identifies the socket, and the query is left
  // out.
  EXPECT_NE(second.thrown.find("ws://game.example/ws was already connected once"),
            std::string::npos)
      << second.thrown;
}

// A connection counts while it is opening or closing, but not while it is open and idle. The
// checks run without frames in between, so the count has to change at once with each step.
TEST(WebSocket, ConnectingAndClosingCountAsNetworkOperationsInFlight) {
  engine::testing::TestEngine t;
  FakeWebSocketHub hub;
  hub.autoAccept = false;
  // The checks are relative to this value, so operations already in flight do not disturb them.
  const int before = NetworkOperationsInFlight();
  auto ws = hub.Factory()("ws://game.example/ws", {});
  WaitResult connect, close;
  t.engine.StartRoutine(AwaitConnect(*ws, connect));
  EXPECT_EQ(NetworkOperationsInFlight(), before + 1);
  hub.Last()->PeerAccept();
  EXPECT_EQ(NetworkOperationsInFlight(), before);  // open: nothing is due until asked
  // Keeps the socket in Closing so that the pending close can be seen in the count.
  hub.Last()->answerClose = false;
  t.engine.StartRoutine(AwaitClose(*ws, close));
  EXPECT_EQ(NetworkOperationsInFlight(), before + 1);
  hub.Last()->PeerClose(kCloseNormal);
  EXPECT_EQ(NetworkOperationsInFlight(), before);
  // An attempt that never opens ends its count with the socket.
  auto refused = hub.Factory()("ws://game.example/ws", {});
  t.engine.StartRoutine(AwaitConnect(*refused, connect));
  EXPECT_EQ(NetworkOperationsInFlight(), before + 1);
  // autoAccept is still off, so this socket never opened; destroying it has to take back its share
  // of the count.
  refused.reset();
  EXPECT_EQ(NetworkOperationsInFlight(), before);
}

TEST(WebSocket, HandlerDestroyingTheSocketStopsDelivery) {
  engine::testing::TestEngine t;
  FakeWebSocketHub hub;
  std::unique_ptr<WebSocket> ws = hub.Factory()("ws://game.example/ws", {});
  int messages = 0;
  // The handler destroys the socket while that same socket is inside DispatchMessageQueue().
  // Delivery must notice this and not touch the object or its queue again.
  ws->onMessage.AddListener([&](const WebSocket::Bytes&) {
    ++messages;
    ws.reset();
  });
  WaitResult connect;
  t.engine.StartRoutine(AwaitConnect(*ws, connect));
  t.Frames(1);
  hub.Last()->PeerSendText("a");
  hub.Last()->PeerSendText("b");
  ws->DispatchMessageQueue();
  // Both messages were queued, yet "b" is dropped together with the socket.
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(ws, nullptr);
  // The hub forgets a socket when it is destroyed, so Last() must not be used for it from here on.
  EXPECT_TRUE(hub.sockets().empty());
  t.Frames(1);
  EXPECT_TRUE(connect.ended);  // destroying the socket ended the connection it awaited
}

TEST(WebSocket, StoppedRoutineIsNotResumedWhenTheConnectionEnds) {
  engine::testing::TestEngine t;
  FakeWebSocketHub hub;
  auto ws = hub.Factory()("ws://game.example/ws", {});
  WaitResult connect;
  auto handle = t.engine.StartRoutine(AwaitConnect(*ws, connect));
  t.Frames(1);
  // Stopping ends the routine while the socket still has a waiter on record. The close that
  // follows must not resume it.
  t.engine.StopRoutine(handle);
  hub.Last()->PeerClose(1000);
  t.Frames(2);
  // Stays false because the line after the await never runs.
  EXPECT_FALSE(connect.ended);
}

TEST(WebSocket, CloseCompletesAtOnceUnlessThePeerMustAnswer) {
  engine::testing::TestEngine t;
  FakeWebSocketHub hub;
  auto idle = hub.Factory()("ws://game.example/idle", {});
  WaitResult closedIdle;
  t.engine.StartRoutine(AwaitClose(*idle, closedIdle));
  t.Frames(1);
  EXPECT_TRUE(closedIdle.ended);  // never connected

  auto ws = hub.Factory()("ws://game.example/ws", {});
  // Sockets register with the hub when the factory creates them, so Last() already means this one
  // and no longer the idle one.
  hub.Last()->answerClose = false;
  WaitResult connect, close;
  t.engine.StartRoutine(AwaitConnect(*ws, connect));
  t.Frames(1);
  t.engine.StartRoutine(AwaitClose(*ws, close));
  t.Frames(2);
  // The close code has been sent, but the peer has not answered, so Close() keeps waiting however
  // many frames pass.
  EXPECT_EQ(ws->State(), WebSocketState::Closing);
  EXPECT_EQ(hub.Last()->closeCode(), kCloseNormal);
  EXPECT_FALSE(close.ended);
  hub.Last()->PeerClose(kCloseNormal);
  t.Frames(1);
  EXPECT_TRUE(close.ended);
  // The peer's single answer completes both waits: the one for the close and the one for the
  // connection.
  EXPECT_TRUE(connect.ended);
}

TEST(WebSocketUrl, SplitsAddressesForResolverTlsAndHandshake) {
  struct Case {
    const char* url;
    bool secure;
    const char* host;
    const char* port;
    const char* target;
    const char* hostHeader;
  };
  // A missing port becomes 80 for ws; a missing path becomes "/", also in front of a bare query,
  // so "?x=1#frag" gives "/?x=1" with the fragment dropped. The Host header omits the scheme's
  // default port, as in the 443 row, and keeps the IPv6 brackets that the host field loses.
  const Case cases[] = {
      {"ws://game.example/ws?userId=1&sign=a", false, "game.example", "80",
       "/ws?userId=1&sign=a", "game.example"},
      {"WSS://game.example:8443", true, "game.example", "8443", "/", "game.example:8443"},
      {"wss://game.example:443/s", true, "game.example", "443", "/s", "game.example"},
      {"ws://[::1]:9000?x=1#frag", false, "::1", "9000", "/?x=1", "[::1]:9000"},
      {"ws://127.0.0.1:81/a", false, "127.0.0.1", "81", "/a", "127.0.0.1:81"},
  };
  for (const Case& c : cases) {
    auto url = ParseWebSocketUrl(c.url);
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(url->secure, c.secure) << c.url;
    EXPECT_EQ(url->host, c.host) << c.url;
    EXPECT_EQ(url->port, c.port) << c.url;
    EXPECT_EQ(url->target, c.target) << c.url;
    EXPECT_EQ(url->HostHeader(), c.hostHeader) << c.url;
  }
  // Tells numeric addresses from names, since a certificate is matched against an IP address and a
  // host name in different ways.
  EXPECT_TRUE(ParseWebSocketUrl("ws://[::1]/")->hostIsAddress);
  EXPECT_FALSE(ParseWebSocketUrl("ws://localhost/")->hostIsAddress);
  // Refused are other schemes, an empty host, ports outside 1 to 65535 or with stray letters, a
  // user part, and an unclosed bracket.
  for (const char* bad : {"http://game.example/", "ws://", "ws://:80/", "ws://h:0/", "ws://h:70000/",
                          "ws://h:8x/", "ws://user@h/", "ws://[::1/"}) {
    EXPECT_FALSE(ParseWebSocketUrl(bad)) << bad;
  }
}

}  // namespace
}  // namespace platform
