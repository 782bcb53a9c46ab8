// The room screen's launch request: what it sends, what it stores, and its failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "buffalo/buffalo_room.h"
#include "engine/testing/test_engine.h"
#include "platform/http/fake_http_client.h"
#include "platform/settings/memory_settings_store.h"
#include "session/api_manager.h"
#include "session/global_value_manager.h"

namespace buffalo {
namespace {

constexpr const char* kPath = "/api/v1/user/operators/aos/launch-game";
constexpr const char* kAnswer =
    R"({"success":false,"data":{"userId":"77","sign":"SIG-XYZ-123","time":1700000000123},)"
    R"("message":"ok","timestamp":"2026-01-01T00:00:00Z"})";

platform::FakeHttpAnswer Answer(long status, std::string body) {
  platform::FakeHttpAnswer answer;
  answer.status = status;
  answer.body = std::move(body);
  return answer;
}

platform::FakeHttpAnswer Refused(std::string error) {
  platform::FakeHttpAnswer answer;
  answer.connectionError = std::move(error);
  return answer;
}

class BuffaloRoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session::ServiceConfig config;
    config.apiUrl = "https://api.test/";
    config.agentcode = "AGENT7";
    session::GlobalValueManager::Configure(config);
    session::APIManager::Token = "TOKEN-1";
  }
  void TearDown() override { session::APIManager::Token.clear(); }

  // Builds the room screen; the launch starts as the component becomes active.
  void Open(int whichRoom) {
    t.LoadScene([&](engine::Scene&) {
      auto* root = engine::GameObject::CreateUI("BuffaloChooseRoom");
      panel = engine::GameObject::CreateUI("Connectingpanel", root);
      panel->SetActive(false);
      room = root->AddComponent<BuffaloRoom>();
      room->WhichRoom = whichRoom;
      room->Connectingpanel = panel;
      room->settings = &settings;
      room->http = &http;
    });
  }

  platform::MemorySettingsStore settings;
  platform::FakeHttpClient http;
  engine::testing::TestEngine t;
  BuffaloRoom* room = nullptr;
  engine::GameObject* panel = nullptr;
};

std::string Header(const platform::HttpRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.headers)
    if (key == name) return value;
  return "<absent>";
}

TEST_F(BuffaloRoomTest, StoresTheCredentialsAndHidesTheConnectingPanel) {
  http.Script(platform::HttpMethod::Post, kPath, Answer(200, kAnswer));
  Open(0);
  EXPECT_TRUE(panel->activeSelf());
  t.Frames(3);
  ASSERT_EQ(http.requests().size(), 1u);
  const platform::HttpRequest& request = http.requests()[0];
  EXPECT_EQ(request.method, platform::HttpMethod::Post);
  EXPECT_EQ(request.url, std::string("https://api.test/api/v1/user/operators/aos/launch-game"));
  EXPECT_EQ(
      std::string(request.body.begin(), request.body.end()),
      R"({"gameCode":"african-buffalo","gameType":"SLOT","productCode":22,"platform":"WEB"})");
  EXPECT_EQ(Header(request, "Authorization"), "Bearer TOKEN-1");
  EXPECT_EQ(Header(request, "Accept"), "application/json");
  EXPECT_EQ(Header(request, "agentCode"), "AGENT7");
  EXPECT_EQ(Header(request, "Content-Type"), "application/json");

  // The success flag is not consulted; the three values are saved.
  EXPECT_EQ(settings.Saved().GetString("UserId", ""), "77");
  EXPECT_EQ(settings.Saved().GetString("Sign", ""), "SIG-XYZ-123");
  EXPECT_EQ(settings.Saved().GetString("Time", ""), "1700000000123");
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(
      t.log.Contains("Sending request to: https://api.test/api/v1/user/operators/aos/launch-game"));
  EXPECT_TRUE(t.log.Contains("BuffaloRoom"));
  for (const auto& line : t.log.Lines()) {
    EXPECT_EQ(line.text.find("SIG-XYZ-123"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("TOKEN-1"), std::string::npos) << line.text;
  }
}

TEST_F(BuffaloRoomTest, FailuresLeaveThePanelUpAndTheOldCredentials) {
  struct Case {
    const char* name;
    platform::FakeHttpAnswer answer;
    const char* log;
  };
  const Case cases[] = {
      {"server error", Answer(500, kAnswer), "Status Code: 500"},
      {"no connection", Refused("Could not connect"), "Could not connect"},
      {"not JSON", Answer(200, "<html>gateway</html>"), "Failed to parse response: "},
      {"wrong shape", Answer(200, R"({"data":{"time":"soon"}})"), "Failed to parse response: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.SetString("Sign", "OLD");
    http.Script(platform::HttpMethod::Post, kPath, c.answer);
    Open(1);
    t.Frames(3);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(settings.GetString("Sign", ""), "OLD");
    EXPECT_TRUE(t.log.Contains(c.log));
  }
}

TEST_F(BuffaloRoomTest, RoomNumberDecidesLaunchAndEntry) {
  http.Script(platform::HttpMethod::Post, kPath, Answer(200, kAnswer));
  struct Case {
    int whichRoom;
    size_t requests;
    bool enters;
  };
  const Case cases[] = {{0, 1, true}, {1, 1, false}, {2, 0, false}};
  size_t before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.whichRoom);
    engine::SceneManager::Register("Buffalo", [](engine::Scene&) {});
    Open(c.whichRoom);
    t.Frames(3);
    EXPECT_EQ(http.requests().size() - before, c.requests);
    before = http.requests().size();
    room->Buffalo();
    t.Frames(1);
    EXPECT_EQ(engine::SceneManager::activeSceneName() == "Buffalo", c.enters);
  }
}

}  // namespace
}  // namespace buffalo
