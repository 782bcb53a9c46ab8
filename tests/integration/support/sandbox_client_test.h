#pragma once
// The fixture of the driver tests that run the built client against a sandbox of their own: a
// scratch folder with the sandbox database, a quiet sandbox on a free loopback port (quick
// password hashing), and the operator's view of the one player the test made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "sandbox/admin.h"
#include "sandbox/log.h"
#include "sandbox/server.h"
#include "tests/integration/support/client_process.h"

namespace integration {

class SandboxClientTest : public ::testing::Test {
 protected:
  explicit SandboxClientTest(std::string prefix) : prefix_(std::move(prefix)) {}
  // A test suite's own server settings.
  virtual void Configure(sandbox::ServerOptions&) {}

  void SetUp() override {
    sandbox::SetLogLevel(sandbox::LogLevel::Error);
    folder = FreshTestFolder(prefix_);
    sandbox::ServerOptions options;
    options.databasePath = (folder / "sandbox.db").string();
    options.pbkdf2Iterations = 1000;
    Configure(options);
    port = server.Start(options);
  }
  void TearDown() override {
    server.Stop();
    sandbox::SetLogLevel(sandbox::LogLevel::Info);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  nlohmann::json OnlyUser() {
    sandbox::AdminResult users = server.admin().Handle("users", nlohmann::json::object());
    EXPECT_TRUE(users.ok());
    EXPECT_EQ(users.data.size(), 1u);
    return users.data.empty() ? nlohmann::json() : nlohmann::json(users.data[0]);
  }

  sandbox::Server server;
  std::uint16_t port = 0;
  std::filesystem::path folder;

 private:
  std::string prefix_;
};

}  // namespace integration
