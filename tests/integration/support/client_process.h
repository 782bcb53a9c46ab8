#pragma once
// What the driver-based integration tests share: a fresh scratch folder and running the built
// client (or any command) to its end with its output captured.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace integration {

// Output (standard error merged in) and exit code of a finished command; -1 when it could not
// be started or did not exit normally.
struct CommandRun {
  int exitCode = -1;
  std::string output;
};

// A client's run with the driver's answers read from its output, in order.
struct DriveRun : CommandRun {
  std::vector<nlohmann::json> replies;
};

inline CommandRun RunCommand(const std::string& command) {
  CommandRun run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A new folder under the temporary directory, unique to this process and moment, with an empty
// "data" folder inside for the client's persistent data.
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 (prefix + std::to_string(getpid()) + "-" + std::to_string(stamp));
  std::filesystem::create_directories(folder / "data");
  return folder;
}

// The command line that runs the built client `binary` headless against a sandbox on loopback
// `port`, its data and cache below `folder`, driven by `drive` (a quoted script path, or "-"
// for standard input).
inline std::string ClientCommand(const std::string& binary, const std::filesystem::path& folder,
                                 std::uint16_t port, const std::string& drive) {
  const std::string base = "127.0.0.1:" + std::to_string(port);
  return binary + " --headless --data-dir '" + (folder / "data").string() + "' --cache-dir '" +
         (folder / "cache").string() + "' --api http://" + base + "/ --ws ws://" + base +
         "/api/v1/ws --game-ws ws://" + base + " --agent-code SANDBOX --drive " + drive;
}

// The driver's replies in a run's output, in order (log lines and anything else skipped).
inline std::vector<nlohmann::json> DriverReplies(const std::string& output) {
  std::vector<nlohmann::json> out;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("{")) continue;
    nlohmann::json reply = nlohmann::json::parse(line, nullptr, false);
    if (reply.is_object() && reply.contains("ok")) out.push_back(std::move(reply));
  }
  return out;
}

}  // namespace integration
