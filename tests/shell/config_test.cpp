/*
 * Checks how command-line flags become options and how options become a service configuration.
 * Both steps return a variant that holds either the result or an error text. For the operator the
 * result is itself optional, and empty means that nothing was configured. Two helpers unwrap these
 * layers for the tests, which then compare single fields.
 */
#include "shell/config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace shell {
namespace {

// The text after << is evaluated only when the check fails, which is when the variant does hold an
// error. Default options are then returned, so the caller's checks can go on.
Options Parse(std::vector<std::string_view> args) {
  auto r = ParseArgs(args);
  EXPECT_TRUE(std::holds_alternative<Options>(r)) << std::get<std::string>(r);
  return std::holds_alternative<Options>(r) ? std::get<Options>(r) : Options{};
}

TEST(ShellArgs, FlagsAndTheirChecks) {
  Options o = Parse({"--headless", "--dt", "0.05", "--drive", "-", "--drive-port", "0",
                     "--data-dir", "/tmp/d", "--size", "800x600"});
  EXPECT_TRUE(o.headless);
  EXPECT_FLOAT_EQ(o.dt, 0.05f);
  EXPECT_EQ(o.drive, "-");
  EXPECT_EQ(o.drivePort, 0);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.windowWidth, 800);
  // One row for each kind of refusal: a zero step, a step that is no number, a port above 65535, a
  // flag without its value, a size without a height and an unknown flag.
  for (std::vector<std::string_view> bad :
       {std::vector<std::string_view>{"--dt", "0"}, {"--dt", "x"}, {"--drive-port", "70000"},
        {"--api"}, {"--size", "12"}, {"--frobnicate"}}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(ParseArgs(bad))) << bad[0];
  }
}

session::ServiceConfig Resolved(const Options& o) {
  auto r = ResolveOperator(o);
  EXPECT_TRUE(std::holds_alternative<std::optional<session::ServiceConfig>>(r))
      << std::get<std::string>(r);
  auto c = std::get<std::optional<session::ServiceConfig>>(r);
  EXPECT_TRUE(c.has_value());
  return c.value_or(session::ServiceConfig{});
}

TEST(ShellOperator, NothingConfiguredMeansTheSandbox) {
  auto r = ResolveOperator(Options{});
  ASSERT_TRUE(std::holds_alternative<std::optional<session::ServiceConfig>>(r));
  EXPECT_FALSE(std::get<std::optional<session::ServiceConfig>>(r).has_value());
}

TEST(ShellOperator, TheInProcessSandboxIsAlsoTheUpdateSite) {
  const session::ServiceConfig c = LoopbackConfig(4321, "SANDBOX");
  EXPECT_EQ(c.apiUrl, "http://127.0.0.1:4321/");
  EXPECT_EQ(c.updateLink, "http://127.0.0.1:4321/download");
  EXPECT_EQ(c.agentcode, "SANDBOX");
}

TEST(ShellOperator, ApiFlagDerivesTheMessagingAddresses) {
  Options o;
  o.api = "https://api.example.test:8443";
  o.gameWs = "wss://game.example.test/";
  o.agentCode = "AG1";
  session::ServiceConfig c = Resolved(o);
  EXPECT_EQ(c.apiUrl, "https://api.example.test:8443/");
  // The host drops both scheme and port, while wsUrl keeps the port and turns https into wss.
  EXPECT_EQ(c.host, "api.example.test");
  EXPECT_EQ(c.wsUrl, "wss://api.example.test:8443/api/v1/ws");
  // The game address loses its trailing slash, whereas apiUrl above gains one.
  EXPECT_EQ(c.WebsocketUrl, "wss://game.example.test");
  EXPECT_EQ(c.agentcode, "AG1");
}

TEST(ShellOperator, ConfigFileWithFlagsOverIt) {
  auto path = std::filesystem::temp_directory_path() / "shell_config_test.json";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  std::ofstream(path) << R"({"apiUrl": "https://a.test/", "WebsocketUrl": "wss://g.test",
                             "agentcode": "FILE", "wsUrl": "wss://a.test/api/v1/ws"})";
  Options o;
  o.configFile = path.string();
  o.agentCode = "FLAG";
  session::ServiceConfig c = Resolved(o);
  EXPECT_EQ(c.apiUrl, "https://a.test/");
  EXPECT_EQ(c.agentcode, "FLAG");
  // The file names no host, so it is taken from apiUrl.
  EXPECT_EQ(c.host, "a.test");
  EXPECT_EQ(c.updateLink, "");  // a real operator names its own update site, or none

  std::ofstream(path) << R"({"apiUrl": "https://a.test/", "WebsocketUrl": "wss://g.test",
                             "updateLink": "https://a.test/app"})";
  EXPECT_EQ(Resolved(o).updateLink, "https://a.test/app");
  std::ofstream(path) << R"({"apiUrl": 5})";
  // A value of the wrong type is an error and is not skipped.
  EXPECT_TRUE(std::holds_alternative<std::string>(ResolveOperator(o)));
  std::filesystem::remove(path);

  // An API address alone is refused, since the game address cannot be derived from it.
  Options noGame;
  noGame.api = "https://a.test/";
  EXPECT_TRUE(std::holds_alternative<std::string>(ResolveOperator(noGame)));
  Options badScheme;
  badScheme.api = "ftp://a.test/";
  badScheme.gameWs = "wss://g.test";
  EXPECT_TRUE(std::holds_alternative<std::string>(ResolveOperator(badScheme)));
}

}  // namespace
}  // namespace shell
