// Free games: the intro panel of the award, playing every queued free game on its pre-decided
// grid, the free-game bar and summary, and handing automatic spinning back afterwards.
#include <algorithm>
#include <string>

#include "buffalo/buffalo_everything.h"
#include "buffalo/number_text.h"
#include "engine/log.h"
#include "engine/wiring_lists.h"

namespace buffalo {
namespace {

constexpr float kScatterShowSeconds = 3;
constexpr float kIntroPanelSeconds = 2;
constexpr float kAfterFreeGame = 0.5f;
constexpr float kTotalUpdateSeconds = 1.5f;
constexpr float kSummarySeconds = 2;

using engine::At;

}  // namespace

engine::Routine BuffaloEverything::PlayFreeGames() {
  temporaryFastSpin = false;
  isFreeGameRunning = true;

  // Automatic spinning steps aside; the triggering spin is given back to a counted run.
  savedAutoSpinState = isAutoSpinning;
  savedInfiniteAutoSpin = infiniteAutoSpin;
  savedAutoSpinRemaining = infiniteAutoSpin ? -1 : std::max(0, autoSpinRemaining + 1);
  // The old automatic sequence stops itself at its next check, which also clears fastMode.
  const bool savedFastMode = fastMode;
  isAutoSpinning = false;
  infiniteAutoSpin = false;
  autoSpinRemaining = 0;
  SetActive(CancelAutoSpin, false);
  SetActive(AutoSpinList, false);

  SetSpinUIState(true);
  SetActive(StopSpinIcon, true);

  co_await ShowFreeGameIntro(totalFreeGameCount);

  SetActive(CancelAutoSpin, false);
  SetActive(FreeGameBar, true);
  totalFreeGameWin = TotalWinPart(BSMWinAmount);
  SetText(FreeGameTotalWinText, TotalWinText(totalFreeGameWin));
  SetText(botTotalWinAmount, TotalWinText(totalFreeGameWin));
  SetText(TotalFreeGame, std::to_string(totalFreeGameCount));

  while (!pendingFreeGames.empty()) {
    ++currentFreeGameIndex;
    SetText(CurrentFreeGames, std::to_string(currentFreeGameIndex));
    engine::Log::Info("FREE GAME " + std::to_string(currentFreeGameIndex) + "/" +
                      std::to_string(totalFreeGameCount) +
                      " | Queue Before=" + std::to_string(pendingFreeGames.size()));
    FreeGameData game = std::move(pendingFreeGames.front());
    pendingFreeGames.pop_front();
    engine::Log::Info("Queue After=" + std::to_string(pendingFreeGames.size()));

    currentWildMultipliers = game.multiplierNumbers;
    LatestMatrix = game.Grid;
    CurrentSymbolMatches = game.SymbolMatches;
    HasSpinResult = true;
    CurrentWinAmount = BSMWinAmount = game.Payout;

    ResetPreviousSpin();
    SetText(topTotalWinText, "0");
    StartRoll();

    co_await engine::WaitWhile([this] { return isRolling(); });
    co_await engine::WaitWhile([this] { return isPostRollProcessing; });
    co_await engine::WaitWhile([this] { return AnyTierPanelShown(); });
    co_await engine::WaitForSeconds(kAfterFreeGame);

    SetText(topTotalWinText, WinText(CurrentWinAmount));
    totalFreeGameWin += TotalWinPart(game.Payout);
    SetText(FreeGameTotalWinText, TotalWinText(totalFreeGameWin));
    SetText(botTotalWinAmount, TotalWinText(totalFreeGameWin));
    co_await engine::WaitForSeconds(kTotalUpdateSeconds);
  }

  SetActive(FreeGameTotalWin, true);
  PlayOnce(TotalWin);
  co_await engine::WaitForSeconds(kSummarySeconds);

  SetActive(FreeGameTotalWin, false);
  SetActive(FreeGameBar, false);
  SetActive(StopSpinIcon, false);
  SetSpinUIState(false);
  ApplyPendingBalance();
  isFreeGameRunning = false;

  if (savedAutoSpinState) {
    isAutoSpinning = true;
    infiniteAutoSpin = savedInfiniteAutoSpin;
    autoSpinRemaining = savedAutoSpinRemaining;
    fastMode = savedFastMode;
    SetActive(CancelAutoSpin, true);
    if (autoSpinHandle.valid()) StopRoutine(autoSpinHandle);
    ++autoSpinGeneration_;
    autoSpinHandle = StartRoutine(AutoSpinRoutine());
  }
}

engine::Routine BuffaloEverything::ShowFreeGameIntro(int32_t freeGameCount) {
  // Scatter cells of the triggering spin, kept so step 4 undoes exactly what step 1 did.
  std::vector<int32_t> shown;
  if (FreegamerMusic) {
    PlayOnce(FreegamerMusic);
    for (int32_t c : scatterIndexs) {
      SetActive(At(ScatterAnimation, c), true);
      if (engine::Image* image = CellImage(c)) image->color.a = 0;
      shown.push_back(c);
    }
    co_await engine::WaitForSeconds(kScatterShowSeconds);
  }

  const int index = IntroPanelIndex(freeGameCount);
  SetText(topTotalWinText, WinText(BSMWinAmount));
  SetText(botTotalWinAmount, WinText(BSMWinAmount));
  co_await engine::NextFrame();

  PlayOnce(FreegamerMusictab);
  engine::GameObject* panel = At(FreeGamesPanel, index);
  engine::GameObject* tab = At(FreeGamesTab, index);
  co_await AnimatePopUp(panel, tab);
  co_await engine::WaitForSeconds(kIntroPanelSeconds);
  co_await AnimateClose(panel, tab);
  co_await engine::WaitForSeconds(kIntroPanelSeconds);

  for (int32_t c : shown) {
    SetActive(At(ScatterAnimation, c), false);
    if (engine::Image* image = CellImage(c)) image->color.a = 1;
  }
}

}  // namespace buffalo
