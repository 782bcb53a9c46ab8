// 200 game connections spinning for 10 s on loopback, either as fast as the sandbox answers
// (closed loop) or each at a fixed 10 spins a second (open loop, latency counted from the time
// each spin was due, so a slow answer also delays the spins behind it in the figures). Checks that
// every request got exactly one answer, no spin id repeats, and every user's balances equal the
// start minus the bets plus the wins, both as the answers told and as the database holds them.
#include <benchmark/benchmark.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "../../sandbox/test_client.h"
#include "sandbox/admin.h"
#include "sandbox/log.h"
#include "sandbox/server.h"
#include "sandbox/spin_handler.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kConnections = 200;
constexpr auto kDuration = std::chrono::seconds(10);
constexpr std::int64_t kStart = 100000000;

struct PlayerRun {
  sandbox::testing::Player player;
  std::int64_t amount = kStart, gold = kStart;  // as the answers told
  std::int64_t bets = 0, wins = 0;
  int sent = 0, answered = 0, faults = 0;
  std::vector<std::int64_t> uniques;
  std::vector<double> latenciesMs;
};

constexpr auto kOpenLoopInterval = std::chrono::milliseconds(100);

// `interval` zero: closed loop; otherwise one spin due every interval, from a phase that spreads
// the connections over it.
asio::awaitable<void> Play(std::uint16_t port, PlayerRun& run, Clock::time_point deadline,
                           Clock::duration interval, Clock::duration phase) {
  auto token = asio::as_tuple(asio::use_awaitable);
  beast::websocket::stream<beast::tcp_stream, false> ws(co_await asio::this_coro::executor);
  auto [connectError] = co_await beast::get_lowest_layer(ws).async_connect(
      asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), token);
  auto [handshakeError] = co_await ws.async_handshake("127.0.0.1", run.player.GameTarget(), token);
  if (connectError || handshakeError) {
    ++run.faults;
    co_return;
  }
  static constexpr int kBets[] = {80, 160, 400, 800, 1600};
  beast::flat_buffer buffer;
  // Every connection opens with a balance push.
  auto [openingError, opening] = co_await ws.async_read(buffer, token);
  if (openingError) {
    ++run.faults;
    co_return;
  }
  (void)opening;
  buffer.consume(buffer.size());
  asio::steady_timer timer(co_await asio::this_coro::executor);
  auto due = Clock::now() + phase;
  for (int i = 0; Clock::now() < deadline; ++i) {
    if (interval.count() > 0) {
      timer.expires_at(due);
      co_await timer.async_wait(token);
      if (Clock::now() >= deadline) break;
    }
    const int bet = kBets[i % 5];
    const bool gold = i % 4 == 3;
    std::string request = json{{"event", "spin"}, {"userId", run.player.userId}, {"bet", bet},
                               {"type", gold ? "GOLD" : "MAIN_BALANCE"}}.dump();
    auto sentAt = interval.count() > 0 ? due : Clock::now();
    due += interval;
    auto [writeError, written] = co_await ws.async_write(asio::buffer(request), token);
    if (writeError) break;
    ++run.sent;
    auto [readError, read] = co_await ws.async_read(buffer, token);
    if (readError) break;
    run.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sentAt).count());
    json answer = json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
    buffer.consume(buffer.size());
    ++run.answered;
    if (!answer.contains("grid")) {
      ++run.faults;
      continue;
    }
    std::int64_t win = static_cast<std::int64_t>(answer["payout"].get<double>()) +
                       static_cast<std::int64_t>(answer["totalFreePayout"].get<double>());
    (gold ? run.gold : run.amount) += win - bet;
    run.bets += bet;
    run.wins += win;
    run.uniques.push_back(answer["unique"].get<std::int64_t>());
    if (static_cast<std::int64_t>(answer["userData"]["amount"].get<double>()) != run.amount ||
        static_cast<std::int64_t>(answer["userData"]["gold"].get<double>()) != run.gold) {
      ++run.faults;
    }
  }
  auto [closeError] = co_await ws.async_close(beast::websocket::close_code::normal, token);
  (void)closeError;
}

void RunLoad(benchmark::State& state, Clock::duration interval) {
  sandbox::SetLogLevel(sandbox::LogLevel::Error);
  for (auto _ : state) {
    sandbox::Server server;
    sandbox::ServerOptions options;  // a real database file in a temporary folder
    options.threads = static_cast<int>(state.range(0));
    options.initialAmount = kStart;
    options.initialGold = kStart;
    const std::uint16_t port = server.Start(options);
    std::vector<PlayerRun> runs(kConnections);
    for (auto& run : runs) run.player = sandbox::testing::MakeGuest(port);

    asio::io_context io;
    const auto deadline = Clock::now() + kDuration;
    const auto started = Clock::now();
    for (std::size_t i = 0; i < runs.size(); ++i) {
      auto phase = interval * static_cast<long>(i) / static_cast<long>(runs.size());
      asio::co_spawn(io, Play(port, runs[i], deadline, interval, phase), asio::detached);
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&] { io.run(); });
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();

    std::int64_t spins = 0, lost = 0, faults = 0, mismatched = 0;
    std::set<std::int64_t> uniques;
    std::size_t uniqueCount = 0;
    std::vector<double> latencies;
    auto users = server.admin().ListUsers().data;
    for (auto& run : runs) {
      spins += run.answered;
      lost += run.sent - run.answered;
      faults += run.faults;
      uniqueCount += run.uniques.size();
      uniques.insert(run.uniques.begin(), run.uniques.end());
      latencies.insert(latencies.end(), run.latenciesMs.begin(), run.latenciesMs.end());
      for (const auto& user : users) {
        if (user["id"] != run.player.userId) continue;
        bool booked = user["amount"] == run.amount && user["gold"] == run.gold &&
                      user["totalBetAmount"] == run.bets && user["totalPrizeAmount"] == run.wins &&
                      run.amount + run.gold == 2 * kStart - run.bets + run.wins;
        mismatched += !booked;
      }
    }
    server.Stop();
    std::sort(latencies.begin(), latencies.end());
    auto percentile = [&](double p) {
      return latencies.empty() ? 0.0 : latencies[static_cast<std::size_t>(p * (latencies.size() - 1))];
    };
    state.counters["spins_per_s"] = static_cast<double>(spins) / seconds;
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["max_ms"] = latencies.empty() ? 0.0 : latencies.back();
    state.counters["spins"] = static_cast<double>(spins);
    state.counters["lost"] = static_cast<double>(lost);
    state.counters["duplicated"] = static_cast<double>(uniqueCount - uniques.size());
    state.counters["faults"] = static_cast<double>(faults);
    state.counters["unbalanced_users"] = static_cast<double>(mismatched);
    if (lost || uniqueCount != uniques.size() || faults || mismatched) {
      state.SkipWithError("lost, duplicated or unbalanced spins");
    }
  }
}
void BM_SandboxLoad(benchmark::State& state) { RunLoad(state, Clock::duration::zero()); }
void BM_SandboxLoadOpen(benchmark::State& state) { RunLoad(state, kOpenLoopInterval); }
BENCHMARK(BM_SandboxLoad)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_SandboxLoadOpen)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The server's own cost of one spin (parse, draw, evaluate, book in SQLite, build the answer),
// without sockets, on a database file like the load run's.
void BM_SpinHandling(benchmark::State& state) {
  sandbox::SetLogLevel(sandbox::LogLevel::Error);
  sandbox::ServerOptions options;
  options.databasePath = sandbox::TemporaryDatabasePath();
  options.seed = 1;
  sandbox::Context context(options);
  std::int64_t user = context.store->CreateGuest("", "BENCH", {kStart, kStart});
  std::string request = json{{"event", "spin"}, {"userId", std::to_string(user)}, {"bet", 80},
                             {"type", "MAIN_BALANCE"}}.dump();
  for (auto _ : state) {
    sandbox::SpinAnswer answer = sandbox::HandleSpinText(context, user, request);
    benchmark::DoNotOptimize(answer.message->dump());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpinHandling)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
