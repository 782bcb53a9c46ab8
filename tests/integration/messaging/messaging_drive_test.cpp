// Support chat, pictures, notifications and the heart-beat watch as a player meets them: the
// real client, headless, driven through the automation driver against a sandbox on loopback.
// This test plays the support staff and the operator through the sandbox's admin while the
// client runs, so it waits for the client's effects on the server, in wall-clock time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/image/image_codec.h"
#include "sandbox/admin.h"
#include "sandbox/log.h"
#include "sandbox/server.h"
#include "tests/integration/support/client_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Typed by the driver through the keyboard path and expected byte for byte at the server.
const std::string kBurmese = "\u1019\u1004\u103A\u1039\u1002\u101C\u102C\u1015\u102B";

constexpr const char* kEnter = R"(wait_for //LoginLoading disappears 60
tap //UserQuitLogin
wait_for //LoginPage disappears 60
)";

class MessagingDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox::SetLogLevel(sandbox::LogLevel::Error);
    folder = integration::FreshTestFolder("casino-messaging-");
  }
  void TearDown() override {
    server.Stop();
    sandbox::SetLogLevel(sandbox::LogLevel::Info);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  void StartServer(int heartbeatMs = 10000) {
    sandbox::ServerOptions options;
    options.databasePath = (folder / "sandbox.db").string();
    options.pbkdf2Iterations = 1000;
    options.welcomeBonus = 0;
    options.stompHeartbeatSendMs = heartbeatMs;
    options.stompHeartbeatReceiveMs = heartbeatMs == 10000 ? 0 : heartbeatMs;
    port = server.Start(options);
  }

  // Starts the client on a script; the future holds its output and exit code.
  std::future<integration::CommandRun> Start(const std::string& name, const std::string& script) {
    fs::path file = folder / (name + ".drive");
    std::ofstream(file) << script;
    const std::string base = "127.0.0.1:" + std::to_string(port);
    std::string command = std::string(CASINO_BINARY) + " --headless --data-dir '" +
                          (folder / "data").string() + "' --cache-dir '" +
                          (folder / "cache").string() + "' --api http://" + base + "/ --ws ws://" +
                          base + "/api/v1/ws --game-ws ws://" + base +
                          " --agent-code SANDBOX --drive '" + file.string() + "'";
    return std::async(std::launch::async, [command] { return integration::RunCommand(command); });
  }

  json Admin(const std::string& action, json body = json::object()) {
    if (userId) body["userId"] = *userId;
    sandbox::AdminResult r = server.admin().Handle(action, body);
    EXPECT_TRUE(r.ok()) << action << ": " << r.error;
    return r.data;
  }
  // Polls the sandbox until `met` holds or `seconds` of wall time passed.
  static bool Eventually(const std::function<bool()>& met, double seconds = 60) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
      if (met()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return met();
  }
  json ChatHistory() { return Admin("chat-history"); }

  // First start: a guest account, then the client quits.
  void MakePlayer() {
    auto run = Start("enter", R"(wait_for //LoginLoading disappears 60
tap //UserQuitLogin
wait_for //AgentInviteCodePanel appears 10
wait 0.5
tap //AgentInviteCodePanel//UserLoginWithoutAgentCode
wait_for //LoginPage disappears 60
)");
    integration::CommandRun done = run.get();
    ASSERT_EQ(done.exitCode, 0) << done.output;
    sandbox::AdminResult users = server.admin().Handle("users", json::object());
    ASSERT_EQ(users.data.size(), 1u) << done.output;
    const auto& id = users.data[0]["id"];
    userId = id.is_string() ? std::stoll(id.get<std::string>()) : id.get<std::int64_t>();
  }

  sandbox::Server server;
  std::uint16_t port = 0;
  fs::path folder;
  std::optional<std::int64_t> userId;
};

TEST_F(MessagingDriveTest, ChatPicturesAndANotificationPlayEndToEnd) {
  StartServer();
  MakePlayer();
  // Support wrote while the player was away: it waits in the history.
  Admin("chat", {{"message", "Welcome back"}});

  const std::string picture = (folder / "picked.png").string();
  {
    platform::Image image{64, 48, std::vector<std::uint8_t>(64 * 48 * 4, 180)};
    auto png = platform::EncodePng(image);
    std::ofstream(picture, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.png->data()),
               static_cast<std::streamsize>(png.png->size()));
  }
  auto run = Start("chat", std::string(kEnter) + R"(tap //Menu/ServiceSettinngShowPopup
wait_for "//TextContent/AdminText/RealText[@text='Welcome back']" appears 60
wait_for //ServiceSettingObject/LoadingScreen disappears 30
type //CsText ")" + kBurmese + R"("
tap //ChatPanel/SendFromInput
wait_for "//TextContent/AdminText/RealText[@text='Support here']" appears 90
pick_file )" + picture + R"(
tap //ChatPanel/AskPermissionGal
wait_for //TextContent/UserImageItem appears 60
tap //ServiceSettingObject/CloseServicePopup
wait_for //ServiceSettingPanel disappears 5
tap //Menu/ImmediatehowPopup
wait_for //notificationParent/UnReadNotifications appears 90
wait 0.5
tap //notificationParent/UnReadNotifications[0]/Read
wait_for "//ReadDetailObject/ContentText[@text='Your deposit is in']" appears 10
wait_for //notificationParent/ReadNotifications appears 60
log error
)");

  // The typed Burmese text reaches the store intact; support answers it live.
  if (!Eventually([&] {
        for (const json& m : ChatHistory())
          if (m["message"] == kBurmese) return true;
        return false;
      })) {
    FAIL() << ChatHistory().dump() << "\n" << run.get().output;
  }
  json reply = Admin("chat", {{"message", "Support here"}});
  EXPECT_EQ(reply["delivered"], 1) << reply.dump();

  // The picked picture is uploaded and sent as a picture message with its address.
  std::string address;
  ASSERT_TRUE(Eventually([&] {
    for (const json& m : ChatHistory())
      if (m["type"] == "IMAGE") address = m["message"];
    return !address.empty();
  }));
  EXPECT_NE(address.find("/api/v1/files/chat/"), std::string::npos) << address;

  // A notification pushed live appears on top; tapping it marks it read at the sandbox.
  json note = Admin(
      "notify",
      {{"title", "Deposit"}, {"content", "Your deposit is in"}, {"notificationType", "Deposit"}});
  EXPECT_EQ(note["delivered"], 1) << note.dump();
  const std::int64_t noteId = note["id"].get<std::int64_t>();

  integration::CommandRun done = run.get();
  ASSERT_EQ(done.exitCode, 0) << done.output;
  EXPECT_EQ(Admin("notification", {{"id", noteId}})["read"], true);
  EXPECT_EQ(done.output.find("STOMP heart-beat missed"), std::string::npos);
}

TEST_F(MessagingDriveTest, HeartbeatsKeepTheLinkUpAndASilentServerIsDetectedDead) {
  StartServer(1000);
  MakePlayer();
  auto run = Start("beats", std::string(kEnter) + R"(tap //Menu/ServiceSettinngShowPopup
wait_for "//TextContent/AdminText/RealText[@text='still up']" appears 120
wait_for //ErrorPromptPanel appears 120
log heart-beat
)");
  auto beats = [&] { return Admin("stomp-heartbeats", {{"paused", false}}); };
  // Both sides agree on 10 s (the client offers 10 s, the server asks for 1 s): after two of
  // the server's beats and one of the client's the link has been up for at least 10 s.
  ASSERT_TRUE(Eventually(
      [&] {
        json counts = beats();
        return counts["sent"].get<int>() >= 2 && counts["received"].get<int>() >= 1;
      },
      90))
      << beats().dump();
  json still = Admin("chat", {{"message", "still up"}});
  EXPECT_EQ(still["delivered"], 1) << still.dump();

  // The broker falls silent; the client gives up on it after twice the agreed 10 s.
  Admin("stomp-heartbeats", {{"paused", true}});
  const auto paused = Clock::now();
  integration::CommandRun done = run.get();
  const double detected = std::chrono::duration<double>(Clock::now() - paused).count();
  ASSERT_EQ(done.exitCode, 0) << done.output;
  EXPECT_NE(done.output.find("STOMP heart-beat: sending every 10000 ms, expecting every 10000 ms"),
            std::string::npos)
      << done.output;
  EXPECT_NE(done.output.find("STOMP heart-beat missed"), std::string::npos) << done.output;
  EXPECT_GE(detected, 15.0);
  EXPECT_LE(detected, 30.0);
}

}  // namespace
