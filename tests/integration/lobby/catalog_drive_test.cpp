// The catalog and the room screens as a player meets them: the real client, headless, driven
// through the automation driver against a sandbox on loopback that this test runs, so it can
// count the picture requests the client makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sandbox/admin.h"
#include "sandbox/log.h"
#include "sandbox/server.h"
#include "tests/integration/support/client_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The sandbox's tiles in list order: game code, picture extension, whether it has jackpot bars.
struct Tile {
  const char* code;
  const char* ext;
  bool jackpot;
};
constexpr Tile kSlots[] = {{"sb-golden-buffalo", "png", true}, {"sb-lucky-dragon", "jpg", false},
                           {"sb-temple-gems", "png", false},   {"sb-mega-lotus", "jpg", true},
                           {"sb-tiger-fortune", "png", false}, {"sb-jade-empire", "jpg", false}};
constexpr Tile kFish[] = {{"sb-ocean-king", "png", false},
                          {"sb-golden-shark", "jpg", true},
                          {"sb-fish-hunter", "png", false}};

class CatalogDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox::SetLogLevel(sandbox::LogLevel::Error);
    folder = integration::FreshTestFolder("casino-catalog-");
    sandbox::ServerOptions options;
    options.databasePath = (folder / "sandbox.db").string();
    options.pbkdf2Iterations = 1000;
    options.seed = 7;
    port = server.Start(options);
  }
  void TearDown() override {
    server.Stop();
    sandbox::SetLogLevel(sandbox::LogLevel::Info);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  integration::DriveRun Run(const std::string& name, const std::string& script) {
    fs::path file = folder / (name + ".drive");
    std::ofstream(file) << script;
    const std::string base = "127.0.0.1:" + std::to_string(port);
    std::string command = std::string(CASINO_BINARY) + " --headless --data-dir '" +
                          (folder / "data").string() + "' --cache-dir '" +
                          (folder / "cache").string() + "' --api http://" + base + "/ --ws ws://" +
                          base + "/api/v1/ws --game-ws ws://" + base +
                          " --agent-code SANDBOX --drive '" + file.string() + "'";
    integration::DriveRun run;
    static_cast<integration::CommandRun&>(run) = integration::RunCommand(command);
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("{")) continue;
      json reply = json::parse(line, nullptr, false);
      if (reply.is_object() && reply.contains("ok")) run.replies.push_back(reply);
    }
    return run;
  }

  std::string Picture(const Tile& tile) const {
    return "http://127.0.0.1:" + std::to_string(port) + "/images/games/" + tile.code + "." +
           tile.ext;
  }
  // Waits until every tile of both lists shows its own picture.
  std::string WaitForEveryPicture() const {
    std::string script;
    for (std::size_t i = 0; i < std::size(kSlots); ++i) {
      script += "wait_for //BuffaloContent/*[" + std::to_string(i + 3) + "] sprite \"" +
                Picture(kSlots[i]) + "\" 30\n";
    }
    for (std::size_t i = 0; i < std::size(kFish); ++i) {
      script += "wait_for //FishContent/*[" + std::to_string(i) + "] sprite \"" +
                Picture(kFish[i]) + "\" 30\n";
    }
    return script;
  }
  int PictureRequests() {
    sandbox::AdminResult counts = server.admin().Handle("picture-requests", json::object());
    EXPECT_TRUE(counts.ok());
    int total = 0;
    for (const auto& [path, count] : counts.data.items()) total += count.get<int>();
    return total;
  }
  static std::vector<std::string> Texts(const integration::DriveRun& run) {
    std::vector<std::string> out;
    for (const json& r : run.replies)
      if (r.contains("text") && r["text"].is_string()) out.push_back(r["text"]);
    return out;
  }
  static std::int64_t Digits(const std::string& text) {
    std::string digits;
    for (char c : text)
      if (c >= '0' && c <= '9') digits += c;
    return digits.empty() ? -1 : std::stoll(digits);
  }

  sandbox::Server server;
  std::uint16_t port = 0;
  fs::path folder;
};

TEST_F(CatalogDriveTest, TilesLoadOnceThenFromTheCacheAndSurviveAVisitToTheGate) {
  integration::DriveRun first = Run("first", R"(wait_for //LoginLoading disappears 60
tap //UserQuitLogin
wait_for //AgentInviteCodePanel appears 10
wait 0.5
tap //AgentInviteCodePanel//UserLoginWithoutAgentCode
wait_for //LoginPage disappears 60
)" + WaitForEveryPicture() + R"(find_all //BuffaloContent/*
text //BuffaloContent/*[3]//bigText
wait 2
text //BuffaloContent/*[3]//bigText
tap //BuffaloContent/*[4]
wait_for //RoomSelector appears 20
wait_for //ConnectingPanel disappears 30
scene
text //RoomTexts_0
tap //MainMenu
wait_for //BuffaloContent/*[8] appears 30
wait 0.2
find_all //BuffaloContent/*
text //BuffaloContent/*[3]//bigText
)" + WaitForEveryPicture() + R"(log info
)");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  // The same tiles in the same order after the gate, and the counter still climbing.
  std::vector<json> lists;
  for (const json& r : first.replies)
    if (r.contains("paths")) lists.push_back(r["paths"]);
  ASSERT_EQ(lists.size(), 2u) << first.output;
  EXPECT_EQ(lists[0], lists[1]);
  EXPECT_EQ(lists[0].size(), 9u);
  std::vector<std::string> texts = Texts(first);
  ASSERT_EQ(texts.size(), 4u) << first.output;
  EXPECT_GT(Digits(texts[1]), Digits(texts[0]));
  EXPECT_NE(texts[0].find(','), std::string::npos);  // thousands separators
  EXPECT_EQ(texts[2], " 1    (  4 / 4  )");
  EXPECT_GT(Digits(texts[3]), Digits(texts[1]));
  // The gate handed the chosen game over; the lists were fetched once for the whole run.
  json log;
  for (const json& r : first.replies)
    if (r.contains("lines")) log = r["lines"];
  int handedOver = 0, listFetches = 0;
  for (const json& line : log) {
    const std::string text = line.get<std::string>();
    handedOver += text.find("sb-lucky-dragon HOT_SLOT 1007 WEB PG") != std::string::npos;
    listFetches += text.find("Sending request to: ") != std::string::npos &&
                   text.find("operators/games?") != std::string::npos;
  }
  EXPECT_EQ(handedOver, 1);
  EXPECT_EQ(listFetches, 2);

  // Every picture is cached once, as PNG (the JPEG ones too), named by its address's MD5.
  const int downloaded = PictureRequests();
  EXPECT_EQ(downloaded, 9 + 3 * 3);
  int cached = 0;
  for (const auto& entry : fs::directory_iterator(folder / "data")) {
    if (entry.path().extension() != ".png") continue;
    ++cached;
    EXPECT_EQ(entry.path().stem().string().size(), 32u);
    std::ifstream in(entry.path(), std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG") << entry.path();
  }
  EXPECT_EQ(cached, 18);
  json index = json::parse(std::ifstream(folder / "data" / "imageCache.json"));
  EXPECT_EQ(index["urlCache"].size(), 18u);

  // A second start in the same data folder: every picture from the cache, none asked for.
  integration::DriveRun second = Run("second", R"(wait_for //LoginLoading disappears 60
tap //UserQuitLogin
wait_for //LoginPage disappears 60
)" + WaitForEveryPicture());
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(PictureRequests(), downloaded);
}

TEST_F(CatalogDriveTest, TheBuffaloButtonReachesTheRoomsASwipeMovesOneRoomAndASeatPlaysASpin) {
  integration::DriveRun run = Run("rooms", R"(wait_for //LoginLoading disappears 60
tap //UserQuitLogin
wait_for //AgentInviteCodePanel appears 10
wait 0.5
tap //AgentInviteCodePanel//UserLoginWithoutAgentCode
wait_for //LoginPage disappears 60
tap //BuffaloLoadSceneClicker
wait_for //Connectingpanel disappears 30
scene
drag 960 300 560 300
wait 0.6
get //containerToMove anchoredPosition
tap //roomOccupiedVisuals_1/*[contains(@name,'girls_')][0]
wait_for //BuffaloEverything appears 20
scene
wait_for //loadingScreen disappears 30
wait_for //reconnectPanel disappears 5
tap //SpinIcon
wait_for //StopSpinIcon disappears 240
text //topRemainingBalance
)");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> scenes;
  json position;
  for (const json& r : run.replies) {
    if (r.contains("scene")) scenes.push_back(r["scene"]);
    if (r.contains("value")) position = r["value"];
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"BuffaloChooseRoom", "Buffalo"}));
  EXPECT_EQ(position, json::array({-2000.0, 0.0}));
  // The spin was booked: the shown balance is the sandbox's, and the bet left it.
  sandbox::AdminResult users = server.admin().Handle("users", json::object());
  ASSERT_TRUE(users.ok());
  ASSERT_EQ(users.data.size(), 1u);
  const std::int64_t amount = users.data[0]["amount"].get<std::int64_t>();
  EXPECT_EQ(Digits(Texts(run).back()), amount);
  EXPECT_NE(amount, 100000) << run.output;
}

}  // namespace
