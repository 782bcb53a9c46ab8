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

// A listening socket bound to 127.0.0.1 only; each accepted client becomes a channel.
class Listener {
 public:
  // port 0 takes any free port; null with *error set when it cannot listen.
  static std::unique_ptr<Listener> Open(std::uint16_t port, std::string* error);
  ~Listener();
  std::uint16_t port() const { return port_; }
  std::vector<std::unique_ptr<Channel>> AcceptNew();

 private:
  Listener(int fd, std::uint16_t port) : fd_(fd), port_(port) {}
  int fd_;
  std::uint16_t port_;
};

}  // namespace shell::driver
