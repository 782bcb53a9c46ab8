#include "platform/vpn/shadowsocks_vpn.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/vpn/shadowsocks_key.h"

namespace platform {
namespace {

std::string Errno(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

// A free loopback port for the child's SOCKS side. Another process could take it before the
// child binds; the child then exits and IsConnected reports that.
int FreeLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw VpnError(Errno("socket"));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(fd);
  if (port == 0) throw VpnError("no free loopback port for the tunnel");
  return port;
}

std::string FindExecutable(const std::string& name) {
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!dirs.empty()) {
    std::size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return "";
}

// One SOCKS5 greeting with "no authentication": the port is the tunnel's once it answers 5 0.
bool SocksGreets(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  bool ok = false;
  auto wait = [fd](short events) {
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, 250) == 1 && !(p.revents & (POLLERR | POLLHUP)) && (p.revents & events);
  };
  int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  if (rc == 0 || (errno == EINPROGRESS && wait(POLLOUT))) {
    int soError = 0;
    socklen_t len = sizeof soError;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
    const unsigned char hello[3] = {5, 1, 0};
    if (soError == 0 && ::send(fd, hello, sizeof hello, MSG_NOSIGNAL) == 3 && wait(POLLIN)) {
      unsigned char reply[2] = {0, 0};
      ok = ::recv(fd, reply, sizeof reply, 0) == 2 && reply[0] == 5 && reply[1] == 0;
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

ShadowsocksVpn::ShadowsocksVpn(ShadowsocksVpnOptions options) : options_(std::move(options)) {}

ShadowsocksVpn::~ShadowsocksVpn() { Stop(); }

void ShadowsocksVpn::Connect(const std::string& text) {
  ShadowsocksKeyResult parsed = ParseShadowsocksKey(text);
  if (!parsed.key) throw VpnError("malformed access key: " + parsed.error);
  const std::string executable = FindExecutable(options_.executable);
  if (executable.empty()) throw VpnError("the tunnel client " + options_.executable + " is not installed");
  Stop();

  std::filesystem::path base =
      options_.scratchFolder.empty() ? std::filesystem::temp_directory_path() : options_.scratchFolder;
  std::error_code ec;
  std::filesystem::create_directories(base, ec);
  std::string pattern = (base / "vpn-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw VpnError(Errno("cannot make the tunnel's folder"));
  folder_ = pattern;  // mkdtemp makes it owner-only

  port_ = FreeLoopbackPort();
  const ShadowsocksKey& key = *parsed.key;
  nlohmann::json config = {{"server", key.host},      {"server_port", key.port},
                           {"local_address", "127.0.0.1"}, {"local_port", port_},
                           {"password", key.password}, {"method", key.method},
                           {"timeout", 60}};
  const std::filesystem::path configPath = folder_ / "ss-local.json";
  if (FileWriteResult w = WriteFileAtomically(configPath, config.dump(), 0600); !w) {
    Stop();
    throw VpnError("cannot write the tunnel's configuration: " + w.error);
  }

  const std::string configArg = configPath.string();
  std::vector<char*> argv = {const_cast<char*>(executable.c_str()), const_cast<char*>("-c"),
                             const_cast<char*>(configArg.c_str()), nullptr};
  const pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid < 0) {
    Stop();
    throw VpnError(Errno("cannot start the tunnel client"));
  }
  if (pid == 0) {
    // Only async-signal-safe calls until exec. The child dies with the client, however the
    // client ends, so no tunnel outlives it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  child_ = pid;
  up_ = false;
  starting_.emplace();
}

bool ShadowsocksVpn::IsConnected() {
  if (child_ < 0) return false;
  int status = 0;
  pid_t done = ::waitpid(child_, &status, WNOHANG);
  if (done == child_) {
    child_ = -1;
    up_ = false;
    starting_.reset();
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    throw VpnError("the tunnel client exited with status " + std::to_string(code));
  }
  if (!up_ && SocksGreets(port_)) {
    up_ = true;
    starting_.reset();
    // It has read its configuration: the password need not stay on disk.
    std::error_code ec;
    std::filesystem::remove(folder_ / "ss-local.json", ec);
  }
  return up_;
}

std::string ShadowsocksVpn::Route() const {
  return up_ ? "socks5h://127.0.0.1:" + std::to_string(port_) : std::string();
}

void ShadowsocksVpn::Stop() {
  if (child_ > 0) {
    ::kill(child_, SIGTERM);
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (::waitpid(child_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  child_ = -1;
  up_ = false;
  starting_.reset();
  if (!folder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    folder_.clear();
  }
}

}  // namespace platform
