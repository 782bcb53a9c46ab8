#pragma once
// Where driver requests come from and replies go: a script file, standard input, or clients of
// a listener on 127.0.0.1. None of them blocks: the frame loop asks for a line when it has
// time for one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shell::driver {

class Channel {
 public:
  virtual ~Channel() = default;
  // The next complete request line, if one is ready now.
  virtual std::optional<std::string> NextLine() = 0;
  virtual void Send(const std::string& replyLine) = 0;
  // No more lines will come.
  virtual bool ended() const = 0;
  // Scripts stop at their first failed request; interactive clients carry on.
  virtual bool stopsOnFailure() const = 0;
  // "script.drive:12", "stdin:3", "127.0.0.1:50312" — where the last line came from.
  virtual std::string where() const = 0;
  // Scripts and standard input were started by whoever runs the client; a port client could
  // be any local user, so it must first show the run's token and is kept to safe requests.
  virtual bool trusted() const { return true; }
  virtual bool admitted() const { return true; }
  // The token a port client must show; empty for trusted channels.
  virtual const std::string& token() const;
  virtual void Admit() {}
  // Hangs up on the client (a port client that failed to show the token).
  virtual void Close() {}
};

// Every line of a file, read up front; replies go to standard output.
std::unique_ptr<Channel> OpenScript(const std::string& path, std::string* error);
// Standard input read without blocking; replies go to standard output.
std::unique_ptr<Channel> OpenStdin();
// Lines written into memory, replies collected (tests). The replies outlive the channel,
// which the driver drops once an interactive one has ended.
class MemoryChannel : public Channel {
 public:
  explicit MemoryChannel(std::vector<std::string> lines, bool stopsOnFailure = true)
      : lines_(std::move(lines)), stops_(stopsOnFailure) {}
  std::optional<std::string> NextLine() override;
  void Send(const std::string& replyLine) override { replies->push_back(replyLine); }
  bool ended() const override { return next_ >= lines_.size(); }
  bool stopsOnFailure() const override { return stops_; }
  std::string where() const override { return "memory:" + std::to_string(next_); }
  std::shared_ptr<std::vector<std::string>> replies = std::make_shared<std::vector<std::string>>();

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
  bool stops_;
};

// A listening socket bound to 127.0.0.1 only; each accepted client becomes a channel whose
// first request must carry the listener's token.
class Listener {
 public:
  // port 0 takes any free port; null with *error set when it cannot listen.
  static std::unique_ptr<Listener> Open(std::uint16_t port, std::string* error);
  ~Listener();
  std::uint16_t port() const { return port_; }
  // 32 random hex digits, new for each listener.
  const std::string& token() const { return token_; }
  std::vector<std::unique_ptr<Channel>> AcceptNew();

 private:
  Listener(int fd, std::uint16_t port, std::string token)
      : fd_(fd), port_(port), token_(std::move(token)) {}
  int fd_;
  std::uint16_t port_;
  std::string token_;
};

}  // namespace shell::driver
