/*
 * Checks the pure string functions of the protocol without an engine or socket: building frames,
 * splitting messages at NUL, reading headers and bodies, and agreeing on heart-beats. Inputs and
 * expected values with a NUL use the s suffix, because a plain literal would be cut there.
 */
#include <gtest/gtest.h>

#include "messaging/stomp_protocol.h"

namespace messaging {
namespace {

using namespace std::string_literals;

TEST(StompProtocol, FramesAreBuiltByteForByte) {
  struct Case {
    std::string built, expected;
  } cases[] = {
      {ConnectFrame("api.example.test", "tok"),
       "CONNECT\naccept-version:1.2\nheart-beat:10000,10000\nhost:api.example.test\n"
       "Authorization:Bearer tok\n\n\0"s},
      {ChatSubscribeFrame(kChatTopic),
       "SUBSCRIBE\nid:sub-0\ndestination:/user/queue/messages\n\n\0"s},
      {NotificationSubscribeFrame(), "SUBSCRIBE\nid:sub-1\ndestination:/user/notifications\n\n\0"s},
      // Three Burmese letters are nine UTF-8 bytes.
      {SendFrame(kChatDestination, "\u1000\u1001\u1002"),
       "SEND\ndestination:/app/chat\ncontent-type:application/json\ncontent-length:9\n\n"
       "\u1000\u1001\u1002\0"s},
  };
  for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST(StompProtocol, MessagesSplitAtNulWithoutHeartbeats) {
  // The NUL at the end closes the second frame and does not start an empty third one.
  EXPECT_EQ(SplitFrames("A\n\nx\0B\n\ny\0"s), (std::vector<std::string>{"A\n\nx", "B\n\ny"}));
  EXPECT_TRUE(SplitFrames("\n").empty());
  // Pieces made only of line breaks are heart-beats and are dropped, even with NULs between them.
  EXPECT_TRUE(SplitFrames("\r\n\0\n\0"s).empty());
  // A beat glued to the next frame stays part of it.
  EXPECT_EQ(SplitFrames("\nMESSAGE\n\nx\0"s), (std::vector<std::string>{"\nMESSAGE\n\nx"}));
}

TEST(StompProtocol, MessageBodyNeedsAnEmptyLine) {
  // Blanks and line breaks around the body are trimmed. Without an empty line there is no body at
  // all, which differs from an empty one.
  EXPECT_EQ(MessageBody("MESSAGE\na:b\n\n  {\"x\":1}\n "), "{\"x\":1}");
  EXPECT_FALSE(MessageBody("MESSAGE\na:b\n{\"x\":1}"));
  EXPECT_EQ(FrameHeader("CONNECTED\nversion:1.2\nheart-beat:0,5000\n\n", "heart-beat"), "0,5000");
  EXPECT_FALSE(FrameHeader("CONNECTED\nversion:1.2\n\n", "heart-beat"));
}

TEST(StompProtocol, HeartbeatNegotiationFollowsStomp12) {
  struct Case {
    std::optional<std::string_view> server;
    // First the interval at which the client sends, then the one at which it expects the server's
    // beats, both in milliseconds.
    Heartbeat expected;
  } cases[] = {
      {std::nullopt, {0, 0}},
      {"0,0", {0, 0}},
      {"10000,0", {0, 10000}},  // the server beats; it wants none from us
      {"0,1000", {10000, 0}},   // it wants beats: at our slower offer
      {"30000,30000", {30000, 30000}},
      {"1000,1000", {10000, 10000}},
      {"x,1", {0, 0}},
      {"5000", {0, 0}},
  };
  for (const Case& c : cases) {
    // The server's header lists its own sending first, so the values are compared crosswise. A
    // zero on either side turns that direction off; otherwise the larger wins, as max(10000,
    // 30000) gives 30000. A missing or malformed header turns both off.
    EXPECT_EQ(NegotiateHeartbeat(10000, 10000, c.server), c.expected) << c.server.value_or("none");
  }
}

}  // namespace
}  // namespace messaging
