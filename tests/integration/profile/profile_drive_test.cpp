// The profile as a player uses it: the real client, headless, driven through the automation
// driver against a sandbox on loopback that this test runs. A guest binds the account, logs out
// and back in with the new name; the name is set once; the lobby's captions read as the label
// set's texts after the display conversion, and in English after the language switch.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "burmese/display.h"
#include "burmese/label_sets.h"
#include "sandbox/admin.h"
#include "sandbox/log.h"
#include "sandbox/server.h"
#include "test_client.h"
#include "tests/integration/support/client_process.h"
#include "tests/integration/support/sandbox_client_test.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The guest entry from the start screen up to the lobby with its cover lifted.
constexpr const char* kGuestEntry = R"(wait_for //LoginLoading disappears 60
tap //UserQuitLogin
wait_for //AgentInviteCodePanel appears 10
wait 0.5
tap //AgentInviteCodePanel//UserLoginWithoutAgentCode
wait_for //LoginPage disappears 60
wait_for //TopBar//Amount text "100000" 20
)";

std::string Burmese(std::string_view field) {
  for (const burmese::FixedLabel& label : burmese::labels::kMainMenu)
    if (label.element == field) return burmese::Display(label.burmese);
  return "<no label " + std::string(field) + ">";
}

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProfileDriveTest : public integration::SandboxClientTest {
 protected:
  ProfileDriveTest() : SandboxClientTest("casino-profile-") {}

  std::string Command(const std::string& drive) const {
    return integration::ClientCommand(CASINO_BINARY, folder, port, drive);
  }

  // `text` requests are sent with the id "t", so their replies stand apart from `type`'s.
  static std::string MarkTexts(const std::string& script) {
    std::istringstream in(script);
    std::string out;
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("text "))
        line = json{{"id", "t"}, {"cmd", "text"}, {"path", line.substr(5)}}.dump();
      out += line + "\n";
    }
    return out;
  }

  integration::CommandRun Run(const std::string& name, const std::string& script) {
    fs::path file = folder / (name + ".drive");
    std::ofstream(file) << MarkTexts(script);
    return integration::RunCommand(Command("'" + file.string() + "'"));
  }

  static std::vector<json> Replies(const std::string& output) {
    return integration::DriverReplies(output);
  }
  static std::vector<std::string> Texts(const std::string& output) {
    std::vector<std::string> out;
    for (const json& r : Replies(output))
      if (r.value("id", "") == "t" && r["text"].is_string()) out.push_back(r["text"]);
    return out;
  }
};

TEST_F(ProfileDriveTest, GuestBindsLogsOutAndLogsInWithTheNewNameAndTheSecondNameIsRefused) {
  const std::string name = "pf" + std::to_string(getpid() % 100000);
  const std::string password = "Bind-" + std::to_string(getpid()) + "-pw";
  fs::path output = folder / "client.out";

  // The driver reads standard input as the test writes it, so the test can act as the
  // player's other device between two requests.
  FILE* client = popen((Command("-") + " > '" + output.string() + "' 2>&1").c_str(), "w");
  ASSERT_NE(client, nullptr);
  auto send = [&](const std::string& lines) {
    fputs(lines.c_str(), client);
    fflush(client);
  };
  auto waitReplies = [&](std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (Replies(Slurp(output)).size() < count && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return Replies(Slurp(output)).size() >= count;
  };
  const std::string phase1 = std::string(kGuestEntry) + R"(tap //MainMenuScreen/BindAccount
wait_for //BindAccountPanel appears 10
wait 0.5
type //BindAccountObject/Name ")" +
                             name + R"("
type //BindAccountObject/Password ")" +
                             password + R"("
type //BindAccountObject/ConfirmPassword ")" +
                             password + R"("
tap //BindAccountObject/UserBind
wait_for //BindAccountPanel disappears 30
text //ErrorText
{"cmd":"find","path":"//MainMenuScreen/BindAccount","inactive":true}
tap //ErrorConfirm
tap //MainMenuScreen/Logout
wait_for //LoginLoading disappears 60
scene
tap //AccountLoginPopup
wait 0.5
type //LoginObject/User_Name ")" +
                             name + R"("
type //LoginObject/Password ")" +
                             password + R"("
tap //UserLogin
wait_for //MainMenuScreen appears 60
scene
wait_for //TopBar//Amount text "100000" 20
tap //EditUserName
wait_for //ChangeNamePanel appears 10
wait 0.5
type //ChangeNameObject/NameInput "Beta"
)";
  send(MarkTexts(phase1));
  std::size_t lines = 0;
  for (char c : phase1) lines += c == '\n';
  ASSERT_TRUE(waitReplies(lines)) << Slurp(output);

  // Meanwhile the name is set from the player's other device with the bound credentials.
  using namespace sandbox::testing;
  HttpResult login = Http(port, "POST", "/api/v1/user/auth/login",
                          json{{"username", name}, {"password", password}}.dump(), PlayerHeaders());
  ASSERT_EQ(login.status, 200) << login.body;
  HttpResult set =
      Http(port, "PUT", "/api/v1/user/auth/fullname/update", json{{"fullName", "Alpha"}}.dump(),
           PlayerHeaders(login.Json()["token"].get<std::string>()));
  ASSERT_EQ(set.status, 200) << set.body;

  send(MarkTexts(R"(tap //ChangeNameObject/UpdateName
wait_for //ErrorPrompt appears 30
wait 0.5
text //ErrorText
find //ChangeNamePanel
log error
quit
)"));
  const int status = pclose(client);
  const std::string out = Slurp(output);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;

  const std::vector<std::string> texts = Texts(out);
  ASSERT_EQ(texts.size(), 2u) << out;
  EXPECT_EQ(texts[0], burmese::Display("Account bound successfully"));
  EXPECT_EQ(texts[1], burmese::Display("နာမည်ချိန်းခြင်းမအောင်မြင်ပါ"));
  std::vector<std::string> scenes, found;
  for (const json& r : Replies(out)) {
    if (r.contains("scene")) scenes.push_back(r["scene"]);
    if (r.contains("active") && r.contains("name"))
      found.push_back(r["name"].get<std::string>() + (r["active"].get<bool>() ? " on" : " off"));
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"Login", "MainMenu1"})) << out;
  // The bind prompt went with the binding; the refused name leaves its dialog open.
  EXPECT_EQ(found, (std::vector<std::string>{"BindAccount off", "ChangeNamePanel on"})) << out;

  json user = OnlyUser();
  EXPECT_EQ(user["username"], name);
  EXPECT_EQ(user["fullName"], "Alpha");

  // The bind password reached neither the log nor any file of the client's data folder.
  EXPECT_EQ(out.find(password), std::string::npos);
  for (const auto& entry : fs::recursive_directory_iterator(folder / "data")) {
    if (!entry.is_regular_file() || entry.path().extension() == ".db") continue;
    EXPECT_EQ(Slurp(entry.path()).find(password), std::string::npos) << entry.path();
  }
}

TEST_F(ProfileDriveTest, NameIsSetOnceAndTheLobbyCaptionsReadAsTheirLabelSetInBothLanguages) {
  const std::string captions = R"(text //Menu/DepositSettinngShowPopup
text //Menu/WithdrawlSettinngShowPopup
text //Menu/TransactionSettinngShowPopup
text //Menu/BankBoxShowPopup
text //Menu/UserSettingShowPopup
text //MainMenuScreen/Logout
text //HotSlots/Caption
)";
  integration::CommandRun first =
      Run("first", std::string(kGuestEntry) + captions + R"(tap //EditUserName
wait_for //ChangeNamePanel appears 10
wait 0.5
type //ChangeNameObject/NameInput "Alpha"
tap //ChangeNameObject/UpdateName
wait_for //ChangeNamePanel disappears 30
text //ErrorText
text //TopBar/UserFullName
{"cmd":"find","path":"//EditUserName","inactive":true}
tap //ErrorConfirm
tap //Menu/UserSettingShowPopup
wait_for //UserSettingPanel appears 5
wait 0.5
tap //LanguageSwitch
wait 0.6
)" + captions + R"(text //LanguageSwitchCaption
)");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::vector<std::string> burmeseCaptions = {
      Burmese("Deposit"), Burmese("Withdrawl"), Burmese("Transactions"), Burmese("Wallet"),
      Burmese("Setting"), Burmese("Logout"),    Burmese("Games")};
  const std::vector<std::string> englishCaptions = {
      "Deposit", "Withdrawl", "Transactions", "Wallet", "Settings", "LogOut", "Games"};
  std::vector<std::string> expected = burmeseCaptions;
  expected.push_back(burmese::Display("နာမည်ချိန်းခြင်းအောင်မြင်ပါသည်"));
  expected.push_back("Alpha");
  expected.insert(expected.end(), englishCaptions.begin(), englishCaptions.end());
  expected.push_back("Language: English");
  EXPECT_EQ(Texts(first.output), expected) << first.output;
  EXPECT_EQ(OnlyUser()["fullName"], "Alpha");

  // The next start keeps English, and the set-name prompt stays away: the name is set.
  // With the stored token the quick entry goes straight to the lobby.
  integration::CommandRun second = Run("second", R"(wait_for //LoginLoading disappears 60
tap //UserQuitLogin
wait_for //LoginPage disappears 60
wait_for //TopBar//Amount text "100000" 20
wait 1
{"cmd":"find","path":"//EditUserName","inactive":true}
)" + captions);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(Texts(second.output), englishCaptions) << second.output;
  bool setNameShown = true;
  for (const json& r : Replies(second.output))
    if (r.value("name", "") == "EditUserName") setNameShown = r["active"].get<bool>();
  EXPECT_FALSE(setNameShown) << second.output;
}

}  // namespace
