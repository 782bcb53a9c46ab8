// The keyring backend against a private message bus started by the test: the probe must see
// whether a Secret Service name is owned, and a service that does not answer properly must
// give logged failures, never a crash or a leaked value.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>

#include "../files/temp_folder.h"
#include "engine/log.h"
#include "platform/secure/keyring_secure_store.h"

extern char** environ;

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing::TempFolder;
using testing::WriteText;

// A bus with no activatable services, so the answer does not depend on what the machine has.
class PrivateBus {
 public:
  explicit PrivateBus(const std::filesystem::path& folder) {
    const std::string config = (folder / "bus.conf").string();
    WriteText(config,
              "<busconfig><type>session</type><listen>unix:path=" + (folder / "bus").string() +
                  "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                  "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                  "<allow own=\"*\"/></policy></busconfig>");
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string configArg = "--config-file=" + config;
    char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(configArg.c_str()),
                    const_cast<char*>("--nofork"), const_cast<char*>("--print-address=1"), nullptr};
    if (::posix_spawn(&pid_, kDaemon, &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The daemon prints its address once it listens; reading it is the readiness signal.
    if (FILE* in = ::fdopen(out[0], "r")) {
      char line[512] = {};
      if (std::fgets(line, sizeof line, in)) address_ = line;
      std::fclose(in);
    }
    while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r')) {
      address_.pop_back();
    }
  }
  ~PrivateBus() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  static bool Installed() { return ::access(kDaemon, X_OK) == 0; }
  const std::string& address() const { return address_; }

 private:
  static constexpr const char* kDaemon = "/usr/bin/dbus-daemon";
  pid_t pid_ = -1;
  std::string address_;
};

TEST(KeyringSecureStore, ProbeAndFailuresOnAPrivateBus) {
  if (!PrivateBus::Installed()) GTEST_SKIP() << "dbus-daemon is not installed";
  TempFolder temp;
  PrivateBus bus(temp.path());
  ASSERT_FALSE(bus.address().empty());
  ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);

  // The shared session connection must not end the test process when the bus goes away.
  GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_NE(session, nullptr);
  g_dbus_connection_set_exit_on_close(session, FALSE);

  EXPECT_FALSE(SecretServiceAvailable(500ms)) << "nothing owns the Secret Service name yet";

  // A separate connection takes the name but exports nothing, like a broken keyring daemon.
  GDBusConnection* impostor = g_dbus_connection_new_for_address_sync(
      bus.address().c_str(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  ASSERT_NE(impostor, nullptr);
  g_dbus_connection_set_exit_on_close(impostor, FALSE);
  GVariant* reply = g_dbus_connection_call_sync(
      impostor, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", 4u), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  ASSERT_NE(reply, nullptr);
  g_variant_unref(reply);

  EXPECT_TRUE(SecretServiceAvailable(500ms));

  {
    engine::ScopedLogCapture log;
    KeyringSecureStore store("casino-client-test");
    EXPECT_FALSE(store.Set("LongLiveTokens", "TOKEN-7f3a9c"));
    EXPECT_EQ(store.Get("LongLiveTokens"), std::nullopt);
    EXPECT_FALSE(store.Delete("LongLiveTokens"));
    EXPECT_TRUE(log.Contains("cannot store \"LongLiveTokens\" in the keyring"));
    EXPECT_TRUE(log.Contains("cannot read \"LongLiveTokens\" from the keyring"));
    for (const engine::LogLine& line : log.Lines()) {
      EXPECT_EQ(line.text.find("TOKEN-7f3a9c"), std::string::npos) << line.text;
    }
  }

  g_object_unref(impostor);
  g_object_unref(session);
}

}  // namespace
}  // namespace platform
