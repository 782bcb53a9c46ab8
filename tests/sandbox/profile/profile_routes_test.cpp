// The profile endpoints of the sandbox on loopback: picture index, the once-only full name and
// binding a guest account, then logging in with the bound name.
#include <gtest/gtest.h>

#include "sandbox/log.h"
#include "sandbox/server.h"
#include "test_client.h"

namespace sandbox {
namespace {

using nlohmann::json;
using namespace sandbox::testing;

// Each test gets a new fixture with its own server and guest, so names bound in one test are free
// in the next.
class ProfileEndpoints : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogLevel(LogLevel::Error);
    port = server.Start(TestOptions());
    guest = MakeGuest(port);
  }
  void TearDown() override {
    server.Stop();
    SetLogLevel(LogLevel::Info);
  }
  HttpResult Put(const std::string& path, const json& body, const std::string& token) {
    return Http(port, "PUT", "/api/v1/user/auth/" + path, body.dump(), PlayerHeaders(token));
  }
  // Reads the stored record back, which lets the tests check the state apart from the answer to
  // the change itself.
  json Me(const std::string& token) {
    return Http(port, "GET", "/api/v1/user/auth/me", "", PlayerHeaders(token)).Json()["data"];
  }
  HttpResult Login(const std::string& name, const std::string& password) {
    return Http(port, "POST", "/api/v1/user/auth/login",
                json{{"username", name}, {"password", password}}.dump(), PlayerHeaders());
  }

  Server server;
  std::uint16_t port = 0;
  Player guest;
};

TEST_F(ProfileEndpoints, PictureIndexIsStoredAndAnsweredWithTheUserRecord) {
  HttpResult r = Put("profile/update", {{"profile", 5}}, guest.token);
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.Json()["data"]["selectedProfile"], 5);
  EXPECT_TRUE(r.Json()["data"].contains("longLiveToken"));
  EXPECT_EQ(Me(guest.token)["selectedProfile"], 5);

  // Below the range, above it, a number given as a string, and no field at all. Afterwards the
  // stored index must still be 5.
  for (const json& bad :
       {json{{"profile", -1}}, json{{"profile", 8}}, json{{"profile", "3"}}, json::object()}) {
    EXPECT_EQ(Put("profile/update", bad, guest.token).status, 400) << bad;
  }
  EXPECT_EQ(Me(guest.token)["selectedProfile"], 5);
  // The index is a good one, so the 401 comes from the token.
  EXPECT_EQ(Put("profile/update", {{"profile", 1}}, "not-a-token").status, 401);
}

TEST_F(ProfileEndpoints, FullNameIsAcceptedOnceAndASecondIsRefusedWithAnErrorEnvelope) {
  // Neither a blank name nor one of 33 characters uses up the single chance: the name after them
  // is still accepted.
  EXPECT_EQ(Put("fullname/update", {{"fullName", "   "}}, guest.token).status, 400);
  EXPECT_EQ(Put("fullname/update", {{"fullName", std::string(33, 'a')}}, guest.token).status, 400);
  // Ten code points or 30 bytes in UTF-8, below 33 by either count, so the test does not settle
  // which one the limit uses.
  HttpResult first = Put("fullname/update", {{"fullName", "မောင်မောင်"}}, guest.token);
  ASSERT_EQ(first.status, 200) << first.body;
  HttpResult second = Put("fullname/update", {{"fullName", "Other"}}, guest.token);
  EXPECT_EQ(second.status, 409);
  EXPECT_EQ(second.Json()["errorCode"], "NAME_ALREADY_SET");
  EXPECT_FALSE(second.Json()["message"].get<std::string>().empty());
  EXPECT_EQ(Me(guest.token)["fullName"], "မောင်မောင်");
}

TEST_F(ProfileEndpoints, GuestBindsOnceToAUniqueNameAndLogsInWithIt) {
  struct Case {
    json body;
    int status;
  };
  // In turn: a name of 3 characters, one of 13, two passwords that differ (409, not 400) and no
  // name. The third uses player1, which can still be bound below, so a refused try does not
  // reserve the name.
  const Case refused[] = {
      {{{"username", "abc"}, {"password", "secret1"}, {"confirmPassword", "secret1"}}, 400},
      {{{"username", "abcdefghijklm"}, {"password", "secret1"}, {"confirmPassword", "secret1"}},
       400},
      {{{"username", "player1"}, {"password", "secret1"}, {"confirmPassword", "secret2"}}, 409},
      {{{"password", "secret1"}, {"confirmPassword", "secret1"}}, 400},
  };
  for (const Case& c : refused)
    EXPECT_EQ(Put("bind-account", c.body, guest.token).status, c.status) << c.body;
  EXPECT_EQ(Me(guest.token)["username"], "");

  const json form = {{"username", "player1"}, {"password", "pass"}, {"confirmPassword", "pass"}};
  HttpResult bound = Put("bind-account", form, guest.token);
  ASSERT_EQ(bound.status, 200) << bound.body;
  EXPECT_EQ(Me(guest.token)["username"], "player1");
  EXPECT_EQ(Put("bind-account", form, guest.token).status, 409);  // no longer a guest

  // The name is taken for every other guest; the password works for a login, a wrong one not.
  Player other = MakeGuest(port);
  // The error code matters here because a password mismatch and a second binding are answered with
  // 409 too.
  HttpResult taken = Put("bind-account", form, other.token);
  EXPECT_EQ(taken.status, 409);
  EXPECT_EQ(taken.Json()["errorCode"], "USERNAME_TAKEN");
  HttpResult login = Login("player1", "pass");
  ASSERT_EQ(login.status, 200) << login.body;
  // The login leads to the id the guest had from the start: binding keeps the account and does not
  // create another.
  EXPECT_EQ(Me(login.Json()["token"].get<std::string>())["id"], guest.userId);
  EXPECT_EQ(Login("player1", "wrong").status, 401);
}

}  // namespace
}  // namespace sandbox
