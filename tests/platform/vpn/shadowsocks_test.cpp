// Access keys as providers hand them out, and the desktop tunnel client run as a child.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/vpn/shadowsocks_key.h"
#include "platform/vpn/shadowsocks_vpn.h"

namespace platform {
namespace {

// One key and the parts it must split into. The host is expected without the brackets an IPv6
// address has in the key.
struct KeyCase {
  const char* key;
  const char* method;
  const char* password;
  const char* host;
  int port;
};

TEST(ShadowsocksKeyTest, ReadsEveryUsualForm) {
  // The password "pa:ss" shows that only the first colon separates cipher from password; later
  // colons belong to the password.
  const KeyCase cases[] = {
      // base64url("chacha20-ietf-poly1305:s3cret"), unpadded, as outline keys are
      {"ss://Y2hhY2hhMjAtaWV0Zi1wb2x5MTMwNTpzM2NyZXQ@198.51.100.7:8388/?outline=1#Tokyo",
       "chacha20-ietf-poly1305", "s3cret", "198.51.100.7", 8388},
      // padded standard alphabet, a name, no trailing slash
      {"ss://YWVzLTI1Ni1nY206cGE6c3M=@vpn.example.org:443#x", "aes-256-gcm", "pa:ss",
       "vpn.example.org", 443},
      // the user part percent-encoded instead
      {"ss://aes-128-gcm:p%40ss%2Fw@[2001:db8::1]:9000", "aes-128-gcm", "p@ss/w", "2001:db8::1", 9000},
      // the older form: base64("aes-256-gcm:pw@10.0.0.1:8000")
      {"ss://YWVzLTI1Ni1nY206cHdAMTAuMC4wLjE6ODAwMA#old", "aes-256-gcm", "pw", "10.0.0.1", 8000},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.key);
    ShadowsocksKeyResult r = ParseShadowsocksKey(c.key);
    // Stops the test on a refused key, because the lines below dereference the result.
    ASSERT_TRUE(r.key) << r.error;
    EXPECT_EQ(r.key->method, c.method);
    EXPECT_EQ(r.key->password, c.password);
    EXPECT_EQ(r.key->host, c.host);
    EXPECT_EQ(r.key->port, c.port);
  }
}

// Each refusal must name its cause and yield no key. Rows built around the password "hunter2" also
// check that the error text does not repeat it, even where the parser had to decode it first.
TEST(ShadowsocksKeyTest, RefusesMalformedKeysWithoutQuotingThem) {
  // Ports run from 1 to 65535, so both 0 and 70000 are refused. A percent escape cut short, as in
  // "%4", is reported with the same words as bad base64.
  const std::pair<const char*, const char*> cases[] = {
      {"YOUR_OUTLINE_KEY_HERE", "not an ss:// access key"},
      {"ss://!!!@host:1", "not valid base64"},
      // base64("rot13:hunter2")
      {"ss://cm90MTM6aHVudGVyMg@host:8388", "unsupported cipher \"rot13\""},
      // base64("aes-256-gcm:")
      {"ss://YWVzLTI1Ni1nY206@host:8388", "no password"},
      // base64("aes-256-gcm:hunter2")
      {"ss://YWVzLTI1Ni1nY206aHVudGVyMg@host", "no server port"},
      {"ss://YWVzLTI1Ni1nY206aHVudGVyMg@host:0", "not a port number"},
      {"ss://YWVzLTI1Ni1nY206aHVudGVyMg@host:70000", "not a port number"},
      {"ss://YWVzLTI1Ni1nY206aHVudGVyMg@ho\"st:80", "no valid server"},
      {"ss://aes-256-gcm:hunter2%4@host:80", "not valid base64"},
  };
  for (auto [key, error] : cases) {
    SCOPED_TRACE(key);
    ShadowsocksKeyResult r = ParseShadowsocksKey(key);
    EXPECT_FALSE(r.key);
    // Matches a fragment only, so the rest of the message may change without breaking the row.
    EXPECT_NE(r.error.find(error), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find("hunter2"), std::string::npos);
  }
}

// Gives each test a folder of its own for the files the tunnel client writes, and removes it with
// its contents afterwards.
class ShadowsocksVpnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keep test runs that share the temp directory, even at the same
    // time, out of each other's files.
    folder = std::filesystem::temp_directory_path() /
             ("vpn-test-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Polls the tunnel for up to 10 s of wall time: the child is a real process.
  static bool WaitConnected(ShadowsocksVpn& vpn) {
    // The steady clock keeps the limit right if the system time is changed meanwhile.
    // IsConnected() throws once the child has exited, so a dead client ends the wait early with an
    // exception rather than after the full 10 s.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (vpn.IsConnected()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  std::filesystem::path folder;
};

// Follows one real ss-local process through its life, so the program must be installed, and /proc
// must exist. The order matters: the config file can be inspected only between Connect() and the
// first successful poll, since it is gone after that.
TEST_F(ShadowsocksVpnTest, StartsTheClientWithTheKeyOnlyInAnOwnerOnlyFileAndStopsIt) {
  ShadowsocksVpn vpn({"ss-local", folder});
  EXPECT_FALSE(vpn.IsConnected());
  EXPECT_EQ(vpn.Route(), "");
  // base64url("chacha20-ietf-poly1305:hunter2-secret"); nothing listens at the server, which
  // the local side does not need to come up.
  vpn.Connect("ss://Y2hhY2hhMjAtaWV0Zi1wb2x5MTMwNTpodW50ZXIyLXNlY3JldA@127.0.0.1:9#t");
  // Kept in a local because the pid is needed again after Stop(), to prove the process is gone.
  const pid_t child = vpn.childPid();
  ASSERT_GT(child, 0);

  // The kernel lists the arguments here with NUL bytes between them. Copying the whole stream
  // buffer keeps those bytes, so the search covers every argument and not just the program name.
  std::ifstream cmdline("/proc/" + std::to_string(child) + "/cmdline");
  std::stringstream args;
  args << cmdline.rdbuf();
  EXPECT_EQ(args.str().find("hunter2"), std::string::npos);

  // Without this flag the loop would pass when no config file was found at all.
  bool sawConfig = false;
  // Recursive, so the file is found whether it lies in the folder itself or in a subfolder.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().filename() != "ss-local.json") continue;
    sawConfig = true;
    struct stat st {};
    ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
    // The mask drops the file type bits; 0600 means read and write for the owner and nothing for
    // group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  EXPECT_TRUE(sawConfig);

  ASSERT_TRUE(WaitConnected(vpn));
  // The route names the local SOCKS port; with socks5h the proxy resolves host names, not the
  // caller.
  EXPECT_EQ(vpn.Route(), "socks5h://127.0.0.1:" + std::to_string(vpn.localPort()));
  // Read by the child once it is up, so the password no longer lies on disk.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    EXPECT_NE(entry.path().filename(), "ss-local.json");

  vpn.Stop();
  // Signal 0 sends nothing and only asks whether the pid exists. A child that had ended but was
  // not yet reaped would still be found, so this also checks that Stop() waited for it.
  EXPECT_NE(::kill(child, 0), 0);
  EXPECT_EQ(vpn.Route(), "");
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// Failures come by two ways: a bad key or a program that cannot be started throws from Connect(),
// while a client that starts and then dies throws from a later IsConnected().
TEST_F(ShadowsocksVpnTest, FailuresReachTheCaller) {
  ShadowsocksVpn vpn({"ss-local", folder});
  EXPECT_THROW(vpn.Connect("YOUR_OUTLINE_KEY_HERE"), VpnError);
  // -1 stands for no child: the key is refused before anything is started.
  EXPECT_EQ(vpn.childPid(), -1);

  const char* key = "ss://Y2hhY2hhMjAtaWV0Zi1wb2x5MTMwNTpodW50ZXIyLXNlY3JldA@127.0.0.1:9";
  ShadowsocksVpn missing({"no-such-tunnel-client", folder});
  EXPECT_THROW(missing.Connect(key), VpnError);

  // A client that exits at once is a failed poll, with its status.
  ShadowsocksVpn exits({"/bin/false", folder});
  // Does not throw, because /bin/false does start; its exit status 1 can only show up in a later
  // poll.
  exits.Connect(key);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool threw = false;
  // The child needs a moment to exit, so early polls may return normally. The loop ends at the
  // first throw, or after 10 s if none comes.
  while (!threw && std::chrono::steady_clock::now() < deadline) {
    try {
      exits.IsConnected();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } catch (const VpnError& e) {
      threw = true;
      EXPECT_STREQ(e.what(), "the tunnel client exited with status 1");
    }
  }
  EXPECT_TRUE(threw);
}

}  // namespace
}  // namespace platform
