// Per-message costs of the platform services: JSON records read and written, and the
// WebSocket queue handed to the main thread.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "engine/testing/test_engine.h"
#include "platform/json/json_record.h"
#include "platform/websocket/fake_websocket.h"

namespace {

struct Match {
  int count = 0;
  int rowCount = 0;
};
CASINO_JSON_RECORD(Match, count, rowCount)

struct Wallet {
  std::string userId;
  float amount = 0;
  float gold = 0;
};
CASINO_JSON_RECORD(Wallet, userId, amount, gold)

struct FreeGrid {
  int unique = 0;
  std::vector<std::vector<int>> grid;
  float payout = 0;
  float rate = 0;
  std::map<std::string, Match> SymbolMatches;
  std::vector<int> multiplierNumbers;
};
CASINO_JSON_RECORD(FreeGrid, unique, grid, payout, rate, SymbolMatches, multiplierNumbers)

struct Spin {
  int unique = 0;
  std::vector<std::vector<int>> grid;
  float payout = 0;
  int freeGames = 0;
  std::vector<FreeGrid> freeGrids;
  std::map<std::string, Match> symbolMatches;
  Wallet userData;
};
CASINO_JSON_RECORD(Spin, unique, grid, payout, freeGames, freeGrids, symbolMatches, userData)

std::string SpinText(int freeGrids) {
  Spin spin;
  spin.grid = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 1, 2, 3}, {4, 5, 6, 7}};
  spin.payout = 12.5f;
  spin.freeGames = freeGrids;
  spin.symbolMatches = {{"1", {3, 3}}, {"12", {3, 5}}};
  spin.userData = {"user-1", 1500.5f, 12.0f};
  for (int i = 0; i < freeGrids; ++i) {
    spin.freeGrids.push_back({i, spin.grid, 4.0f, 1.0f, spin.symbolMatches, {2, 3}});
  }
  return platform::ToJson(spin);
}

void BM_ReadSpinResult(benchmark::State& state) {
  std::string text = SpinText(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(platform::FromJson<Spin>(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadSpinResult)->Arg(0)->Arg(10);

void BM_WriteSpinResult(benchmark::State& state) {
  Spin spin = platform::FromJson<Spin>(SpinText(0));
  for (auto _ : state) benchmark::DoNotOptimize(platform::ToJson(spin));
}
BENCHMARK(BM_WriteSpinResult);

// One frame's dispatch of a burst of queued messages.
void BM_DispatchQueuedMessages(benchmark::State& state) {
  engine::testing::TestEngine t;
  platform::FakeWebSocketHub hub;
  auto ws = hub.Factory()("ws://bench/ws", {});
  std::size_t bytes = 0;
  ws->onMessage.AddListener([&](const platform::WebSocket::Bytes& b) { bytes += b.size(); });
  auto wait = ws->Connect();
  std::string text = SpinText(0);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < state.range(0); ++i) hub.Last()->PeerSendText(text);
    state.ResumeTiming();
    ws->DispatchMessageQueue();
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DispatchQueuedMessages)->Arg(1)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
