// The route check of the built client through a real tunnel: a local shadowsocks server whose
// outgoing connections leave from 127.0.0.2, so the sandbox's address service really sees a
// different caller once the client's tunnel is up.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/integration/support/client_process.h"

namespace {

int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

bool Listening(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

std::string Base64Url(const std::string& in) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (unsigned char c : in) {
    value = value << 8 | c;
    bits += 8;
    while (bits >= 6) out += k[(value >> (bits -= 6)) & 63];
  }
  if (bits > 0) out += k[(value << (6 - bits)) & 63];
  return out;
}

// The tunnel's far end, for the length of one test.
class TunnelServer {
 public:
  TunnelServer(const std::string& password) : port_(FreePort()) {
    const std::string portText = std::to_string(port_);
    pid_ = ::fork();
    if (pid_ == 0) {
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execlp("ss-server", "ss-server", "-s", "127.0.0.1", "-p", portText.c_str(), "-k",
               password.c_str(), "-m", "chacha20-ietf-poly1305", "-b", "127.0.0.2", nullptr);
      ::_exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Listening(port_) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ~TunnelServer() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  int port() const { return port_; }

 private:
  int port_;
  pid_t pid_ = -1;
};

// Processes whose command line mentions `fragment`.
int ProcessesMentioning(const std::string& fragment) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "cmdline");
    std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (cmdline.find(fragment) != std::string::npos) ++count;
  }
  return count;
}

struct Check {
  std::string output;
  int exitCode;
  std::filesystem::path folder;
};

Check RunRouteCheck(const std::string& key, const std::string& expectedStatus) {
  std::filesystem::path folder = integration::FreshTestFolder("casino-route-check-");
  {
    std::ofstream config(folder / "route-check.json");
    config << R"({"vpnKey": ")" << key << R"("})";
  }
  std::filesystem::permissions(folder / "route-check.json", std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::owner_write);
  {
    std::ofstream script(folder / "check.drive");
    script << "wait_for //statusText text \"" << expectedStatus << "\" 60\n"
           << "text //connectionText\n";
  }
  integration::CommandRun run = integration::RunCommand(
      std::string(CASINO_BINARY) + " --headless --scene RouteCheck --data-dir " +
      (folder / "data").string() + " --cache-dir " + (folder / "cache").string() +
      " --route-check " + (folder / "route-check.json").string() + " --drive " +
      (folder / "check.drive").string());
  return {run.output, run.exitCode, folder};
}

TEST(RouteCheckDriveTest, TheTunnelChangesTheAddressTheSandboxSees) {
  const std::string password = "tunnel-pw-" + std::to_string(::getpid());
  TunnelServer server(password);
  const std::string key = "ss://" + Base64Url("chacha20-ietf-poly1305:" + password) +
                          "@127.0.0.1:" + std::to_string(server.port()) + "/?outline=1#loopback";
  Check check = RunRouteCheck(key, "✅ VPN WORKING");
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_NE(check.output.find(R"(Before VPN IP:\n{\"ip\":\"127.0.0.1\"})"), std::string::npos)
      << check.output;
  EXPECT_NE(check.output.find(R"(After VPN IP:\n{\"ip\":\"127.0.0.2\"})"), std::string::npos)
      << check.output;
  EXPECT_NE(check.output.find("VPN SUCCESS: IP CHANGED"), std::string::npos);
  EXPECT_EQ(check.output.find(password), std::string::npos) << "the key's password reached the log";
  EXPECT_EQ(ProcessesMentioning(check.folder.string()), 0) << "a tunnel client outlived the client";
  std::filesystem::remove_all(check.folder);
}

TEST(RouteCheckDriveTest, AWrongPasswordIsNoWorkingRoute) {
  TunnelServer server("the-right-one");
  const std::string key = "ss://" + Base64Url("chacha20-ietf-poly1305:a-wrong-one") +
                          "@127.0.0.1:" + std::to_string(server.port());
  Check check = RunRouteCheck(key, "❌ VPN NOT WORKING");
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_NE(check.output.find("VPN FAILED: IP SAME"), std::string::npos) << check.output;
  EXPECT_EQ(ProcessesMentioning(check.folder.string()), 0) << "a tunnel client outlived the client";
  std::filesystem::remove_all(check.folder);
}

}  // namespace
