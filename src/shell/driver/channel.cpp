/*
 * Feeds request lines to the driver and carries its replies back, without blocking on input.
 * OpenScript reads a whole file in advance, while standard input and socket clients share
 * FdReader, which collects bytes until a line feed completes a line. A Listener accepts clients in
 * AcceptNew and hands each a copy of its token; the channel stores it and its admitted flag, but
 * the comparison is left to the caller, which then calls Admit or Close. A channel can still hold
 * complete lines after its input has closed, so ended() turns true once those have been taken.
 */
#include "shell/driver/channel.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/log.h"

namespace shell::driver {
namespace {

// Requests are short; a line longer than this is a client gone wrong, not a request.
constexpr size_t kMaxLine = 1 << 20;

// Flushed after each reply, because stdout into a pipe is normally buffered and a program waiting
// for the answer would otherwise see nothing.
void WriteStdout(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// An empty script is ended from the start, before NextLine has been called.
class ScriptChannel : public Channel {
 public:
  ScriptChannel(std::string name, std::vector<std::string> lines)
      : name_(std::move(name)), lines_(std::move(lines)) {}
  std::optional<std::string> NextLine() override {
    if (next_ >= lines_.size()) return std::nullopt;
    return lines_[next_++];
  }
  void Send(const std::string& line) override { WriteStdout(line); }
  bool ended() const override { return next_ >= lines_.size(); }
  bool stopsOnFailure() const override { return true; }
  // next_ has already moved past the line just handed out, so it equals that line's number counted
  // from 1.
  std::string where() const override { return name_ + ":" + std::to_string(next_); }

 private:
  std::string name_;
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

// Reads what is there on a non-blocking descriptor and splits it into lines.
class FdReader {
 public:
  // Borrows the descriptor and does not close it; the owner must keep it open for as long as the
  // reader is used.
  explicit FdReader(int fd) : fd_(fd) {}
  // False once the peer closed (or failed) and no whole line is left.
  bool Pump() {
    if (closed_) return false;
    char buf[4096];
    while (true) {
      // Polling with a zero timeout asks whether read would return at once. Hang-up and error
      // count as readable too, since read is what then reports the end or the failure.
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return true;
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n > 0) {
        pending_.append(buf, static_cast<size_t>(n));
        // The limit applies to an unfinished line. A larger buffer that contains a line feed is
        // accepted, as it holds at least one request that can be taken.
        if (pending_.size() > kMaxLine && pending_.find('\n') == std::string::npos) {
          engine::Log::Warning("driver: a request line is over 1 MiB; closing that input");
          closed_ = true;
          return false;
        }
        continue;
      }
      if (n < 0 && (errno == EINTR)) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      closed_ = true;  // end of input or an error
      // A last line without a line feed gets one here, so Line() can still deliver it: "quit" at
      // the end of the input becomes "quit\n".
      if (!pending_.empty() && pending_.back() != '\n') pending_ += '\n';
      return false;
    }
  }
  // Takes one line off the front without its line feed and counts it. It does not read, so callers
  // run Pump first.
  std::optional<std::string> Line() {
    size_t nl = pending_.find('\n');
    if (nl == std::string::npos) return std::nullopt;
    std::string line = pending_.substr(0, nl);
    pending_.erase(0, nl + 1);
    ++count_;
    return line;
  }
  // The order of the two facts matters to callers: a closed input with lines left is not ended, so
  // its remaining requests still get run.
  bool ended() const { return closed_ && pending_.find('\n') == std::string::npos; }
  size_t count() const { return count_; }

 private:
  int fd_;
  std::string pending_;
  bool closed_ = false;
  size_t count_ = 0;
};

class StdinChannel : public Channel {
 public:
  StdinChannel() : reader_(STDIN_FILENO) {}
  std::optional<std::string> NextLine() override {
    reader_.Pump();
    return reader_.Line();
  }
  void Send(const std::string& line) override { WriteStdout(line); }
  bool ended() const override { return reader_.ended(); }
  bool stopsOnFailure() const override { return true; }
  std::string where() const override { return "stdin:" + std::to_string(reader_.count()); }

 private:
  mutable FdReader reader_;
};

// Owns the socket from accept to destruction. It starts out not admitted, and Admit is what
// changes that.
class ClientChannel : public Channel {
 public:
  ClientChannel(int fd, std::string peer, std::string token)
      : fd_(fd), peer_(std::move(peer)), token_(std::move(token)), reader_(fd) {}
  ~ClientChannel() override { close(fd_); }
  bool trusted() const override { return false; }
  bool admitted() const override { return admitted_; }
  const std::string& token() const override { return token_; }
  void Admit() override { admitted_ = true; }
  void Close() override {
    // shutdown ends the conversation but keeps the descriptor number reserved until the destructor
    // closes it, so reader_ cannot end up on a number that has been reused.
    shutdown(fd_, SHUT_RDWR);
    closed_ = true;
  }
  std::optional<std::string> NextLine() override {
    reader_.Pump();
    return reader_.Line();
  }
  void Send(const std::string& line) override {
    std::string out = line + "\n";
    size_t sent = 0;
    // Replies are small; a client that stops reading is waited for briefly, then dropped.
    for (int tries = 0; sent < out.size() && tries < 200; ++tries) {
      // send may take part of the reply, so the loop continues from `sent`. MSG_NOSIGNAL makes a
      // vanished peer an error result; without it SIGPIPE could end the whole client.
      ssize_t n = send(fd_, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        pollfd p{fd_, POLLOUT, 0};
        // Waits up to 10 ms for room in the socket buffer. With at most 200 tries, a peer that
        // does not read holds up the calling thread for about 2 s.
        poll(&p, 1, 10);
      } else {
        break;
      }
    }
    if (sent < out.size()) engine::Log::Warning("driver: client " + peer_ + " stopped reading");
  }
  bool ended() const override { return closed_ || reader_.ended(); }
  bool stopsOnFailure() const override { return false; }
  std::string where() const override { return peer_; }

 private:
  int fd_;
  std::string peer_;
  std::string token_;
  bool admitted_ = false;
  bool closed_ = false;
  mutable FdReader reader_;
};

// Gives 16 random bytes as 32 hex digits, or an empty string when the system supplies none; Open
// treats empty as a failure.
std::string NewToken() {
  unsigned char bytes[16];
  size_t got = 0;
  while (got < sizeof bytes) {
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on until all 16 are filled.
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<size_t>(n);
    else if (errno != EINTR) return "";
  }
  static const char* kHex = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    // High half first: the byte 0xA7 becomes "a7".
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

}  // namespace

const std::string& Channel::token() const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string kNone;
  return kNone;
}

std::optional<std::string> MemoryChannel::NextLine() {
  if (next_ >= lines_.size()) return std::nullopt;
  return lines_[next_++];
}

std::unique_ptr<Channel> OpenScript(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read the driver script " + path;
    return nullptr;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return std::make_unique<ScriptChannel>(path, std::move(lines));
}

std::unique_ptr<Channel> OpenStdin() {
  // Adds O_NONBLOCK to the flags already set. Without it a read could stall the frame loop.
  fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  return std::make_unique<StdinChannel>();
}

std::unique_ptr<Listener> Listener::Open(std::uint16_t port, std::string* error) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = std::string("driver socket: ") + std::strerror(errno);
    return nullptr;
  }
  int yes = 1;
  // Lets a restarted client bind the same port while old connections are still in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  // Loopback only: the driver can tap anything and read every text, so no other host may
  // reach it.
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On failure the message is built before close, which may overwrite errno.
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) {
    *error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    close(fd);
    return nullptr;
  }
  socklen_t len = sizeof addr;
  // Reads the bound address back, because with port 0 the system picks the port and addr still
  // says 0.
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  std::string token = NewToken();
  if (token.empty()) {
    *error = std::string("driver token: ") + std::strerror(errno);
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<Listener>(new Listener(fd, ntohs(addr.sin_port), std::move(token)));
}

// Clients already accepted have descriptors of their own and are not affected.
Listener::~Listener() { close(fd_); }

std::vector<std::unique_ptr<Channel>> Listener::AcceptNew() {
  std::vector<std::unique_ptr<Channel>> out;
  while (true) {
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    int c = accept4(fd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // The listening socket does not block, so an empty queue also ends the loop, as a negative
    // result.
    if (c < 0) break;
    char ip[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &peer.sin_addr, ip, sizeof ip);
    out.push_back(std::make_unique<ClientChannel>(
        c, std::string(ip) + ":" + std::to_string(ntohs(peer.sin_port)), token_));
  }
  return out;
}

}  // namespace shell::driver
