#pragma once
// A driver session against a sandbox on loopback: the built client, headless, driven request
// by request through the automation driver on its standard input, so what the screen shows can
// be held against what the sandbox booked. Shared by the game screens' driver tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sandbox/admin.h"
#include "sandbox/log.h"
#include "sandbox/server.h"
#include "tests/integration/support/client_process.h"

namespace integration {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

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
inline json Plain(const std::string& command, json members = json::object()) {
  members["cmd"] = command;
  return members;
}

class SandboxDriveTest : public ::testing::Test {
 protected:
  // `limit` bounds the whole session in wall-clock time, so a hung client fails the test
  // instead of stalling it.
  explicit SandboxDriveTest(std::string prefix,
                            std::chrono::seconds limit = std::chrono::seconds(90))
      : folderPrefix(std::move(prefix)), sessionLimit(limit) {}

  void SetUp() override {
    // A write to a client that already ended must fail the test, not end the process.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previousPipeAction);
    sandbox::SetLogLevel(sandbox::LogLevel::Error);
    folder = integration::FreshTestFolder(folderPrefix);
    sandbox::ServerOptions options;
    options.databasePath = (folder / "sandbox.db").string();
    options.seed = 20261223;
    options.pbkdf2Iterations = 1000;
    port = server.Start(options);
    deadline = Clock::now() + sessionLimit;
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
  // Launches the client and walks it as a fresh guest from the start screen into the lobby;
  // driverFailed says whether it got there.
  void EnterLobbyAsGuest() {
    Launch();
    WaitFor("//LoginLoading", "disappears", 60);
    Do(Plain("tap", {{"path", "//UserQuitLogin"}}));
    WaitFor("//AgentInviteCodePanel", "appears", 10);
    Do(Plain("wait", {{"seconds", 0.5}}));
    Do(Plain("tap", {{"path", "//AgentInviteCodePanel//UserLoginWithoutAgentCode"}}));
    WaitFor("//MainMenuScreen", "appears", 60);
    WaitFor("//LoginPage", "disappears", 60);
  }

  // Waits until a label reads `text`.
  json WaitForText(const std::string& path, const std::string& text, double timeout) {
    return Do(Plain("wait_for",
                    {{"path", path}, {"property", "text"}, {"value", text}, {"timeout", timeout}}));
  }

  // Waits for the client's log to show `fragment`, reading the log request by request, and
  // adds up the levels of the lines read. Between requests the client idles and its game time
  // keeps to the wall clock, so a game's frame-timed request time-out cannot race past a server
  // that answers in wall time (headless frames otherwise run back to back).
  void AwaitLogLine(const std::string& fragment) {
    while (!driverFailed && Clock::now() < deadline) {
      const json reply = Do(Plain("log"));
      const json levels = reply.value("levels", json::object());
      for (const char* level : {"error", "warning", "info"})
        logLevels[level] += levels.value(level, 0);
      for (const json& line : reply.value("lines", json::array()))
        if (line.is_string() && line.get<std::string>().find(fragment) != std::string::npos) return;
    }
    driverFailed = true;
    ADD_FAILURE() << "no log line with \"" << fragment << "\"\n" << ClientLog();
  }

  // The log's levels from the first read on: what AwaitLogLine read plus the lines since.
  std::map<std::string, int> LogLevels() {
    std::map<std::string, int> total = logLevels;
    const json levels = Do(Plain("log")).value("levels", json::object());
    for (const char* level : {"error", "warning", "info"}) total[level] += levels.value(level, 0);
    return total;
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
  std::map<std::string, int> logLevels;
  std::string folderPrefix;
  std::chrono::seconds sessionLimit;
};

}  // namespace integration
