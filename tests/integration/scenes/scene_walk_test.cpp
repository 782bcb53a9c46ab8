// Every way between the screens a player has today, walked in the real client (headless,
// against its own sandbox): each button lands on a scene that can be loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/integration/support/client_process.h"

namespace {

namespace fs = std::filesystem;

// The scene names of the replies to the script's scene questions (id "where"), in order.
std::vector<std::string> SceneReplies(const std::string& output) {
  std::vector<std::string> scenes;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(R"({"id":"where","ok":true)") == std::string::npos) continue;
    if (auto at = line.find(R"("scene":")"); at != std::string::npos) {
      at += 9;
      scenes.push_back(line.substr(at, line.find('"', at) - at));
    }
  }
  return scenes;
}

TEST(SceneWalkTest, EveryTransitionLandsOnARegisteredScene) {
  const fs::path folder = integration::FreshTestFolder("casino-scenes-");
  const fs::path script = folder / "walk.drive";
  // Every step is a player's tap: the lobby's game buttons, a catalog tile, the settings' route
  // check, each screen's way back, and logging out.
  std::ofstream(script) << R"(wait_for //LoginLoading disappears 60
{"id": "where", "cmd": "scene"}
tap //UserQuitLogin
wait_for //AgentInviteCodePanel appears 10
wait 0.5
tap //AgentInviteCodePanel//UserLoginWithoutAgentCode
wait_for //MainMenuScreen appears 60
wait_for //LoginPage disappears 60
{"id": "where", "cmd": "scene"}
tap //BuffaloLoadSceneClicker
wait_for //Connectingpanel disappears 30
{"id": "where", "cmd": "scene"}
tap //BuffaloChooseRoom/Buffalo
wait_for //BuffaloEverything appears 10
wait_for //loadingScreen disappears 30
{"id": "where", "cmd": "scene"}
tap //TopBar/MainMenu
wait_for //MainMenuScreen appears 60
wait_for //LoginPage disappears 60
{"id": "where", "cmd": "scene"}
tap //WhiteBuffaloLoadSceneClicker
wait_for //Connectingpanel disappears 30
{"id": "where", "cmd": "scene"}
tap //MainMenu
wait_for //MainMenuScreen appears 60
wait_for //LoginPage disappears 60
{"id": "where", "cmd": "scene"}
wait_for //BuffaloContent/JackpotSlotItem[0] appears 30
tap //BuffaloContent/JackpotSlotItem[0]
wait_for //RoomSelector appears 10
wait_for //ConnectingPanel disappears 60
{"id": "where", "cmd": "scene"}
tap //MainMenu
wait_for //MainMenuScreen appears 60
{"id": "where", "cmd": "scene"}
tap //SlotCabinet
wait_for //SlotMachineController appears 20
wait_for //loadingScreen disappears 30
{"id": "where", "cmd": "scene"}
tap //MainMenu
wait_for //MainMenuScreen appears 60
{"id": "where", "cmd": "scene"}
tap //UserSettingShowPopup
wait 0.5
tap //RouteCheck
wait_for //RouteCheckScreen appears 10
{"id": "where", "cmd": "scene"}
tap //MainMenu
wait_for //MainMenuScreen appears 60
{"id": "where", "cmd": "scene"}
wait_for //Logout appears 60
tap //Logout
wait_for //LoginLoading disappears 60
{"id": "where", "cmd": "scene"}
)";
  integration::CommandRun run =
      integration::RunCommand(std::string(CASINO_BINARY) + " --headless --data-dir '" +
                              (folder / "data").string() + "' --drive '" + script.string() + "'");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(SceneReplies(run.output),
            (std::vector<std::string>{"Login", "MainMenu1", "BuffaloChooseRoom", "Buffalo",
                                      "MainMenu", "WhiteBuffaloChooseRoom", "MainMenu1", "gate",
                                      "MainMenu", "SlotCabinet", "MainMenu", "RouteCheck",
                                      "MainMenu1", "Login"}))
      << run.output;
  EXPECT_EQ(run.output.find("cannot be loaded"), std::string::npos) << run.output;
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace
