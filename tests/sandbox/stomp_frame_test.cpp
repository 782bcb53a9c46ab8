#include "sandbox/stomp_frame.h"

#include <gtest/gtest.h>

namespace sandbox::stomp {
namespace {

using namespace std::string_literals;

TEST(StompFrameReader, SplitsFramesAcrossAndWithinMessagesAndSkipsHeartbeats) {
  FrameReader reader;
  reader.Append("\nSUBSCRIBE\nid:sub-0\ndestination:/user/queue/messages\n\n\0SEND\ndesti"s);
  auto first = reader.Next();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->command, "SUBSCRIBE");
  EXPECT_EQ(first->Header("destination"), "/user/queue/messages");
  EXPECT_TRUE(reader.TakeHeartbeatSeen());
  EXPECT_FALSE(reader.Next());  // the SEND is not complete yet
  reader.Append("nation:/app/chat\ncontent-length:5\n\na\0b\nc\0"s);
  auto second = reader.Next();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->command, "SEND");
  EXPECT_EQ(second->body, "a\0b\nc"s);  // content-length lets a NUL into the body
  EXPECT_FALSE(reader.Next());
  EXPECT_FALSE(reader.Failed());
}

TEST(StompFrameReader, UnescapesHeadersExceptOnConnectAndKeepsTheFirstRepeat) {
  FrameReader reader;
  reader.Append("SEND\ndestination:/a\\cb\\\\c\\n\ndestination:/second\n\nx\0"s
                "CONNECT\nlogin:a\\cb\nhost:h\r\n\r\n\0"s);
  auto send = reader.Next();
  ASSERT_TRUE(send);
  EXPECT_EQ(send->Header("destination"), "/a:b\\c\n");
  auto connect = reader.Next();
  ASSERT_TRUE(connect);
  EXPECT_EQ(connect->Header("login"), "a\\cb");
  EXPECT_EQ(connect->Header("host"), "h");
}

TEST(StompFrameReader, FaultsStopTheReader) {
  const std::string cases[] = {
      "SEND\ndestination:\\x\n\n\0"s,         // unknown escape
      "SEND\nno-colon\n\n\0"s,                // header without a colon
      "SEND\ncontent-length:abc\n\n\0"s,      // length not a number
      "SEND\ncontent-length:1\n\nabc\0"s,     // body longer than announced
      "SEND\ndestination:/x\0"s,              // NUL before the blank line
      "SEND\ncontent-length:999999999\n\n"s,  // announced beyond the frame limit
  };
  for (const std::string& bytes : cases) {
    FrameReader reader(1024);
    reader.Append(bytes);
    EXPECT_FALSE(reader.Next()) << bytes;
    EXPECT_TRUE(reader.Failed()) << bytes;
  }
  FrameReader endless(16);
  endless.Append(std::string(64, 'A'));
  EXPECT_FALSE(endless.Next());
  EXPECT_TRUE(endless.Failed());
}

TEST(StompFrame, SerializeRoundTripsThroughTheReader) {
  Frame frame{"MESSAGE", {{"destination", "/user/queue/messages"}, {"k", "a:b\nc"}}, "{\"x\":1}"};
  FrameReader reader;
  reader.Append(Serialize(frame));
  auto back = reader.Next();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->headers, frame.headers);
  EXPECT_EQ(back->body, frame.body);
}

}  // namespace
}  // namespace sandbox::stomp
