// Buffalo as a player plays it: the built client, headless, driven request by request through
// the automation driver on its standard input, against a sandbox on loopback that this test
// runs, so after every spin the balance on screen can be held against the one the sandbox
// booked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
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
using Clock = std::chrono::steady_clock;

// Wall-clock bound of the whole session; a hung client fails the test instead of stalling it.
constexpr std::chrono::seconds kSessionLimit{90};

// The client as a child process: requests go to its standard input one line each, replies are
// read from its standard output, its log goes to a file. It is killed when this object goes.
class DriverProcess {
 public:
  DriverProcess() = default;
  DriverProcess(const DriverProcess&) = delete;
  DriverProcess& operator=(const DriverProcess&) = delete;
  ~DriverProcess() { Stop(); }

  bool Start(const std::vector<std::string>& args, const fs::path& logFile) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
      close(in[0]);
      close(in[1]);
      return false;
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string log = logFile.string();
    pid_ = fork();
    if (pid_ == 0) {
      // The child dies with the test, even when the test itself is killed.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      if (err >= 0) dup2(err, STDERR_FILENO);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    if (pid_ < 0) {
      close(in[1]);
      close(out[0]);
      return false;
    }
    toChild_ = in[1];
    fromChild_ = out[0];
    return true;
  }

  // Sends one request and returns its reply, or nothing when the client ended or the deadline
  // passed first.
  std::optional<json> Request(const json& request, Clock::time_point deadline) {
    std::string line = request.dump() + "\n";
    for (size_t sent = 0; sent < line.size();) {
      ssize_t n = write(toChild_, line.data() + sent, line.size() - sent);
      if (n <= 0) return std::nullopt;
      sent += static_cast<size_t>(n);
    }
    while (true) {
      for (size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
        std::string reply = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        json parsed = json::parse(reply, nullptr, false);
        if (parsed.is_object() && parsed.contains("ok")) return parsed;
      }
      if (!ReadSome(deadline)) return std::nullopt;
    }
  }

  // Closes its input and waits a little for it to end, then kills it either way.
  void Stop() {
    if (toChild_ >= 0) close(toChild_);
    toChild_ = -1;
    if (pid_ > 0) {
      const auto until = Clock::now() + std::chrono::seconds(5);
      while (ReadSome(until)) {
      }
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    if (fromChild_ >= 0) close(fromChild_);
    fromChild_ = -1;
  }

 private:
  // False at the end of the output or at the deadline.
  bool ReadSome(Clock::time_point deadline) {
    if (fromChild_ < 0) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fromChild_, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left));
    if (ready <= 0) return false;
    char chunk[4096];
    ssize_t n = read(fromChild_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string buffer_;
};

// The driver's plain form, one line to one JSON request.
json Plain(const std::string& command, json members = json::object()) {
  members["cmd"] = command;
  return members;
}

class BuffaloDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A write to a client that already ended must fail the test, not end the process.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previousPipeAction);
    sandbox::SetLogLevel(sandbox::LogLevel::Error);
    folder = integration::FreshTestFolder("casino-buffalo-");
    sandbox::ServerOptions options;
    options.databasePath = (folder / "sandbox.db").string();
    options.seed = 20261223;
    options.pbkdf2Iterations = 1000;
    port = server.Start(options);
    deadline = Clock::now() + kSessionLimit;
  }
  void TearDown() override {
    client.Stop();
    server.Stop();
    sandbox::SetLogLevel(sandbox::LogLevel::Info);
    sigaction(SIGPIPE, &previousPipeAction, nullptr);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  void Launch() {
    const std::string base = "127.0.0.1:" + std::to_string(port);
    ASSERT_TRUE(client.Start(
        {CASINO_BINARY, "--headless", "--data-dir", (folder / "data").string(), "--cache-dir",
         (folder / "cache").string(), "--shot-dir", (folder / "shots").string(), "--api",
         "http://" + base + "/", "--game-ws", "ws://" + base, "--ws", "ws://" + base + "/api/v1/ws",
         "--agent-code", "SANDBOX", "--drive", "-"},
        folder / "client.log"));
  }

  // The client's log so far, for failure messages.
  std::string ClientLog() const {
    std::ifstream in(folder / "client.log");
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    return all.size() > 6000 ? "…" + all.substr(all.size() - 6000) : all;
  }

  // One request that must succeed; its reply, or an empty object after a recorded failure.
  json Do(const json& request) {
    std::optional<json> reply = client.Request(request, deadline);
    if (!reply) {
      driverFailed = true;
      ADD_FAILURE() << "no reply to " << request.dump() << " (client ended or out of time)\n"
                    << ClientLog();
      return json::object();
    }
    if (!reply->value("ok", false)) {
      driverFailed = true;
      ADD_FAILURE() << request.dump() << " failed: " << reply->dump() << "\n" << ClientLog();
      return json::object();
    }
    return *reply;
  }

  std::string Text(const std::string& path) {
    json reply = Do(Plain("text", {{"path", path}}));
    return reply.value("text", std::string("<no text>"));
  }

  json WaitFor(const std::string& path, const std::string& state, double timeout) {
    return Do(Plain("wait_for", {{"path", path}, {"state", state}, {"timeout", timeout}}));
  }

  // Launches the client and walks it into the game as a fresh guest; driverFailed says whether
  // it got there.
  void OpenGameAsGuest() {
    Launch();
    // A guest session from the start screen: the room's launch request needs its token.
    WaitFor("//LoginLoading", "disappears", 60);
    Do(Plain("tap", {{"path", "//UserQuitLogin"}}));
    WaitFor("//AgentInviteCodePanel", "appears", 10);
    Do(Plain("wait", {{"seconds", 0.5}}));
    Do(Plain("tap", {{"path", "//AgentInviteCodePanel//UserLoginWithoutAgentCode"}}));
    WaitFor("//MainMenuScreen", "appears", 60);
    WaitFor("//LoginPage", "disappears", 60);
    if (driverFailed) return;

    // The room fetches the game credentials; its play button opens the game.
    Do(Plain("load", {{"scene", "BuffaloChooseRoom"}}));
    WaitFor("//Connectingpanel", "disappears", 30);
    Do(Plain("tap", {{"path", "//Buffalo"}}));
    WaitFor("//BuffaloEverything", "appears", 10);
    WaitFor("//loadingScreen", "disappears", 30);
    WaitFor("//reconnectPanel", "disappears", 2);
  }

  // Waits until a label reads `text`.
  json WaitForText(const std::string& path, const std::string& text, double timeout) {
    return Do(Plain("wait_for", {{"path", path}, {"property", "text"}, {"value", text},
                                 {"timeout", timeout}}));
  }

  json OnlyUser() {
    sandbox::AdminResult users = server.admin().Handle("users", json::object());
    EXPECT_TRUE(users.ok()) << users.error;
    EXPECT_EQ(users.data.size(), 1u);
    return users.data.empty() ? json::object() : json(users.data[0]);
  }

  struct sigaction previousPipeAction {};
  sandbox::Server server;
  std::uint16_t port = 0;
  fs::path folder;
  Clock::time_point deadline;
  DriverProcess client;
  bool driverFailed = false;  // a request failed, so the screen is not where the test expects
};

TEST_F(BuffaloDriveTest, TwentySpinsShowTheBalanceTheSandboxBooked) {
  OpenGameAsGuest();
  ASSERT_FALSE(driverFailed);

  json user = OnlyUser();
  ASSERT_TRUE(user.contains("id"));
  std::int64_t held = user["amount"].get<std::int64_t>();
  std::int64_t totalBet = user["totalBetAmount"].get<std::int64_t>();
  std::int64_t totalPrize = user["totalPrizeAmount"].get<std::int64_t>();
  // Before any spin the label shows the balance the lobby read from the sandbox.
  EXPECT_EQ(Text("//topRemainingBalance"), std::to_string(held));
  const std::string betText = Text("//topBetAmountText");
  ASSERT_FALSE(driverFailed);
  const std::int64_t bet = std::strtoll(betText.c_str(), nullptr, 10);
  ASSERT_GT(bet, 0) << "bet label reads \"" << betText << "\"";
  // The log from here on is the game's alone.
  Do(Plain("log"));

  // One spin in the middle lands three scatters, so the free games' own path to the balance
  // label is taken as well as the plain one.
  constexpr int kScatterSpin = 7;
  int winningSpins = 0;
  for (int spin = 1; spin <= 20; ++spin) {
    SCOPED_TRACE("spin " + std::to_string(spin));
    if (spin == kScatterSpin) {
      const json grid = json::array({json::array({13, 3, 4, 5}), json::array({2, 1, 6, 7}),
                                     json::array({13, 8, 10, 3}), json::array({4, 5, 13, 6}),
                                     json::array({7, 8, 9, 10})});
      json body = json::object();
      body["userId"] = user["id"];
      body["spins"] = json::array({json{{"grid", grid}}});
      sandbox::AdminResult queued = server.admin().Handle("script", body);
      ASSERT_TRUE(queued.ok()) << queued.error;
    }
    Do(Plain("tap", {{"path", "//SpinIcon"}}));
    WaitFor("//StopSpinIcon", "appears", 5);
    if (spin == kScatterSpin) WaitFor("//FreeGameBar", "appears", 60);
    WaitFor("//StopSpinIcon", "disappears", 240);
    const std::string shown = Text("//topRemainingBalance");
    ASSERT_FALSE(driverFailed);

    const json now = OnlyUser();
    const std::int64_t booked = now["amount"].get<std::int64_t>();
    const std::int64_t prize = now["totalPrizeAmount"].get<std::int64_t>() - totalPrize;
    // Exactly one bet was taken for the tap, and the balance moved by it and the wins only.
    EXPECT_EQ(now["totalBetAmount"].get<std::int64_t>() - totalBet, bet);
    EXPECT_GE(prize, 0);
    EXPECT_EQ(booked, held - bet + prize);
    EXPECT_EQ(shown, std::to_string(booked)) << "sandbox holds " << booked;
    if (spin == kScatterSpin) {
      EXPECT_GE(prize, 2 * bet);  // the scatters alone pay twice the bet
    }
    winningSpins += prize > 0;
    held = booked;
    totalBet = now["totalBetAmount"].get<std::int64_t>();
    totalPrize = now["totalPrizeAmount"].get<std::int64_t>();
  }
  RecordProperty("winning_spins", winningSpins);
  // The seeded draws hold winning spins besides the scripted one, so some checks above are of
  // a balance that went up.
  EXPECT_GE(winningSpins, 2);

  // Nothing went wrong in the game that the screen would have hidden.
  json log = Do(Plain("log"));
  const json levels = log.value("levels", json::object());
  EXPECT_EQ(levels.value("error", -1), 0) << log.dump();
  EXPECT_GE(levels.value("info", 0), 20);
}

// A scripted award of three free games with chosen grids is played out from the one answer the
// tap brought: the sandbox sees a single bet, the summary panel shows the whole win, and the
// balance label ends on the booked balance. A forced win of 10.1 bets then takes the mega tier.
TEST_F(BuffaloDriveTest, ScriptedFreeGamesPlayFromOneAnswerAndAMegaWinShowsItsAmount) {
  OpenGameAsGuest();
  ASSERT_FALSE(driverFailed);
  json user = OnlyUser();
  ASSERT_TRUE(user.contains("id"));
  const std::int64_t startBalance = user["amount"].get<std::int64_t>();
  const std::int64_t startBets = user["totalBetAmount"].get<std::int64_t>();
  const std::int64_t startPrizes = user["totalPrizeAmount"].get<std::int64_t>();
  const std::string betText = Text("//topBetAmountText");
  ASSERT_FALSE(driverFailed);
  const std::int64_t bet = std::strtoll(betText.c_str(), nullptr, 10);
  ASSERT_GT(bet, 0) << "bet label reads \"" << betText << "\"";
  Do(Plain("log"));  // the log from here on is the game's alone

  const json scatters = json::array({json::array({13, 3, 4, 5}), json::array({2, 1, 6, 7}),
                                     json::array({13, 8, 10, 3}), json::array({4, 5, 13, 6}),
                                     json::array({7, 8, 9, 10})});
  const json plain = json::array({json::array({1, 2, 3, 4}), json::array({5, 6, 7, 8}),
                                  json::array({9, 10, 1, 2}), json::array({3, 4, 5, 6}),
                                  json::array({7, 8, 9, 10})});
  // Buffalo on three reels with a wild multiplied by three: a free game that pays.
  const json buffalo = json::array({json::array({11, 5, 6, 7}), json::array({12, 8, 9, 10}),
                                    json::array({11, 11, 1, 2}), json::array({3, 4, 2, 1}),
                                    json::array({1, 2, 3, 12})});
  json award = json::object();
  award["grid"] = scatters;
  award["freeGrids"] = json::array({json{{"grid", plain}},
                                    json{{"grid", buffalo}, {"multiplierNumbers", {3}}},
                                    json{{"grid", buffalo}, {"multiplierNumbers", {2}}}});
  json body = json::object();
  body["userId"] = user["id"];
  body["spins"] = json::array({award, json{{"grid", plain}, {"winMultiple", 10.1}}});
  sandbox::AdminResult queued = server.admin().Handle("script", body);
  ASSERT_TRUE(queued.ok()) << queued.error;

  Do(Plain("tap", {{"path", "//SpinIcon"}}));
  WaitFor("//StopSpinIcon", "appears", 5);
  WaitFor("//FreeGameBar", "appears", 60);
  WaitForText("//FreeGameBar//TotalFreeGame", "3", 5);
  WaitFor("//FreeGameTotalWin", "appears", 240);
  ASSERT_FALSE(driverFailed);
  json afterAward = OnlyUser();
  const std::int64_t prize = afterAward["totalPrizeAmount"].get<std::int64_t>() - startPrizes;
  EXPECT_EQ(afterAward["totalBetAmount"].get<std::int64_t>() - startBets, bet);
  // The scatters pay twice the bet and the buffalo games more than that again.
  EXPECT_GT(prize, 4 * bet);
  WaitForText("//FreeGameTotalWin//FreeGameTotalWinText", std::to_string(prize), 10);
  WaitFor("//StopSpinIcon", "disappears", 240);
  ASSERT_FALSE(driverFailed);
  json settled = OnlyUser();
  // No spin request went out while the free games played.
  EXPECT_EQ(settled["totalBetAmount"].get<std::int64_t>() - startBets, bet);
  const std::int64_t booked = settled["amount"].get<std::int64_t>();
  EXPECT_EQ(booked, startBalance - bet + prize);
  EXPECT_EQ(Text("//topRemainingBalance"), std::to_string(booked));

  const std::int64_t mega = std::llround(10.1 * static_cast<double>(bet));
  Do(Plain("tap", {{"path", "//SpinIcon"}}));
  WaitFor("//MegaWinPanel", "appears", 60);
  WaitForText("//MegaWinPanel//MegaWinText", std::to_string(mega), 60);
  WaitFor("//StopSpinIcon", "disappears", 240);
  ASSERT_FALSE(driverFailed);
  json after = OnlyUser();
  EXPECT_EQ(after["totalBetAmount"].get<std::int64_t>() - startBets, 2 * bet);
  EXPECT_EQ(after["totalPrizeAmount"].get<std::int64_t>() - startPrizes, prize + mega);
  EXPECT_EQ(after["amount"].get<std::int64_t>(), booked - bet + mega);
  EXPECT_EQ(Text("//topRemainingBalance"), std::to_string(after["amount"].get<std::int64_t>()));

  json log = Do(Plain("log"));
  EXPECT_EQ(log.value("levels", json::object()).value("error", -1), 0) << log.dump();
}

}  // namespace
