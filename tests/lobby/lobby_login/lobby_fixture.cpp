/*
 * Builds canned JSON answers for the lobby's endpoints and runs the real lobby scene against them.
 * Tests queue their own answers with Script first; Open then adds a default for each path still
 * without one, builds the scene over the fixture's stores and HTTP client, and repoints login.
 * Sent and SentSince turn the client's request record into short labels to compare. Configuration,
 * token and the login flags are static, so SetUp and TearDown reset them between tests.
 */
#include "tests/lobby/lobby_login/lobby_fixture.h"

#include "lobby/login_page.h"
#include "platform/json/json_record.h"
#include "scenes/lobby/lobby_scene.h"
#include "session/api_manager.h"
#include "session/global_value_manager.h"

namespace lobby::testing {

std::string UserAnswer(const std::string& username, const std::string& fullName,
                       int selectedProfile) {
  // Value types are mixed on purpose: id is a string, amount a fractional number, longLiveToken
  // null. The tests expect these as display text, for example 1500.5 as "1500.5".
  platform::JsonValue data = {{"id", "42"},           {"fullName", fullName},
                              {"username", username}, {"status", "ACTIVE"},
                              {"role", "USER"},       {"amount", 1500.5},
                              {"bank", 200},          {"gold", 30},
                              {"bankGold", 4.25},     {"longLiveToken", nullptr},
                              {"agentId", "A1"},      {"selectedProfile", selectedProfile}};
  return platform::JsonValue{
      {"timestamp", "2026-01-01T00:00:00Z"}, {"data", data}, {"message", "OK"}}
      .dump();
}

std::string InfosAnswer(bool forceUpdate, const std::string& versionCode) {
  platform::JsonValue version = {{"title", "New release"},
                                 {"description", "https://update.example.test/2.1"},
                                 {"versionCode", versionCode},
                                 {"forceUpdate", forceUpdate}};
  platform::JsonValue contacts =
      platform::JsonValue::array({{{"name", "TELEGRAM"}, {"content", "t.me/lobby"}},
                                  {{"name", "x"}, {"content", "viber://chat"}}});
  platform::JsonValue data = {
      {"announcement", "Welcome"}, {"contacts", contacts}, {"versionSetting", version}};
  return platform::JsonValue{{"data", data}}.dump();
}

std::string VipAnswer(int current, int next, double points) {
  platform::JsonValue levels = platform::JsonValue::array();
  // Level n needs n * 1000 points, so level 3 stands at 3000.
  for (int id = 1; id <= 6; ++id)
    levels.push_back({{"id", id}, {"name", "VIP"}, {"points", id * 1000}});
  return platform::JsonValue{
      {"data",
       {{"vipLevels", levels},
        {"progress",
         {{"currentVipLevelId", current}, {"nextVipLevelId", next}, {"points", points}}}}}}
      .dump();
}

std::string BonusAnswer(const std::string& timestamp, const std::vector<std::string>& entries) {
  // Made an array explicitly so that an empty entry list still gives "data": [].
  platform::JsonValue data = platform::JsonValue::array();
  for (const std::string& e : entries) data.push_back(platform::JsonValue::parse(e));
  return platform::JsonValue{{"timestamp", timestamp}, {"data", data}}.dump();
}

void LobbyTest::SetUp() {
  session::ServiceConfig config;
  config.apiUrl = "https://api.example.test/";
  config.agentcode = "AG-LOBBY";
  config.updateLink = "https://update.example.test/";
  session::GlobalValueManager::Configure(config);
  session::APIManager::Token.clear();
  // These flags outlive a scene. Left set, they make the next lobby skip its cover, game lists and
  // bonus check.
  Login::hasShown = Login::slotsLoaded = Login::fishLoaded = false;
  engine::SceneManager::Register(kLoginScene,
                                 [](engine::Scene&) { engine::GameObject::Create("LoginMarker"); });
}

void LobbyTest::TearDown() {
  session::GlobalValueManager::Configure({});
  session::APIManager::Token.clear();
}

Login& LobbyTest::Open() {
  if (!defaultsScripted_) {
    // Answers a test scripted itself come first; these fill in the rest.
    defaultsScripted_ = true;
    auto fill = [&](platform::HttpMethod method, const std::string& path, std::string body) {
      // The check is by path alone, whatever the method, so a default can't queue behind an answer
      // the test gave.
      if (!scripted_.count(path)) Script(method, path, 200, std::move(body));
    };
    fill(platform::HttpMethod::Post, kRegister, R"({"data":{"token":"guest-token"}})");
    fill(platform::HttpMethod::Get, kMe, UserAnswer(""));
    fill(platform::HttpMethod::Get, kInfos, InfosAnswer(false, "2.0"));
    fill(platform::HttpMethod::Get, kGames,
         R"({"data":{"content":[{"gameCode":"a"},{"gameCode":"b"}]}})");
    fill(platform::HttpMethod::Get, kVip, VipAnswer(2, 3, 1234.9));
    fill(platform::HttpMethod::Get, kBonusCheck, BonusAnswer("2026-03-04T05:06:07Z", {}));
  }
  t.LoadScene(
      [&](engine::Scene& scene) {
        // login moves to the new lobby on each load; read it again after a second Open.
        login = scenes::BuildLobbyScene(scene, {{&settings, &secure, &http}});
      },
      kLobbyScene);
  return *login;
}

void LobbyTest::Script(platform::HttpMethod method, const std::string& path, long status,
                       std::string body) {
  scripted_.insert(path);
  platform::FakeHttpAnswer answer;
  answer.status = status;
  answer.body = std::move(body);
  http.Script(method, path, answer);
}

std::vector<std::string> LobbyTest::SentSince(std::size_t first) const {
  std::vector<std::string> out;
  const auto& requests = http.requests();
  for (std::size_t i = first; i < requests.size(); ++i) {
    std::string path = platform::HttpUrlPath(requests[i].url);
    // The provider bar asks for the products on its own, outside the start sequences.
    if (path.find("/operators/products") != std::string::npos) continue;
    std::string query;
    if (auto q = path.find('?'); q != std::string::npos) {
      // Takes everything after "gameType=" (9 characters), so that parameter must be present and
      // come last. This runs before the path is cut at '?', which would drop the query.
      query = path.substr(path.find("gameType=", q) + 9);
      path = path.substr(0, q);
    }
    // Cuts by length without comparing, so each recorded path must begin with this prefix.
    path = path.substr(std::string("/api/v1/user/").size());
    out.push_back(std::string(platform::HttpMethodName(requests[i].method)) + " " + path +
                  (query.empty() ? "" : " " + query));
  }
  return out;
}

std::vector<std::string> LobbyTest::Sent() const {
  return SentSince(0);
}

}  // namespace lobby::testing
