#pragma once
// What the in-process Buffalo tests share: a seeded sandbox on loopback with the client's
// configuration pointed at it, a test engine, the real HTTP client and a guest account.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/testing/test_engine.h"
#include "platform/http/http.h"
#include "platform/settings/memory_settings_store.h"
#include "sandbox/admin.h"
#include "sandbox/server.h"
#include "session/api_manager.h"
#include "session/global_value_manager.h"

namespace buffalo::testing {

class SandboxGameFixture : public ::testing::Test {
 protected:
  explicit SandboxGameFixture(std::uint64_t seed) : seed_(seed) {}

  void SetUp() override {
    sandbox::ServerOptions options;
    options.databasePath = ":memory:";
    options.seed = seed_;
    options.pbkdf2Iterations = 1000;
    port = server.Start(options);
    session::ServiceConfig config;
    config.apiUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
    config.WebsocketUrl = "ws://127.0.0.1:" + std::to_string(port);
    config.agentcode = "SANDBOX";
    session::GlobalValueManager::Configure(config);
    http = platform::CreateHttpClient();
  }
  void TearDown() override {
    session::APIManager::Token.clear();
    server.Stop();
  }

  // Frames of no frame time while the network answers, so no time limit of the screen runs
  // down waiting for the loopback peer.
  bool PumpUntil(const std::function<bool()>& done, int maxMilliseconds = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMilliseconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      t.engine.Tick(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // A guest account, the way the lobby makes one; its bearer token goes to APIManager.
  void RegisterGuest() {
    bool finished = false;
    t.engine.StartRoutine([](platform::HttpClient& client, bool& done) -> engine::Routine {
      platform::HttpRequest request;
      request.method = platform::HttpMethod::Post;
      request.url = session::GlobalValueManager::apiUrl + "api/v1/user/auth/register";
      request.headers = {{"Content-Type", "application/json"}, {"agentCode", "SANDBOX"}};
      request.SetBody(R"({"marketingAgentCode":"INVITE1"})");
      platform::HttpResponse response = co_await client.Send(std::move(request));
      if (response.ok())
        session::APIManager::Token = nlohmann::json::parse(response.Text())["data"]["token"];
      done = true;
    }(*http, finished));
    ASSERT_TRUE(PumpUntil([&] { return finished; }));
    ASSERT_FALSE(session::APIManager::Token.empty());
  }

  double SandboxBalance(const std::string& userId) {
    for (const auto& user : server.admin().ListUsers().data)
      if (user["id"] == userId) return user["amount"].get<double>();
    ADD_FAILURE() << "user " << userId << " not in the sandbox";
    return -1;
  }

  sandbox::Server server;
  std::uint16_t port = 0;
  platform::MemorySettingsStore settings;
  engine::testing::TestEngine t;
  std::unique_ptr<platform::HttpClient> http;

 private:
  std::uint64_t seed_;
};

}  // namespace buffalo::testing
