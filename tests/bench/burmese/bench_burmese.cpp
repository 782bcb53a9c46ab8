// Display conversion cost: the rule lists compiled once against compiling every rule on every
// call (the naive way), for a typical label and for a long chat text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "burmese/converter.h"
#include "burmese/display.h"
#include "burmese/numbers_to_uni.h"

namespace {

// 40 characters (120 bytes), a typical prompt label.
const std::string kLabel =
    "\u1000\u103B\u1031\u1038\u1007\u1030\u1038\u1015\u103C\u104D\u1004\u103D\u1031\u1015\u1031"
    "\u1038\u1001\u103B\u1031\u101E\u1030\u104F\u1021\u1019\u100A\u103A\u1000\u102D\u102F\u101B"
    "\u102D\u102F\u1000\u103A\u1011\u100A\u103A\u1037\u1015\u102B";

// About 2 KB of mixed chat: Burmese sentences, Latin words, digits, escapes, line feeds.
std::string Chat2K() {
  const std::string pieces[] = {
      "\u1001\u103B\u102D\u1010\u103A\u1006\u1000\u103A\u1014\u1031\u1015\u102B\u101E\u100A\u103A"
      "\u104B ",
      "Deposit 5000 OK? ",
      "\u1004\u103D\u1031\u101E\u103D\u1004\u103A\u1038\u1021\u1031\u102C\u1004\u103A\u1019\u103C"
      "\u1004\u103A\u1015\u102B\u101E\u100A\u103A ",
      "\\u1000\\u103B\\u1031\\u1038\\u1007\\u1030\\u1038 ",
      "\u1021\u1004\u103A\u1039\u1002\u101C\u102D\u1015\u103A \u101E\u1010\u1039\u1010\u102F "
      "\u1047\u102C\n",
  };
  std::string text;
  for (int i = 0; text.size() < 2048; ++i) text += pieces[i % 5];
  return text;
}

void Display(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(burmese::Display(text));
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// Every pattern compiled for this one call: a list that is not the built-in one is never
// cached, so Convert compiles all 79 patterns each time.
void NaiveDisplay(benchmark::State& state, const std::string& text) {
  const std::vector<burmese::Rule> rules = burmese::Converter::UniRules();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        burmese::Converter::Convert(rules, burmese::NumbersToUni::ConvertUnicodeToText(text)));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_DisplayLabel40(benchmark::State& state) { Display(state, kLabel); }
void BM_NaiveDisplayLabel40(benchmark::State& state) { NaiveDisplay(state, kLabel); }
void BM_DisplayChat2K(benchmark::State& state) { Display(state, Chat2K()); }
void BM_NaiveDisplayChat2K(benchmark::State& state) { NaiveDisplay(state, Chat2K()); }

BENCHMARK(BM_DisplayLabel40);
BENCHMARK(BM_NaiveDisplayLabel40);
BENCHMARK(BM_DisplayChat2K);
BENCHMARK(BM_NaiveDisplayChat2K);

}  // namespace

BENCHMARK_MAIN();
