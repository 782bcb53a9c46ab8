#pragma once
// The built client driven one request at a time over its standard input, so a test can act as
// the operator between two requests (approve a deposit, change a balance) while the client runs.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace integration {

class DriverSession {
 public:
  // Starts `binary` with `args` and "--drive -"; its log goes to `logFile`.
  DriverSession(const std::string& binary, std::vector<std::string> args,
                const std::string& logFile) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (log >= 0) dup2(log, STDERR_FILENO);
      close(in[1]);
      close(out[0]);
      args.insert(args.begin(), binary);
      args.push_back("--drive");
      args.push_back("-");
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(binary.c_str(), argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  ~DriverSession() { Finish(); }
  DriverSession(const DriverSession&) = delete;
  DriverSession& operator=(const DriverSession&) = delete;

  // Sends one request (plain form) and returns its reply; an object with "ok": false and the
  // error "closed" when the client has gone.
  nlohmann::json Send(const std::string& request) {
    if (!to_ || !from_) return Closed();
    std::fputs((request + "\n").c_str(), to_);
    std::fflush(to_);
    std::string line;
    for (int c; (c = std::fgetc(from_)) != EOF;) {
      if (c != '\n') {
        line += static_cast<char>(c);
        continue;
      }
      if (line.starts_with("{")) {
        nlohmann::json reply = nlohmann::json::parse(line, nullptr, false);
        if (reply.is_object() && reply.contains("ok")) return reply;
      }
      line.clear();
    }
    return Closed();
  }

  // Ends the session (quit, then wait); the exit code, -1 if it did not exit normally.
  int Finish() {
    if (pid_ <= 0) return exitCode_;
    if (to_) {
      std::fputs("quit\n", to_);
      std::fclose(to_);
      to_ = nullptr;
    }
    if (from_) {
      while (std::fgetc(from_) != EOF) {
      }
      std::fclose(from_);
      from_ = nullptr;
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exitCode_;
  }

 private:
  static nlohmann::json Closed() { return {{"ok", false}, {"error", "closed"}}; }
  pid_t pid_ = 0;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
  int exitCode_ = -1;
};

}  // namespace integration
