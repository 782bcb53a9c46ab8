// A provider game as a player reaches it: the real client, headless, against a sandbox this
// test runs. A lobby tile opens the gate, the launch loads the sandbox's game page into the real
// web engine (on an offscreen display of the client's own), a seat shows it, a script presses
// the page's buttons, and the page's Close ends the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/image/image_codec.h"
#include "sandbox/log.h"
#include "sandbox/server.h"
#include "tests/integration/support/client_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class WebViewDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox::SetLogLevel(sandbox::LogLevel::Error);
    folder = integration::FreshTestFolder("casino-webview-");
    sandbox::ServerOptions options;
    options.databasePath = (folder / "sandbox.db").string();
    options.pbkdf2Iterations = 1000;
    port = server.Start(options);
  }
  void TearDown() override {
    server.Stop();
    sandbox::SetLogLevel(sandbox::LogLevel::Info);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  std::string HelperLog() const {
    std::ifstream file(folder / "cache" / "webview.log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // The driver's replies, in order, of a run that must end well.
  std::vector<json> Run(const std::string& name, const std::string& script) {
    fs::path file = folder / (name + ".drive");
    std::ofstream(file) << script;
    const std::string base = "127.0.0.1:" + std::to_string(port);
    std::string command = std::string(CASINO_BINARY) + " --headless --data-dir '" +
                          (folder / "data").string() + "' --cache-dir '" +
                          (folder / "cache").string() + "' --shot-dir '" +
                          (folder / "shots").string() + "' --api http://" + base + "/ --ws ws://" +
                          base + "/api/v1/ws --game-ws ws://" + base +
                          " --agent-code SANDBOX --drive '" + file.string() + "'";
    integration::CommandRun run = integration::RunCommand(command);
    output = run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output << "\nthe web engine helper's own log:\n"
                               << HelperLog();
    std::vector<json> replies;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("{")) continue;
      json reply = json::parse(line, nullptr, false);
      if (reply.is_object() && reply.contains("ok")) replies.push_back(reply);
    }
    return replies;
  }

  // The reply to the request `index` lines after the script's first marked one.

  sandbox::Server server;
  std::uint16_t port = 0;
  fs::path folder;
  std::string output;
};

// Guest entry, then a tile of the lobby into the gate.
constexpr const char* kIntoTheGate = R"drive(wait_for //LoginLoading disappears 60
tap //UserQuitLogin
wait_for //AgentInviteCodePanel appears 10
wait 0.5
tap //AgentInviteCodePanel//UserLoginWithoutAgentCode
wait_for //LoginPage disappears 60
wait_for //BuffaloContent/%TILE% appears 30
tap //BuffaloContent/%TILE%
wait_for //RoomSelector appears 20
)drive";

// From the loaded page to its Close; the replies from `webview exists true` on are read below.
constexpr const char* kPlayAndClose = R"drive(webview exists true
webview loading false 60
webview title "%TITLE%" 60
webview
tap //roomOccupiedVisuals_0/*[0]
webview visible true 10
scene
screenshot view.png
webview_eval "document.getElementById('spin').click(); document.getElementById('spin').click(); Number(document.getElementById('spins').textContent)"
webview_eval "setTimeout(function(){document.getElementById('close').click();}, 0); true"
webview exists false 20
webview
scene
log "audio sources"
)drive";

std::string Script(const std::string& tile, const std::string& title) {
  std::string s = std::string(kIntoTheGate) + kPlayAndClose;
  for (auto [key, value] :
       {std::pair<std::string, std::string>{"%TILE%", tile}, {"%TITLE%", title}}) {
    for (size_t at; (at = s.find(key)) != std::string::npos;) s.replace(at, key.size(), value);
  }
  return s;
}

void CheckPlayAndClose(const std::vector<json>& replies, const std::string& address,
                       const fs::path& shot, const std::string& output) {
  // The replies of kPlayAndClose are the last fourteen.
  ASSERT_GE(replies.size(), 14u) << output;
  const std::vector<json> r(replies.end() - 14, replies.end());
  for (const json& reply : r)
    ASSERT_TRUE(reply["ok"].get<bool>()) << reply.dump() << "\n" << output;
  const json& loaded = r[3];
  EXPECT_TRUE(loaded["exists"].get<bool>());
  EXPECT_FALSE(loaded["visible"].get<bool>()) << "hidden until a seat is pressed";
  EXPECT_TRUE(loaded["address"].get<std::string>().starts_with(address)) << loaded.dump();
  EXPECT_EQ(loaded["address"].get<std::string>().find('?'), std::string::npos)
      << "no session in a reply";

  EXPECT_EQ(r[6]["orientation"], "AutoRotation");
  EXPECT_EQ(r[8]["result"], 2) << "two spins pressed inside the page";
  const json& gone = r[11];
  EXPECT_FALSE(gone["exists"].get<bool>());
  EXPECT_FALSE(gone["visible"].get<bool>());
  EXPECT_EQ(r[12]["scene"], "gate");
  EXPECT_EQ(r[12]["orientation"], "LandscapeLeft");
  // Every source the showing muted is unmuted by the close.
  ASSERT_EQ(r[13]["count"], 2) << r[13].dump();
  const std::string muted = r[13]["lines"][0], restored = r[13]["lines"][1];
  ASSERT_TRUE(muted.starts_with("info: Muted ")) << muted;
  EXPECT_EQ(restored, "info: Restored " + muted.substr(12)) << muted << " / " << restored;

  // The screenshot shows the page where the view stands, over the gate: the inside of its grey
  // Close button, left of its caption.
  std::ifstream in(shot, std::ios::binary);
  std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  platform::ImageResult image = platform::DecodeImage(png);
  ASSERT_TRUE(image) << image.error;
  ASSERT_EQ(image.image->width, 1920);
  const std::uint8_t* p =
      &image.image->rgba[(static_cast<size_t>(713) * image.image->width + 875) * 4];
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], 0x44, 12) << "channel " << c;
}

TEST_F(WebViewDriveTest, ATileOpensTheProvidersPageWhichClosesItself) {
  auto replies = Run("page", Script("JackpotSlotItem[0]", "sb-golden-buffalo"));
  CheckPlayAndClose(
      replies, "http://127.0.0.1:" + std::to_string(port) + "/provider/games/sb-golden-buffalo",
      folder / "shots" / "view.png", output);
  EXPECT_NE(output.find("WebView finished loading: http://127.0.0.1:" + std::to_string(port) +
                        "/provider/games/sb-golden-buffalo (status 200)"),
            std::string::npos);
  EXPECT_EQ(output.find("session="), std::string::npos)
      << "the provider session never reaches the output";
  // The first launch's cost as the client measured it (Xvfb start, then helper start to the
  // first page finished), for the record.
  for (const char* fragment :
       {"web view display", "web view helper ready", "web view first page finished"}) {
    const size_t at = output.find(fragment);
    ASSERT_NE(at, std::string::npos) << fragment;
    std::printf("%s\n", output.substr(at, output.find('\n', at) - at).c_str());
  }
}

// Product code 1007: the launch answers the page itself, which loads from the page file.
TEST_F(WebViewDriveTest, APageGameLoadsFromThePageFileAndClosesItself) {
  auto replies = Run("pg", Script("SlotItem[0]", "PG sb-lucky-dragon"));
  const fs::path file = folder / "cache" / "pgsoft_launch.html";
  CheckPlayAndClose(replies, "file://" + fs::absolute(file).string(), folder / "shots" / "view.png",
                    output);
  EXPECT_TRUE(fs::exists(file));
}

}  // namespace
