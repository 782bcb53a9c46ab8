// The casino-sandbox binary as people and scripts use it: the start line, the admin subcommand
// against the running server, a clean stop on SIGTERM.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <filesystem>

#include "test_client.h"

extern char** environ;

namespace {

std::string RunCapture(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  return out;
}

// A running casino-sandbox and the port its start line names.
struct Running {
  pid_t pid = 0;
  FILE* out = nullptr;
  std::string port;
  std::string startLine;
};

Running Spawn(std::vector<std::string> args) {
  Running running;
  int fds[2];
  if (pipe(fds) != 0) return running;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string binary = CASINO_SANDBOX_BINARY;
  args.insert(args.begin(), binary);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (posix_spawn(&running.pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) running.pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  running.out = fdopen(fds[0], "r");
  char line[512] = {};
  if (running.pid && std::fgets(line, sizeof line, running.out)) running.startLine = line;
  std::smatch match;
  if (std::regex_search(running.startLine, match, std::regex(R"(^casino-sandbox listening on 127\.0\.0\.1:(\d+)\n$)"))) {
    running.port = match[1];
  }
  return running;
}

TEST(SandboxBinary, PrintsItsPortServesAdminCommandsAndStopsOnSigterm) {
  setenv("CASINO_SANDBOX_ADMIN_KEY", "binary-test-key", 1);
  const std::string binary = CASINO_SANDBOX_BINARY;
  Running running = Spawn({"--port", "0", "--db", ":memory:", "--seed", "5"});
  ASSERT_FALSE(running.port.empty()) << running.startLine;
  const std::string port = running.port;
  const pid_t pid = running.pid;
  FILE* out = running.out;

  auto guest = sandbox::testing::MakeGuest(static_cast<std::uint16_t>(std::stoi(port)));
  std::string credited = RunCapture(binary + " admin --port " + port + " deposit userId=" + guest.userId + " amount=2500");
  auto reply = nlohmann::json::parse(credited, nullptr, false);
  ASSERT_FALSE(reply.is_discarded()) << credited;
  EXPECT_EQ(reply["data"]["amount"], 102500);
  EXPECT_NE(RunCapture(binary + " admin --port " + port + " users").find("\"id\":\"" + guest.userId + "\""),
            std::string::npos);

  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::fclose(out);
  unsetenv("CASINO_SANDBOX_ADMIN_KEY");
}

// A spin's answer goes out only after the commit that holds it: killed the moment the answer
// arrives, the sandbox has the spin and its balance in the database.
TEST(SandboxBinary, ASpinAnsweredSurvivesKillNine) {
  const std::string db = sandbox::TemporaryDatabasePath();
  setenv("CASINO_SANDBOX_ADMIN_KEY", "binary-test-key", 1);
  Running running = Spawn({"--port", "0", "--db", db});
  unsetenv("CASINO_SANDBOX_ADMIN_KEY");
  ASSERT_FALSE(running.port.empty()) << running.startLine;
  const auto port = static_cast<std::uint16_t>(std::stoi(running.port));
  auto player = sandbox::testing::MakeGuest(port);
  sandbox::testing::WsClient game;
  ASSERT_TRUE(game.Connect(port, player.GameTarget()));
  ASSERT_TRUE(game.Read());  // the opening balance
  nlohmann::json answer;
  for (int i = 0; i < 5; ++i) {
    game.SendText(nlohmann::json{{"event", "spin"}, {"userId", player.userId}, {"bet", 800}, {"type", "MAIN_BALANCE"}}.dump());
    answer = nlohmann::json::parse(game.Read().value_or("null"));
  }
  kill(running.pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(running.pid, &status, 0), running.pid);
  std::fclose(running.out);
  ASSERT_TRUE(answer.contains("unique")) << answer;

  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_stmt* row = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(handle,
                               "SELECT (SELECT COUNT(*) FROM spins WHERE id = ?1 AND user_id = ?2), amount "
                               "FROM users WHERE id = ?2", -1, &row, nullptr), SQLITE_OK);
  sqlite3_bind_int64(row, 1, answer["unique"].get<std::int64_t>());
  sqlite3_bind_int64(row, 2, std::stoll(player.userId));
  ASSERT_EQ(sqlite3_step(row), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int64(row, 0), 1);
  EXPECT_EQ(sqlite3_column_int64(row, 1), static_cast<std::int64_t>(answer["userData"]["amount"].get<double>()));
  sqlite3_finalize(row);
  sqlite3_close(handle);
  std::filesystem::remove_all(std::filesystem::path(db).parent_path());
}

}  // namespace
