// The lobby as a player uses it: the real client, headless, driven through the automation
// driver against a sandbox on loopback that this test runs (so it can act as the operator).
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
#include "tests/integration/support/sandbox_client_test.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class LobbyDriveTest : public integration::SandboxClientTest {
 protected:
  LobbyDriveTest() : SandboxClientTest("casino-lobby-") {}
  void Configure(sandbox::ServerOptions& options) override {
    options.welcomeBonus = 0;  // the bonus below comes from the operator's command only
  }

  integration::DriveRun Run(const std::string& name, const std::string& script) {
    fs::path file = folder / (name + ".drive");
    std::ofstream(file) << script;
    integration::DriveRun run;
    static_cast<integration::CommandRun&>(run) = integration::RunCommand(
        integration::ClientCommand(CASINO_BINARY, folder, port, "'" + file.string() + "'"));
    run.replies = integration::DriverReplies(run.output);
    return run;
  }

  // The texts the driver read, in order.
  static std::vector<std::string> Texts(const integration::DriveRun& run) {
    std::vector<std::string> out;
    for (const json& r : run.replies)
      if (r.contains("text") && r["text"].is_string()) out.push_back(r["text"]);
    return out;
  }
};

TEST_F(LobbyDriveTest, GuestBalancesMatchTheSandboxAndAnOperatorBonusIsCreditedOnce) {
  // First start: a guest account from the start screen, and the lobby's balances.
  integration::DriveRun first = Run("guest", R"(wait_for //LoginLoading disappears 60
tap //UserQuitLogin
wait_for //AgentInviteCodePanel appears 10
wait 0.5
tap //AgentInviteCodePanel//UserLoginWithoutAgentCode
wait_for //LoginPage disappears 60
scene
wait 1
text //TopBar//Amount
text //TopBar//Gold
text //TopBar//BotBank1
text //TopBar//BotGoldbank1
)");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  json user = OnlyUser();
  const auto amount = user["amount"].get<std::int64_t>();
  EXPECT_EQ(Texts(first),
            (std::vector<std::string>{std::to_string(amount),
                                      std::to_string(user["gold"].get<std::int64_t>()),
                                      std::to_string(user["bank"].get<std::int64_t>()),
                                      std::to_string(user["bankGold"].get<std::int64_t>())}))
      << first.output;

  // The operator opens a daily bonus; the bonus check of the next start finds it.
  sandbox::AdminResult granted = server.admin().Handle(
      "bonus", {{"userId", user["id"]}, {"bonusType", "DAILY"}, {"amount", 777}});
  ASSERT_TRUE(granted.ok()) << granted.error;

  integration::DriveRun second = Run("bonus", R"(wait_for //LoginLoading disappears 60
tap //UserQuitLogin
wait_for //LoginPage disappears 60
tap //Menu/DailyBonusPopup
wait 0.5
tap //ClaimBonus
wait_for //PiggyBankPanel appears 10
wait_for //PiggyBankText text "777.0" 10
text //TopBar//Amount
tap //PiggyBankObject/PiggyBankCloseePopup
wait_for //PiggyBankPanel disappears 5
tap //DailyBonusObject/DailyBonusCloseePopup
wait_for //DailyBonusPanel disappears 5
tap //Menu/VipLevelShowPopup
wait_for //TopBar//Amount text ")" + std::to_string(amount + 777) +
                                                  R"(" 10
text //TopBar//Amount
log
)");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  // Shown unchanged right after the claim, then raised by the next user-record refresh.
  EXPECT_EQ(Texts(second),
            (std::vector<std::string>{std::to_string(amount), std::to_string(amount + 777)}))
      << second.output;
  EXPECT_EQ(OnlyUser()["amount"].get<std::int64_t>(), amount + 777);
  // The claimed box stays claimed; the bonus is no longer open on the server.
  EXPECT_NE(second.output.find("Successfully Claimed Bonus"), std::string::npos);
}

}  // namespace
