// The sandbox under pressure and hostile input: descriptor exhaustion, owner-only secrets,
// money at the edges of its range, deceptive user names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "raw_connection.h"
#include "sandbox/admin.h"
#include "sandbox/log.h"
#include "sandbox/server.h"
#include "test_client.h"

namespace sandbox {
namespace {

using namespace sandbox::testing;

// Counts the log lines that contain a text, from every thread.
class LogCounter {
 public:
  explicit LogCounter(std::string needle) : needle_(std::move(needle)) {
    SetLogSink([this](LogLevel, std::string_view line) {
      if (line.find(needle_) == std::string_view::npos) return;
      std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  ~LogCounter() { SetLogSink({}); }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  bool WaitFor(std::size_t count, std::chrono::seconds timeout = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Lines().size() < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
    return true;
  }

 private:
  std::string needle_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

const char* kEcho = "GET /ip/text HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

TEST(SandboxLimits, OutOfDescriptorsTheAcceptLoopBacksOffAndKeepsServing) {
  LogCounter failures("Accept failed");
  Server server;
  std::uint16_t port = server.Start(TestOptions());
  RawConnection open;
  ASSERT_TRUE(open.Connect(port));
  ASSERT_TRUE(open.Send(kEcho));
  ASSERT_EQ(open.Read().value_or(RawResponse{}).status, 200);

  // Take every descriptor this process may have but one, under a low limit so it is quick.
  rlimit original{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
  int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  ::close(probe);
  rlimit lowered = original;
  lowered.rlim_cur = std::min<rlim_t>(original.rlim_cur, static_cast<rlim_t>(probe) + 64);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  std::vector<int> fillers;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fillers.push_back(fd);
  ASSERT_FALSE(fillers.empty());
  ::close(fillers.back());
  fillers.pop_back();

  // The kernel completes this connection; the server cannot take it.
  RawConnection waiting;
  ASSERT_TRUE(waiting.Connect(port));
  ASSERT_TRUE(waiting.Send(kEcho));
  ASSERT_TRUE(failures.WaitFor(1));
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(open.Send(kEcho));
    ASSERT_EQ(open.Read().value_or(RawResponse{}).status, 200) << i;
  }
  // One line a second at most, not one per retry.
  EXPECT_LE(failures.Lines().size(), 3u);
  EXPECT_NE(failures.Lines().front().find("Too many open files"), std::string::npos);

  for (int fd : fillers) ::close(fd);
  setrlimit(RLIMIT_NOFILE, &original);
  EXPECT_EQ(waiting.Read().value_or(RawResponse{}).status, 200);
  server.Stop();
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 01000;  // 01000: missing
}

TEST(SandboxLimits, DatabaseAndSigningKeyAreOwnerOnlyAndTheKeyOutlivesARestart) {
  const mode_t previous = umask(022);
  ServerOptions options = TestOptions();
  options.databasePath = TemporaryDatabasePath();
  options.signSecret.clear();
  const std::string folder = std::filesystem::path(options.databasePath).parent_path().string();
  Player player;
  {
    Server server;
    std::uint16_t port = server.Start(options);
    player = MakeGuest(port);
    WsClient game;
    ASSERT_TRUE(game.Connect(port, player.GameTarget()));
    for (const std::string& file :
         {options.databasePath, options.databasePath + "-wal", options.databasePath + "-shm",
          folder + "/casino-sandbox-sign.key"}) {
      EXPECT_EQ(ModeOf(file), 0600u) << file;
    }
    server.Stop();
  }
  umask(previous);

  // The signature the first run issued still opens a game connection after a restart.
  Server restarted;
  std::uint16_t port = restarted.Start(options);
  WsClient game;
  EXPECT_TRUE(game.Connect(port, player.GameTarget())) << game.refusalStatus();
  restarted.Stop();

  // A key set by the embedder (the environment, for the binary) still wins over the file.
  options.signSecret = "embedder-key";
  Server keyed;
  port = keyed.Start(options);
  WsClient refused;
  EXPECT_FALSE(refused.Connect(port, player.GameTarget()));
  EXPECT_EQ(refused.refusalStatus(), 401);
  keyed.Stop();
  std::filesystem::remove_all(folder);
}

TEST(SandboxLimits, MoneyStaysAnExactIntegerWithinItsRange) {
  ServerOptions options = TestOptions();
  options.databasePath = TemporaryDatabasePath();
  Server server;
  std::uint16_t port = server.Start(options);
  Player player = MakeGuest(port);
  const std::int64_t id = std::stoll(player.userId);
  Admin& admin = server.admin();
  const std::int64_t kMax = 1'000'000'000'000'000;
  // An action starting with "/" is the player's POST to that route, any other an admin action.
  struct Step {
    const char* action;
    nlohmann::json body;
    int status;
  };
  const nlohmann::json pending = {{"amount", 100},
                                  {"paymentMethodDetailId", 1},
                                  {"accountNumber", "09 1"},
                                  {"accountName", "Mg Mg"},
                                  {"transactionCode", "1"}};
  const std::string max = std::to_string(kMax), overMax = std::to_string(kMax + 1);
  for (const Step& step : std::vector<Step>{
           {"deposit", {{"amount", INT64_MAX}}, 400},
           {"deposit", {{"amount", kMax + 1}}, 400},
           {"set-balance", {{"amount", INT64_MAX}}, 400},
           {"set-balance", {{"gold", kMax + 1}}, 400},
           {"set-balance", {{"amount", kMax - 10}}, 200},
           {"deposit", {{"amount", 11}}, 409},  // would pass the largest balance
           {"deposit", {{"amount", 10}}, 200},
           {"deposit", {{"amount", 1}}, 409},
           // Bank transfers: the amount within the range, the side it fills within it too.
           {"set-balance", {{"bank", kMax - 5}}, 200},
           {"/user/bank/money/deposit", {{"amount", "6"}}, 409},
           {"/user/bank/money/deposit", {{"amount", overMax}}, 400},
           {"/user/bank/money/deposit", {{"amount", "99999999999999999999"}}, 400},
           {"/user/bank/money/deposit", {{"amount", "5"}}, 200},
           {"/user/bank/money/withdraw", {{"amount", "6"}}, 409},
           {"set-balance", {{"gold", kMax}, {"bankGold", 0}}, 200},
           {"/user/bank/gold/deposit", {{"amount", max}}, 200},
           {"/user/bank/gold/withdraw", {{"amount", overMax}}, 400},
           {"set-balance", {{"gold", 1}}, 200},
           {"/user/bank/gold/withdraw", {{"amount", max}}, 409},
           // A deposit approval that would pass the largest balance leaves the request pending.
           {"/user/main-balance-transactions/deposit", pending, 200},
           {"approve-deposit", {{"id", 1}}, 409},
           {"set-balance", {{"amount", kMax - 100}}, 200},
           {"approve-deposit", {{"id", 1}}, 200},
       }) {
    nlohmann::json body = step.body;
    if (step.action[0] == '/') {
      HttpResult answer = Http(port, "POST", std::string("/api/v1") + step.action, body.dump(),
                               PlayerHeaders(player.token));
      EXPECT_EQ(answer.status, step.status) << step.action << " " << step.body << answer.body;
      continue;
    }
    body["userId"] = id;
    EXPECT_EQ(admin.Handle(step.action, body).status, step.status)
        << step.action << " " << step.body;
  }
  const nlohmann::json balances = admin.Handle("users", {}).data[0];
  EXPECT_EQ(balances["bank"], kMax);
  EXPECT_EQ(balances["gold"], 1);
  EXPECT_EQ(balances["bankGold"], kMax);
  // A win that would pass the largest balance is refused and changes nothing.
  WsClient game;
  ASSERT_TRUE(game.Connect(port, player.GameTarget()));
  game.Read();
  admin.Handle("script", {{"userId", id}, {"spins", {{{"winMultiple", 10}}}}});
  game.SendText(nlohmann::json{
      {"event", "spin"}, {"userId", player.userId}, {"bet", 80}, {"type", "MAIN_BALANCE"}}
                    .dump());
  auto answer = nlohmann::json::parse(game.Read().value_or("null"));
  EXPECT_FALSE(answer.contains("unique")) << answer;
  EXPECT_EQ(admin.Handle("users", {}).data[0]["amount"], kMax);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(options.databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* row = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT typeof(amount), max(amount, bank, gold, bank_gold) "
                               "FROM users WHERE id = ?",
                               -1, &row, nullptr),
            SQLITE_OK);
  sqlite3_bind_int64(row, 1, id);
  ASSERT_EQ(sqlite3_step(row), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)), "integer");
  EXPECT_LE(sqlite3_column_int64(row, 1), kMax);
  sqlite3_finalize(row);
  sqlite3_close(db);
  server.Stop();
  std::filesystem::remove_all(std::filesystem::path(options.databasePath).parent_path());
}

TEST(SandboxLimits, UserNamesRefuseInvisibleCharactersAndAreUniqueRegardlessOfCase) {
  SetLogLevel(LogLevel::Error);
  Server server;
  std::uint16_t port = server.Start(TestOptions());
  struct Case {
    std::string name;
    int status;
  };
  for (const Case& c : std::vector<Case>{
           {"gooduser2", 200},
           {"GOODUSER2", 409},
           {"GoodUser2", 409},
           {"good\u202Euser", 400},  // right-to-left override
           {"good\u2067user", 400},  // isolate
           {"good\u200Buser", 400},  // zero-width space
           {"good\u200Duser", 400},  // zero-width joiner
           {"\uFEFFgooduser", 400},  // byte order mark
           {"good\u0085user", 400},  // C1 control
           {"good\tuser", 400},
           {"\u1019\u102C\u1004\u103A\u1019\u1031\u102C\u1004\u103A",
            200},  // Burmese letters stay allowed
       }) {
    nlohmann::json body{
        {"username", c.name}, {"password", "pass1234"}, {"confirmPassword", "pass1234"}};
    HttpResult res = Http(port, "POST", "/api/v1/user/auth/register", body.dump(), PlayerHeaders());
    EXPECT_EQ(res.status, c.status) << c.name;
  }
  server.Stop();
  SetLogLevel(LogLevel::Info);
}

}  // namespace
}  // namespace sandbox
