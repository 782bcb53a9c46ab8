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

TEST(SandboxBinary, PrintsItsPortServesAdminCommandsAndStopsOnSigterm) {
  setenv("CASINO_SANDBOX_ADMIN_KEY", "binary-test-key", 1);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string binary = CASINO_SANDBOX_BINARY;
  std::vector<std::string> args = {binary, "--port", "0", "--db", ":memory:", "--seed", "5"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);

  FILE* out = fdopen(fds[0], "r");
  char line[512] = {};
  ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
  std::smatch match;
  std::string text = line;
  ASSERT_TRUE(std::regex_search(text, match, std::regex(R"(^casino-sandbox listening on 127\.0\.0\.1:(\d+)\n$)")))
      << text;
  const std::string port = match[1];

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

}  // namespace
