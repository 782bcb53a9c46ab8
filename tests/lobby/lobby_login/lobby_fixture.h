#pragma once
// A lobby built by its real scene builder against scripted HTTP answers and in-memory stores.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/testing/test_engine.h"
#include "lobby/lobby_login.h"
#include "lobby/user_menu.h"
#include "platform/http/fake_http_client.h"
#include "platform/secure/memory_secure_store.h"
#include "platform/settings/memory_settings_store.h"

namespace lobby::testing {

inline constexpr const char* kMe = "/api/v1/user/auth/me";
inline constexpr const char* kInfos = "/api/v1/user/infos";
inline constexpr const char* kRegister = "/api/v1/user/auth/register";
inline constexpr const char* kGames = "/api/v1/user/operators/games";
inline constexpr const char* kVip = "/api/v1/user/vip";
inline constexpr const char* kBonusCheck = "/api/v1/user/vip/bonus/check";

// A user record answer with these members (the rest fixed).
std::string UserAnswer(const std::string& username, const std::string& fullName = "Ko Ko",
                       int selectedProfile = 2);
std::string InfosAnswer(bool forceUpdate, const std::string& versionCode);
std::string VipAnswer(int current, int next, double points);
std::string BonusAnswer(const std::string& timestamp, const std::vector<std::string>& entries);

class LobbyTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads "MainMenu1" (again, when called twice).
  Login& Open();
  // Lets a start sequence run to its end.
  void Finish() { t.Seconds(4.0f); }
  void Script(platform::HttpMethod method, const std::string& path, long status, std::string body);
  void Script(const std::string& path, long status, std::string body) {
    Script(platform::HttpMethod::Get, path, status, std::move(body));
  }
  // Requests sent so far, as "GET auth/me", "GET operators/games HOT_SLOT", ...
  std::vector<std::string> Sent() const;
  std::vector<std::string> SentSince(std::size_t first) const;
  static bool Active(const engine::Weak<engine::GameObject>& object) {
    return object && object->activeSelf();
  }
  std::string Text(const engine::Weak<engine::Text>& text) const {
    return text ? text->text : "<none>";
  }

  // Declared before the engine so they outlive the lobby's routines.
  platform::MemorySettingsStore settings;
  platform::MemorySecureStore secure;
  platform::FakeHttpClient http;
  engine::testing::TestEngine t;
  Login* login = nullptr;

 private:
  std::set<std::string> scripted_;
  bool defaultsScripted_ = false;
};

}  // namespace lobby::testing
