/*
 * Checks the notification list from loading through live arrivals to tapping an entry. Tests set
 * the list answer before Connect, whose first load fills notificationParent, and then read the
 * entries as children of that object. Whether an entry was read shows in its object name, and
 * whether the list was reloaded shows in the number of requests to kNotifications.
 */
#include "burmese/display.h"
#include "messaging/noti_clicker.h"
#include "messaging/read_detail_close.h"
#include "tests/messaging/messaging_fixture.h"

namespace messaging::testing {
namespace {

using platform::HttpMethod;

constexpr const char* kNews = "\u1000\u101B\u102C";  // a Burmese heading

TEST_F(MessagingTest, ListShowsReadAndUnreadEntriesWithTheirTypeAndDate) {
  notificationAnswer = Page({NotiEntry(1, kNews, false), NotiEntry(2, "Deposit", true)});
  Connect();
  auto entries = Children(client->notificationParent);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->name, "UnReadNotifications");
  EXPECT_EQ(entries[1]->name, "ReadNotifications");
  // The heading is compared in converted form, as the views do not show Burmese text the way the
  // server sends it.
  EXPECT_EQ(TextOf(entries[0], "NotiType"), burmese::Display(kNews));
  EXPECT_EQ(TextOf(entries[1], "Date"), "24/12/2026");
}

TEST_F(MessagingTest, ReloadDestroysALiveEntryThatArrivedWhileLoading) {
  Connect();
  // A reload is under way (slow answer) when a live notification arrives.
  http.Script(HttpMethod::Get, kNotifications, {200, Page({NotiEntry(3, "Server", true)}), 5});
  // Starting the routine by hand puts a second load in flight; its delayed answer leaves room for
  // the live message to arrive first.
  client->StartRoutine(client->UserNotification());
  Socket().PeerSendText(MessageFrame(
      R"({"id":77,"title":"hello","notificationType":"Live","updatedAt":"2026-12-25T01:00:00Z","content":"x","read":true})"));
  t.Frames(1);
  auto entries = Children(client->notificationParent);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]->name, "UnReadNotifications");  // live ones are always unread
  EXPECT_TRUE(t.log.Contains("New Notification: hello"));
  // Eight frames are enough for the delayed answer. The fill replaces what is there, so the live
  // entry goes and only the entry from the server remains.
  t.Frames(8);
  entries = Children(client->notificationParent);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(TextOf(entries[0], "NotiType"), "Server");
}

TEST_F(MessagingTest, TappingUnreadMarksItReadAndReloadsTappingReadSendsNothing) {
  notificationAnswer =
      Page({NotiEntry(42, "A", false, "the whole text"), NotiEntry(7, "B", true, "old")});
  http.Script(HttpMethod::Post, "/api/v1/user/notifications/42/read", {200, "{}"});
  Connect();
  // The detail listens while the message pop-up is shown.
  auto entries = Children(client->notificationParent);
  ASSERT_EQ(entries.size(), 2u);

  // Connecting has already made requests, so the tap on a read entry is measured against this
  // count.
  const std::size_t before = http.requests().size();
  entries[1]->Find("Read")->GetComponent<engine::Button>()->Press();
  t.Seconds(0.5f);
  EXPECT_EQ(http.requests().size(), before);
  engine::GameObject* detail = Find("//ReadDetailObject");
  ASSERT_TRUE(detail);
  EXPECT_EQ(TextOf(detail, "ContentText"), burmese::Display("old"));
  EXPECT_TRUE(detail->parent()->activeSelf());

  // The pointers taken earlier still hold: the tap on the read entry sent nothing, so no reload
  // has replaced the entries.
  entries[0]->Find("Read")->GetComponent<engine::Button>()->Press();
  t.Seconds(0.5f);
  EXPECT_EQ(TextOf(detail, "ContentText"), burmese::Display("the whole text"));
  ASSERT_EQ(RequestsTo("/api/v1/user/notifications/42/read"), 1);
  const platform::HttpRequest* post = nullptr;
  // Keeps the last POST, to check that marking as read sends no body.
  for (const auto& r : http.requests())
    if (r.method == HttpMethod::Post) post = &r;
  ASSERT_TRUE(post);
  EXPECT_TRUE(post->body.empty());
  EXPECT_TRUE(t.log.Contains("successfully read message"));
  // One load came from connecting, the other from the reload after the successful mark.
  EXPECT_EQ(RequestsTo(kNotifications), 2);
}

TEST_F(MessagingTest, FailedMarkReadKeepsTheEntryUnread) {
  notificationAnswer = Page({NotiEntry(5, "A", false)});
  http.Script(HttpMethod::Post, "/api/v1/user/notifications/5/read", {503, ""});
  Connect();
  Children(client->notificationParent)[0]->Find("Read")->GetComponent<engine::Button>()->Press();
  t.Seconds(0.5f);
  EXPECT_TRUE(t.log.Contains("ReadNoti failed: "));
  // Still only the first load: a refused mark does not reload the list, so the entry keeps its
  // unread form.
  EXPECT_EQ(RequestsTo(kNotifications), 1);
  EXPECT_EQ(Children(client->notificationParent)[0]->name, "UnReadNotifications");
}

TEST_F(MessagingTest, UnparsableDateStopsTheFillAtThatEntry) {
  auto bad = NotiEntry(2, "bad", false);
  // Entries are filled in order, so this date ends the work at the second of three and the third
  // is not created.
  bad["updatedAt"] = "yesterday";
  notificationAnswer = Page({NotiEntry(1, "ok", false), bad, NotiEntry(3, "never", false)});
  Connect();
  EXPECT_EQ(Children(client->notificationParent).size(), 2u);  // the bad one was made, not filled
  EXPECT_TRUE(t.log.Contains("Failed to parse response: "));
  // The loading screen must also go away when the fill breaks off, or it would stay over the list.
  EXPECT_FALSE(client->LoadingScreen->activeSelf());
}

}  // namespace
}  // namespace messaging::testing
