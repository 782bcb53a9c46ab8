// The start screen as a player uses it: the real client, headless, against its own sandbox on
// loopback, driven through the automation driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/integration/support/client_process.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

integration::CommandRun RunClient(const fs::path& dataDir, const fs::path& script) {
  return integration::RunCommand(std::string(CASINO_BINARY) + " --headless --data-dir '" +
                                 dataDir.string() + "' --drive '" + script.string() + "'");
}

class LoginDriveTest : public ::testing::Test {
 protected:
  void SetUp() override { folder = integration::FreshTestFolder("casino-login-"); }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  fs::path folder;
};

TEST_F(LoginDriveTest, BackKeyThenRegisterLogOutAndLogInAgainLandInTheLobby) {
  const std::string name = "it" + std::to_string(getpid() % 100000);
  const std::string password = "Pw-" + std::to_string(getpid()) + "-x";
  fs::path script = folder / "login.drive";
  std::ofstream(script) << R"(wait_for //LoginLoading disappears 60
scene
tap //AccountLoginPopup
wait 0.5
key back
wait_for //LoginPanel disappears 5
key back
wait_for //QuitPanel appears 5
wait 0.5
tap //QuitObject/Cancel
wait_for //QuitPanel disappears 5
tap //ShowRegisterPoUp
wait 0.5
type //RegUser_Name ")" << name
                        << R"("
type //RegPassword ")" << password
                        << R"("
type //RegConfrirmPassword ")"
                        << password << R"("
tap //UserRegister
wait_for //RegPanel appears 60
tap //RegPanel//UserLoginWithoutAgentCode
wait_for //ShowRegisterPoUp disappears 60
scene
wait_for //LoginPage disappears 60
wait_for //Logout appears 60
tap //Logout
wait_for //LoginLoading disappears 60
scene
tap //AccountLoginPopup
wait 0.5
type //LoginObject/User_Name ")"
                        << name << R"("
type //LoginObject/Password ")"
                        << password << R"("
toggle //LoginObject/RememberMeToggle on
tap //UserLogin
wait_for //ShowRegisterPoUp disappears 60
scene
log
)";

  integration::CommandRun run = RunClient(folder / "data", script);
  ASSERT_EQ(run.exitCode, 0) << run.output;

  // The scene replies, in order: the start screen, the lobby, back at the start, the lobby.
  std::vector<std::string> scenes;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    if (auto at = line.find(R"("scene":")");
        at != std::string::npos && line.find("\"ok\":true") != std::string::npos) {
      at += 9;
      scenes.push_back(line.substr(at, line.find('"', at) - at));
    }
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"Login", "MainMenu1", "Login", "MainMenu1"}))
      << run.output;

  // The start screen read the operator's contacts on the very first start, before any login.
  const auto contactsSaved = run.output.find("Telegram saved");
  EXPECT_NE(contactsSaved, std::string::npos) << run.output;
  EXPECT_LT(contactsSaved, run.output.find("Sending POST request to: ")) << run.output;

  // Neither the log nor anything else the client printed carries the password.
  EXPECT_EQ(run.output.find(password), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Sending POST request to: "), std::string::npos) << run.output;

  // The remembered name is a setting; the password and the token are not.
  fs::path settings = folder / "data" / "settings.json";
  ASSERT_TRUE(fs::exists(settings)) << run.output;
  std::string stored = ReadFile(settings);
  EXPECT_NE(stored.find(name), std::string::npos) << stored;
  EXPECT_EQ(stored.find(password), std::string::npos) << stored;
  EXPECT_EQ(stored.find("LongLiveTokens"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("\"Password\""), std::string::npos) << stored;
  EXPECT_EQ(stored.find("token"), std::string::npos) << stored;
}

}  // namespace
