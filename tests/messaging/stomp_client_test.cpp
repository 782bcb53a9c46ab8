/*
 * Drives the client through a whole connection: waiting for the token, login, subscriptions,
 * incoming frames, heart-beats, loss and retry. The fake socket plays the server, so nothing moves
 * until a test sends a frame or advances the engine's time. Results are read from the log, the
 * sent texts, the scene and the hub's counters. Sent() and Socket() refer to the newest socket, so
 * after a reconnect their indexes start again at the new CONNECT. The client is a single instance
 * that outlives its scene, which the tests with a second lobby depend on.
 */
#include "tests/messaging/messaging_fixture.h"

#include "session/api_manager.h"

namespace messaging::testing {
namespace {

using namespace std::string_literals;

TEST_F(MessagingTest, WaitsForTokenThenLogsInAndSubscribesInOrder) {
  // Undoes the token from SetUp before the client is built, so that it starts in its waiting
  // state.
  session::APIManager::Token.clear();
  Open();
  EXPECT_TRUE(t.log.Contains("Waiting for API Token..."));
  EXPECT_EQ(hub.createdCount(), 0);
  session::APIManager::Token = kToken;
  // The waiting client does not react at once; this much engine time is enough for it to notice
  // the token and make the socket.
  t.Seconds(10.5f);
  EXPECT_TRUE(t.log.Contains("Token detected. Starting chat systems."));
  ASSERT_EQ(hub.createdCount(), 1);
  EXPECT_EQ(Socket().url(), "wss://api.example.test/api/v1/ws");
  EXPECT_EQ(Socket().options().subprotocols, std::vector<std::string>{"v12.stomp"});
  EXPECT_EQ(Socket().options().headers[0].second, "Bearer tok-123");
  EXPECT_EQ(RequestsTo(kHistory), 1);
  EXPECT_EQ(RequestsTo(kNotifications), 1);
  t.Frames(2);
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_TRUE(Socket().sent()[0].binary);
  // The s suffix keeps the final NUL in the expected string; a plain literal would end before it
  // and the comparison would fail.
  EXPECT_EQ(Sent()[0],
            "CONNECT\naccept-version:1.2\nheart-beat:10000,10000\nhost:api.example.test\n"
            "Authorization:Bearer tok-123\n\n\0"s);

  // A chat message before CONNECTED is dropped.
  client->SendMessages(R"({"message":"early","type":"TEXT"})");
  EXPECT_TRUE(t.log.Contains("STOMP not connected"));
  EXPECT_EQ(Sent().size(), 1u);

  Socket().PeerSendText(ConnectedFrame());
  t.Frames(1);
  EXPECT_TRUE(client->stompConnected);
  // CONNECT plus the two subscriptions, which go out only after the server has confirmed the
  // login.
  ASSERT_EQ(Sent().size(), 3u);
  EXPECT_EQ(Sent()[1], "SUBSCRIBE\nid:sub-0\ndestination:/user/queue/messages\n\n\0"s);
  EXPECT_EQ(Sent()[2], "SUBSCRIBE\nid:sub-1\ndestination:/user/notifications\n\n\0"s);
  for (const auto& m : Socket().sent()) EXPECT_TRUE(m.binary);
}

TEST_F(MessagingTest, OneMessageWithTwoFramesIsHandledInOrder) {
  Connect();
  // Both frames travel in one socket message and are told apart by the NUL that ends the first.
  Socket().PeerSendText(MessageFrame(R"({"message":"first","type":"TEXT"})") +
                        MessageFrame(R"({"message":"second","type":"TEXT"})"));
  t.Frames(1);
  auto entries = Children(client->TextContent);
  ASSERT_EQ(entries.size(), 2u);
  // Live messages go first: the later one is on top.
  EXPECT_EQ(TextOf(entries[0], "RealText"), "second");
  EXPECT_EQ(TextOf(entries[1], "RealText"), "first");
}

TEST_F(MessagingTest, FramesRouteByTheirStart) {
  Connect();
  // Only log lines written after this point count below, since connecting has logged frames as
  // well.
  const std::size_t before = t.log.Lines().size();
  Socket().PeerSendText("\n");  // a heart-beat
  // The beat stays attached to the front of this frame, so it does not start with MESSAGE. It is
  // logged as a general frame and adds no chat entry.
  Socket().PeerSendText("\n" + MessageFrame(R"({"message":"glued","type":"TEXT"})"));
  Socket().PeerSendText("MESSAGE\ndestination:/x\n{\"message\":\"no blank\"}"s + '\0');
  Socket().PeerSendText("ERROR\nmessage:bad\n\n"s + '\0');
  // A chat text naming the key goes to the notifications all the same.
  Socket().PeerSendText(MessageFrame(
      R"({"message":"see \"notificationType\"","notificationType":"News","updatedAt":"2026-12-24T10:00:00Z","id":5,"content":"c"})"));
  Socket().PeerSendText(MessageFrame("{not json"));
  t.Frames(1);
  EXPECT_TRUE(Children(client->TextContent).empty());
  auto notes = Children(client->notificationParent);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(TextOf(notes[0], "Date"), "24/12/2026");
  EXPECT_TRUE(t.log.Contains("STOMP FRAME:\n\nMESSAGE"));
  EXPECT_TRUE(t.log.Contains("STOMP ERROR:\nERROR"));
  EXPECT_TRUE(t.log.Contains("JSON parse error: "));
  EXPECT_TRUE(client->stompConnected);
  // The beat reached no handler, and the frame without an empty line was not read.
  int raw = 0;
  for (std::size_t i = before; i < t.log.Lines().size(); ++i) {
    raw += t.log.Lines()[i].text.starts_with("RAW FRAME:");
    EXPECT_FALSE(t.log.Lines()[i].text.find("no blank") != std::string::npos &&
                 t.log.Lines()[i].text.starts_with("STOMP MESSAGE RAW"));
  }
  // Six messages were sent and the lone heart-beat is not logged, which leaves five: the glued
  // frame, the one without an empty line, the error, the notification and the broken JSON.
  EXPECT_EQ(raw, 5);
}

TEST_F(MessagingTest, SecondAttemptWhileOpenDoesNothing) {
  Connect();
  // Runs the connecting routine again on an open socket; a second socket would raise createdCount
  // to 2.
  client->StartRoutine(client->InitWebSocket());
  t.Frames(2);
  EXPECT_EQ(hub.createdCount(), 1);
  EXPECT_TRUE(client->stompConnected);
}

TEST_F(MessagingTest, SecondInstanceLeavesTheFirstAndItsConnectionUntouched) {
  StompWebSocketClient& first = Connect();
  // The address is kept to show that the socket itself is the same object and not an equal
  // replacement.
  platform::WebSocket* socket = first.ws.get();
  Open();  // a later lobby builds a client of its own
  EXPECT_EQ(client, &first);
  EXPECT_EQ(StompWebSocketClient::Instance(), &first);
  EXPECT_EQ(first.ws.get(), socket);
  EXPECT_TRUE(first.stompConnected);
  EXPECT_EQ(hub.createdCount(), 1);
  EXPECT_EQ(Socket().closeCode(), 0);
  EXPECT_EQ(engine::FindObjectsOfType<StompWebSocketClient>(true).size(), 1u);
  // The new lobby's views are filled from the server afresh.
  EXPECT_EQ(RequestsTo(kHistory), 2);
}

TEST_F(MessagingTest, AnotherAccountsLobbyReconnectsWithItsToken) {
  Connect();
  // The changed token is what tells the next lobby that another account has logged in; with the
  // same token the connection stays, as the last part shows.
  session::APIManager::Token = "other-account";
  Open();
  t.Frames(3);
  ASSERT_EQ(hub.createdCount(), 2);
  EXPECT_EQ(Socket().options().headers[0].second, "Bearer other-account");
  EXPECT_TRUE(Sent()[0].find("Authorization:Bearer other-account\n") != std::string::npos);
  // The new account's lists are loaded after the switch.
  const platform::HttpRequest& last = http.requests().back();
  EXPECT_EQ(last.headers[1].second, "Bearer other-account");
  // The same account's next lobby keeps its connection.
  Open();
  t.Frames(3);
  EXPECT_EQ(hub.createdCount(), 2);
}

TEST_F(MessagingTest, ErrorShowsTheWarningAndRetryConnectsAgain) {
  Connect();
  // A dropped link is reported both as an error and as a close, so both lines are expected in the
  // log.
  Socket().PeerDrop("reset");
  // Gives the warning time to appear and reach its full scale, which is checked below.
  t.Seconds(0.5f);
  EXPECT_TRUE(t.log.Contains("WebSocket ERROR: reset"));
  EXPECT_TRUE(t.log.Contains("WebSocket CLOSED"));
  EXPECT_FALSE(client->stompConnected);
  EXPECT_TRUE(client->ErrorPromptPanel->activeSelf());
  EXPECT_FLOAT_EQ(client->ErrorPromptObject->transform().localScale.x, 1.0f);
  client->OnRetryButton();
  t.Frames(3);
  EXPECT_TRUE(t.log.Contains("Manual Reconnect triggered"));
  EXPECT_EQ(hub.createdCount(), 2);
  EXPECT_TRUE(Sent()[0].starts_with("CONNECT\n"));
  // The history is not loaded again by a reconnect.
  EXPECT_EQ(RequestsTo(kHistory), 1);
}

TEST_F(MessagingTest, RetryWhileOpenClosesTheOldSocketFirst) {
  Connect();
  client->OnRetryButton();
  t.Frames(3);
  // The old socket was closed and let go before the new one was made.
  EXPECT_EQ(hub.createdCount(), 2);
  // createdCount goes on counting sockets that are gone, while sockets() holds only those still
  // alive: two were made and one is left.
  EXPECT_EQ(hub.sockets().size(), 1u);
  // The new socket is not connected in the STOMP sense until its own CONNECTED frame arrives.
  EXPECT_FALSE(client->stompConnected);
  Socket().PeerSendText(ConnectedFrame());
  t.Frames(1);
  EXPECT_TRUE(client->stompConnected);
}

TEST_F(MessagingTest, NoHeartbeatsWhenTheServerAsksForNone) {
  Connect("0,0");
  const std::size_t sent = Sent().size();
  t.Seconds(60.0f);
  EXPECT_EQ(Sent().size(), sent);
  EXPECT_TRUE(client->stompConnected);
}

TEST_F(MessagingTest, ClientBeatsAtTheNegotiatedInterval) {
  // The server sends no beats and wants one at least every 1000 ms. The client offers 10000 ms and
  // the larger value wins, so it sends every 10 seconds and expects nothing back.
  Connect("0,1000");
  EXPECT_EQ(client->heartbeat(), (Heartbeat{10000, 0}));
  const std::size_t sent = Sent().size();
  t.Seconds(9.5f);
  EXPECT_EQ(Sent().size(), sent);
  t.Seconds(1.0f);
  ASSERT_EQ(Sent().size(), sent + 1);
  EXPECT_EQ(Sent().back(), "\n");
  // Sending a chat message counts as a beat: the next one waits a whole interval again.
  t.Seconds(5.0f);
  client->SendMessages(R"({"message":"hi","type":"TEXT"})");
  // The message went out about 15.5 s after connecting. Without the restart a beat would be due
  // near 20 s; with it the next is due near 25.5 s, so at 24.5 s only the message has been added,
  // and at 26 s the beat has too.
  t.Seconds(9.0f);
  EXPECT_EQ(Sent().size(), sent + 2);
  t.Seconds(1.5f);
  EXPECT_EQ(Sent().size(), sent + 3);
}

TEST_F(MessagingTest, SilentServerIsADeadLinkAfterTwiceItsInterval) {
  // The server offers a beat every 5000 ms and the client wants one every 10000 ms, so 10000 is
  // agreed and the link counts as dead after 20 s of silence.
  Connect("5000,0");
  EXPECT_EQ(client->heartbeat(), (Heartbeat{0, 10000}));
  // Beats keep it alive.
  for (int i = 0; i < 4; ++i) {
    t.Seconds(9.0f);
    Socket().PeerSendText("\n");
  }
  // The gaps of 9 s stayed under the limit. Counted from the last beat, 19 s is still alive and
  // the 1.5 s that follow pass 20 s.
  t.Seconds(19.0f);
  EXPECT_TRUE(client->stompConnected);
  EXPECT_NE(client->ws, nullptr);
  t.Seconds(1.5f);
  EXPECT_TRUE(t.log.Contains("STOMP heart-beat missed"));
  EXPECT_EQ(client->ws, nullptr);
  EXPECT_FALSE(client->stompConnected);
  // isConnecting has to be cleared together with the socket, so that the retry below can start a
  // new attempt.
  EXPECT_FALSE(client->isConnecting);
  t.Seconds(0.5f);
  EXPECT_TRUE(client->ErrorPromptPanel->activeSelf());
  // The retry starts a fresh attempt.
  client->OnRetryButton();
  t.Frames(3);
  EXPECT_EQ(hub.createdCount(), 2);
}

TEST_F(MessagingTest, DoLoginLoadsTheStartScene) {
  Connect();
  // An empty scene under this name gives DoLogin something to load.
  engine::SceneManager::Register("Login", [](engine::Scene&) {});
  client->DoLogin();
  t.Frames(1);
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "Login");
  // The client lives on across the scene change.
  EXPECT_EQ(StompWebSocketClient::Instance(), client);
  EXPECT_TRUE(client->stompConnected);
}

}  // namespace
}  // namespace messaging::testing
