// The route check's flow against a scripted plug-in and scripted address services: the status
// texts in order, the verdicts, and the failures of each step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/testing/test_engine.h"
#include "platform/http/fake_http_client.h"
#include "platform/vpn/scripted_vpn.h"
#include "route_check/vpn_manager.h"
#include "route_check/vpn_test.h"

namespace route_check {
namespace {

using platform::FakeHttpAnswer;
using platform::HttpMethod;

constexpr const char* kJsonService = "http://echo-json.test/ip";
constexpr const char* kTextService = "http://echo-text.test/plain";

class VpnTestFlow : public ::testing::Test {
 protected:
  void SetUp() override { platform::VpnPlugin::Install(vpn); }
  void TearDown() override { platform::VpnPlugin::Install(nullptr); }

  void Open() {
    t.LoadScene([&](engine::Scene&) {
      auto* root = engine::GameObject::CreateUI("RouteCheck");
      connection = engine::GameObject::CreateUI("connectionText", root)->AddComponent<engine::Text>();
      status = engine::GameObject::CreateUI("statusText", root)->AddComponent<engine::Text>();
      test = root->AddComponent<VPNTest>();
      test->vpnKey = "ss://KEY";
      test->ipServices = {kJsonService, kTextService};
      test->http = &http;
      test->connectionText = connection;
      test->statusText = status;
    });
  }

  // Runs the check to its end (or `seconds` of frame time), keeping every status shown.
  void Run(float seconds = 40) {
    const int frames = static_cast<int>(seconds / t.frameTime);
    for (int i = 0; i < frames; ++i) {
      t.Frames(1);
      if (statuses.empty() || statuses.back() != status->text) statuses.push_back(status->text);
      if (t.log.Contains("=== TEST COMPLETE ===")) break;
    }
  }

  std::shared_ptr<platform::ScriptedVpn> vpn = std::make_shared<platform::ScriptedVpn>();
  platform::FakeHttpClient http;
  engine::testing::TestEngine t;
  VPNTest* test = nullptr;
  engine::Text* connection = nullptr;
  engine::Text* status = nullptr;
  std::vector<std::string> statuses;
};

TEST_F(VpnTestFlow, ConnectedAtTheFirstPollShowsNoCountAndJudgesTheChangedAddress) {
  http.Script(HttpMethod::Get, "/ip", FakeHttpAnswer(200, R"({"ip":"10.1.1.1"})"));
  http.Script(HttpMethod::Get, "/ip", FakeHttpAnswer::Failure("Could not resolve host"));
  http.Script(HttpMethod::Get, "/plain", FakeHttpAnswer(200, "10.2.2.2\n"));
  vpn->route = "socks5h://127.0.0.1:9";
  Open();
  Run();

  // "Connecting VPN..." lasts no frame: the first poll follows the connect call at once.
  EXPECT_EQ(statuses, (std::vector<std::string>{"", "✅ Connected", "✅ VPN WORKING"}));
  EXPECT_EQ(vpn->keys, std::vector<std::string>{"ss://KEY"});
  EXPECT_EQ(vpn->polls, 1);
  // The first service's JSON is passed on as received, not parsed.
  EXPECT_EQ(test->ipBefore, R"({"ip":"10.1.1.1"})");
  EXPECT_EQ(test->ipAfter, "10.2.2.2\n");
  EXPECT_EQ(connection->text, "Before VPN IP:\n{\"ip\":\"10.1.1.1\"}\n\nAfter VPN IP:\n10.2.2.2\n");
  // Before the tunnel the lookup goes direct; once it is up, through it.
  ASSERT_EQ(http.requests().size(), 3u);
  EXPECT_EQ(http.requests()[0].proxy, "");
  EXPECT_EQ(http.requests()[1].proxy, "socks5h://127.0.0.1:9");
  EXPECT_EQ(http.requests()[2].proxy, "socks5h://127.0.0.1:9");
  EXPECT_EQ(http.requests()[2].url, kTextService);
  EXPECT_TRUE(t.log.Contains("VPN SUCCESS: IP CHANGED"));
  EXPECT_TRUE(t.log.Contains("=== VPN TEST START ==="));
}

TEST_F(VpnTestFlow, NeverConnectedCountsNineteenSecondsThenTimesOutAtTheTwentiethPoll) {
  http.Script(HttpMethod::Get, "/ip", FakeHttpAnswer(200, R"({"ip":"10.1.1.1"})"));
  vpn->connectedAnswers = {false};
  Open();
  Run(30);

  std::vector<std::string> expected = {""};
  for (int s = 1; s <= 19; ++s) expected.push_back("Connecting... " + std::to_string(s) + "s");
  expected.push_back("❌ Timeout");
  EXPECT_EQ(statuses, expected);
  EXPECT_EQ(vpn->polls, 20);
  EXPECT_TRUE(t.log.Contains("VPN TIMEOUT"));
  EXPECT_FALSE(t.log.Contains("=== TEST COMPLETE ==="));
  EXPECT_EQ(http.requests().size(), 1u);
}

TEST_F(VpnTestFlow, ConnectedAtTheThirdPollWaitsThreeSecondsBeforeTheSecondLookup) {
  http.Script(HttpMethod::Get, "/ip", FakeHttpAnswer(200, "A"));
  http.Script(HttpMethod::Get, "/ip", FakeHttpAnswer(200, "B"));
  vpn->connectedAnswers = {false, false, true};
  Open();
  t.Frames(3);
  EXPECT_EQ(status->text, "Connecting... 1s");
  t.Seconds(2.05f);
  EXPECT_EQ(status->text, "✅ Connected");
  t.Seconds(2.9f);
  EXPECT_EQ(http.requests().size(), 1u);
  t.Seconds(0.2f);
  t.Frames(2);
  EXPECT_EQ(http.requests().size(), 2u);
  EXPECT_EQ(status->text, "✅ VPN WORKING");
}

struct VerdictCase {
  const char* name;
  std::vector<FakeHttpAnswer> jsonAnswers, textAnswers;
  const char* before;
  const char* after;
  const char* status;
};

TEST_F(VpnTestFlow, Verdicts) {
  const VerdictCase cases[] = {
      {"the same text twice", {FakeHttpAnswer(200, "10.1.1.1")}, {}, "10.1.1.1", "10.1.1.1",
       "❌ VPN NOT WORKING"},
      {"both lookups failing", {FakeHttpAnswer(503, "busy")}, {FakeHttpAnswer::Failure("refused")},
       "ERROR", "ERROR", "❌ VPN NOT WORKING"},
      {"an empty first answer", {FakeHttpAnswer(200, ""), FakeHttpAnswer(200, "10.2.2.2")}, {}, "",
       "10.2.2.2", "❌ VPN NOT WORKING"},
      // A tunnel that carries nothing must not pass for a changed address.
      {"the lookup through the tunnel failing",
       {FakeHttpAnswer(200, "10.1.1.1"), FakeHttpAnswer::Failure("timed out")},
       {FakeHttpAnswer::Failure("refused")}, "10.1.1.1", "ERROR", "❌ VPN NOT WORKING"},
      {"the first service down, the second answering", {FakeHttpAnswer::Failure("refused")},
       {FakeHttpAnswer(200, "10.1.1.1"), FakeHttpAnswer(200, "10.3.3.3")}, "10.1.1.1", "10.3.3.3",
       "✅ VPN WORKING"},
  };
  for (const VerdictCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::FakeHttpClient local;
    for (const auto& a : c.jsonAnswers) local.Script(HttpMethod::Get, "/ip", a);
    for (const auto& a : c.textAnswers) local.Script(HttpMethod::Get, "/plain", a);
    Open();
    test->http = &local;
    Run();
    EXPECT_EQ(test->ipBefore, c.before);
    EXPECT_EQ(test->ipAfter, c.after);
    EXPECT_EQ(status->text, c.status);
    t.log.sink().Clear();
  }
}

TEST_F(VpnTestFlow, AFailedConnectEndsTheCheck) {
  http.Script(HttpMethod::Get, "/ip", FakeHttpAnswer(200, "10.1.1.1"));
  vpn->connectFailure = "malformed access key: not an ss:// access key";
  Open();
  Run();
  EXPECT_EQ(status->text, "Connect FAILED");
  EXPECT_TRUE(t.log.Contains("VPN connect error: malformed access key: not an ss:// access key"));
  EXPECT_EQ(vpn->polls, 0);
}

TEST_F(VpnTestFlow, AFailedPollEndsTheCheckWithTheStatusUnchanged) {
  http.Script(HttpMethod::Get, "/ip", FakeHttpAnswer(200, "10.1.1.1"));
  vpn->isConnectedFailure = "the tunnel client exited with status 1";
  Open();
  Run();
  EXPECT_EQ(status->text, "Connecting VPN...");
  EXPECT_TRUE(t.log.Contains("isConnected error: the tunnel client exited with status 1"));
  EXPECT_FALSE(t.log.Contains("=== TEST COMPLETE ==="));
}

TEST_F(VpnTestFlow, WithoutAPlugInTheConnectFails) {
  platform::VpnPlugin::Install(nullptr);
  http.Script(HttpMethod::Get, "/ip", FakeHttpAnswer(200, "10.1.1.1"));
  Open();
  Run();
  EXPECT_EQ(status->text, "Connect FAILED");
  EXPECT_TRUE(t.log.Contains("VPN connect error: the VPN plug-in is not available"));
}

TEST(VpnManagerTest, OffersThePlugInCallsAndKnowsItsInstance) {
  engine::testing::TestEngine t;
  auto vpn = std::make_shared<platform::ScriptedVpn>();
  vpn->connectedAnswers = {false, true};
  platform::VpnPlugin::Install(vpn);
  VPNManager* manager = nullptr;
  t.LoadScene([&](engine::Scene&) {
    manager = engine::GameObject::Create("VPNManager")->AddComponent<VPNManager>();
  });
  EXPECT_EQ(VPNManager::Instance, manager);
  manager->ConnectVPN("ss://A");
  EXPECT_FALSE(manager->IsVPNConnected());
  EXPECT_TRUE(manager->IsVPNConnected());
  EXPECT_EQ(vpn->keys, std::vector<std::string>{"ss://A"});
  vpn->isConnectedFailure = "bridge down";
  EXPECT_THROW(manager->IsVPNConnected(), platform::VpnError);
  platform::VpnPlugin::Install(nullptr);
  EXPECT_THROW(manager->ConnectVPN("ss://A"), platform::VpnError);
}

}  // namespace
}  // namespace route_check
