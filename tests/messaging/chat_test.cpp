#include <filesystem>
#include <fstream>

#include "burmese/display.h"
#include "messaging/save_photo.h"
#include "platform/md5/md5.h"
#include "tests/messaging/messaging_fixture.h"

namespace messaging::testing {
namespace {

using platform::HttpMethod;

TEST_F(MessagingTest, HistoryIsAppendedInServerOrderAndLiveMessagesGoFirst) {
  historyAnswer = Page({ChatEntry("ADMIN", "newest from support"), ChatEntry("admin", "lower a"),
                        ChatEntry("42", "player's own", "TEXT", "2026-12-20T23:10:00Z")});
  Connect();
  auto entries = Children(client->TextContent);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0]->name, "AdminText");
  EXPECT_EQ(entries[1]->name, "UserText");  // a small "a" is not support
  EXPECT_EQ(entries[2]->name, "UserText");
  EXPECT_EQ(TextOf(entries[0]), "newest from support    ");
  EXPECT_EQ(TextOf(entries[0], "RealText"), "newest from support");
  EXPECT_EQ(TextOf(entries[0], "Time"), "Friday, 25 December 2026");
  EXPECT_EQ(TextOf(entries[2], "Time"), "Sunday, 20 December 2026");

  Socket().PeerSendText(MessageFrame(R"({"id":9,"message":"live reply","type":"TEXT"})"));
  t.Frames(1);
  client->CsText->SetText("\u1000\u1001\u1002");
  client->SendFromInput();
  entries = Children(client->TextContent);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0]->name, "UserText");
  EXPECT_EQ(TextOf(entries[0], "RealText"), burmese::Display("\u1000\u1001\u1002"));
  EXPECT_EQ(entries[1]->name, "AdminText");
  EXPECT_EQ(TextOf(entries[1], "RealText"), "live reply");
  EXPECT_EQ(client->CsText->text(), "");
  EXPECT_EQ(
      Sent().back(),
      std::string("SEND\ndestination:/app/chat\ncontent-type:application/json\n"
                  "content-length:37\n\n{\"message\":\"\u1000\u1001\u1002\",\"type\":\"TEXT\"}") +
          '\0');
  EXPECT_FLOAT_EQ(client->scrollRect->verticalNormalizedPosition(), 0.0f);
}

TEST_F(MessagingTest, SendingRefusesBlankTextsAndKeepsTextWhileDisconnected) {
  Open();
  t.Frames(2);  // open, CONNECTED not yet
  client->CsText->SetText("wait");
  client->SendFromInput();
  EXPECT_TRUE(t.log.Contains("STOMP not connected yet"));
  EXPECT_EQ(client->CsText->text(), "wait");
  Socket().PeerSendText(ConnectedFrame());
  t.Frames(1);
  const std::size_t sent = Sent().size();
  client->CsText->SetText("   ");
  client->SendFromInput();
  EXPECT_EQ(Sent().size(), sent);
  EXPECT_TRUE(Children(client->TextContent).empty());
}

TEST_F(MessagingTest, AddressTextShowsAPictureAndTheSecondDownloadIsServedFromTheCache) {
  const std::string address = "https://cdn.example.test/p.png";
  http.Script(HttpMethod::Get, "/p.png", {200, PngBytes(8, 6)});
  Connect();
  Socket().PeerSendText(MessageFrame(R"({"message":")" + address + R"(","type":"TEXT"})"));
  t.Frames(3);
  auto entries = Children(client->TextContent);
  ASSERT_EQ(entries.size(), 1u);
  engine::GameObject* picture = entries[0]->Find("ChatImage");
  ASSERT_TRUE(picture && picture->activeSelf());
  EXPECT_FALSE(entries[0]->Find("RealText")->activeSelf());
  ASSERT_TRUE(picture->GetComponent<engine::Image>()->sprite);
  EXPECT_EQ(picture->GetComponent<engine::Image>()->sprite->width, 8);
  EXPECT_EQ(RequestsTo("/p.png"), 1);
  const std::filesystem::path cached =
      std::filesystem::path(client->chatImageFolder) / (platform::Md5Hex(address) + ".png");
  EXPECT_TRUE(std::filesystem::exists(cached));

  Socket().PeerSendText(
      MessageFrame(R"({"message":")" + address + R"(","type":"IMAGE","createdAt":"12:30"})"));
  t.Frames(3);
  entries = Children(client->TextContent);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->name, "AdminImageItem");
  EXPECT_EQ(TextOf(entries[0], "Time"), "12:30");
  ASSERT_TRUE(entries[0]->GetComponent<engine::Image>()->sprite);
  EXPECT_EQ(RequestsTo("/p.png"), 1);
}

class PictureSendingTest : public MessagingTest {
 protected:
  std::string Picture(std::uintmax_t size) {
    const std::string path = t.dataFolder() + "/pick-" + std::to_string(size) + ".png";
    std::string bytes = PngBytes(2000, 1000);
    bytes.resize(size, '\0');  // a valid PNG followed by padding of the wanted length
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(PictureSendingTest, ThreeMegabytesExactlyIsTheLargestPictureSent) {
  http.Script(
      HttpMethod::Post, kUpload,
      {200,
       R"({"timestamp":"","errorCode":"","data":"https://cdn.example.test/up.png","message":"ok"})"});
  Connect();
  auto* photo = client->savePhoto.get();
  ASSERT_TRUE(photo);

  gallery.AnswerPick(Picture(kMaxChatPictureBytes + 1));
  photo->AskPermissionGal();
  t.Frames(3);
  EXPECT_TRUE(t.log.Contains("Selected image is larger than 3MB."));
  EXPECT_TRUE(photo->PromptPanel->activeSelf());
  EXPECT_EQ(RequestsTo(kUpload), 0);

  const std::string path = Picture(kMaxChatPictureBytes);
  gallery.AnswerPick(path);
  photo->AskPermissionGal();
  t.Frames(4);
  EXPECT_EQ(gallery.lastMime(), "image/*");
  ASSERT_EQ(RequestsTo(kUpload), 1);
  const platform::HttpRequest& upload = http.requests().back();
  ASSERT_EQ(upload.form.size(), 1u);
  EXPECT_EQ(upload.form[0].name, "file");
  EXPECT_EQ(upload.form[0].fileName, "photo.png");
  EXPECT_EQ(upload.form[0].contentType, "image/png");
  EXPECT_EQ(upload.form[0].data.size(), kMaxChatPictureBytes);
  EXPECT_EQ(upload.timeout, std::chrono::milliseconds(30000));
  EXPECT_EQ(photo->FinalPath, path);
  // The address goes out as a picture message; the local copy is shown scaled to 1024 px.
  EXPECT_TRUE(
      Sent().back().find(R"({"message":"https://cdn.example.test/up.png","type":"IMAGE"})") !=
      std::string::npos);
  auto entries = Children(client->TextContent);
  ASSERT_FALSE(entries.empty());
  auto* sprite = entries[0]->GetComponent<engine::Image>()->sprite.get();
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->width, 1024);
  EXPECT_EQ(sprite->height, 512);
}

TEST_F(PictureSendingTest, DeniedPermissionAndCancelSendNothing) {
  Connect();
  auto* photo = client->savePhoto.get();
  gallery.DenyNextPermission();
  photo->AskPermissionGal();
  t.Frames(2);
  EXPECT_EQ(gallery.pickCount(), 0);
  gallery.AnswerPick(std::nullopt);
  photo->AskPermissionGal();
  t.Frames(2);
  EXPECT_EQ(gallery.pickCount(), 1);
  EXPECT_EQ(RequestsTo(kUpload), 0);
}

TEST_F(PictureSendingTest, FailedUploadSendsNoMessage) {
  http.Script(HttpMethod::Post, kUpload, {500, "{}"});
  Connect();
  const std::size_t sent = Sent().size();
  gallery.AnswerPick(Picture(1000));
  client->savePhoto->AskPermissionGal();
  t.Frames(4);
  EXPECT_TRUE(t.log.Contains("Upload failed: "));
  EXPECT_TRUE(client->savePhoto->PromptPanel->activeSelf());
  EXPECT_EQ(Sent().size(), sent);
}

}  // namespace
}  // namespace messaging::testing
