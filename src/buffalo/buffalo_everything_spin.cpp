// The spin cycle: the checks before a spin, the wait for the server with its time limit,
// hurrying and abandoning the reels, the post-roll sequence and automatic spinning.
#include <string>

#include "buffalo/buffalo_everything.h"
#include "buffalo/number_text.h"
#include "engine/log.h"
#include "engine/wiring_lists.h"
#include "platform/activity/network_activity.h"

namespace buffalo {
namespace {

constexpr float kSpinTimeoutSeconds = 10;
constexpr float kAutoSpinPause = 0.4f;
constexpr float kDimmedAlpha = 150.0f / 255.0f;

void SetImageAlpha(engine::GameObject* object, float alpha) {
  if (!object) return;
  if (auto* image = object->GetComponent<engine::Image>()) image->color.a = alpha;
}

}  // namespace

double BuffaloEverything::TopBalanceNumber() const {
  if (!topRemainingBalance) return 0;
  if (auto value = ParseNumber(topRemainingBalance->text)) return *value;
  engine::Log::Warning("Balance label does not read as a number: \"" + topRemainingBalance->text +
                       "\"; taken as 0");
  return 0;
}

void BuffaloEverything::RequestSpin() {
  if (isFreeGameRunning) {
    engine::Log::Info("RequestSpin ignored: Free game is running.");
    return;
  }
  if (waitingToShowWinAmount) ApplyPendingBalance();
  if (TopBalanceNumber() < BetAmount()) {
    engine::Log::Warning("Not enough balance");
    SetActive(errorPanel, true);
    SetText(errorText, "Insufficient balance");
    StopAutoSpin();
    return;
  }
  if (!isAutoSpinning) SetActive(AutoSpinList, false);
  SetActive(ChooseAmountList, false);
  if (isSpinInProgress) {
    engine::Log::Warning("Spin already running");
    return;
  }
  StartRoutine(SpinFlow());
}

engine::Routine BuffaloEverything::SpinFlow() {
  isSpinInProgress = true;
  SetSpinUIState(true);
  HasSpinResult = false;
  SpinTimedOut = false;
  spinRefused_ = false;
  ResetPreviousSpin();
  waitingToShowWinAmount = false;
  SetText(topTotalWinText, "0");
  SetText(botTotalWinAmount, "0");

  StartRoll();
  const int32_t bet = BetAmount();
  SendSpinRequest(settings ? settings->GetString("UserId", "") : std::string(), bet);
  SetText(topRemainingBalance, FormatNumber(TopBalanceNumber() - bet));

  {
    // The server owes an answer: headless time keeps to the wall clock until it comes.
    platform::NetworkWait answerDue;
    float waited = 0;
    while (!HasSpinResult) {
      if (spinRefused_) {
        // The server said no: the label already shows its balance, and the connection is fine.
        temporaryFastSpin = false;
        ++rollGeneration_;  // every reel of this spin ends its motion at its next frame
        for (ReelMotion& motion : reelMotions) motion.phase = ReelPhase::Done;
        StopAllRollingImmediately();
        isSpinInProgress = false;
        SetSpinUIState(false);
        co_return;
      }
      if (waited < kSpinTimeoutSeconds) {
        waited += engine::Time::deltaTime();
        co_await engine::NextFrame();
        continue;
      }
      temporaryFastSpin = false;
      SpinTimedOut = true;
      engine::Log::Error("Spin timeout");
      StopAllRollingImmediately();
      SetActive(reconnectPanel, true);
      isSpinInProgress = false;
      SetSpinUIState(false);
      SetText(topRemainingBalance, FormatNumber(TopBalanceNumber() + bet));
      co_return;
    }
  }

  while (activeRollingReels > 0) co_await engine::NextFrame();
  while (isPostRollProcessing) co_await engine::NextFrame();

  isSpinInProgress = false;
  temporaryFastSpin = false;
  if (!isFreeGameRunning) SetSpinUIState(false);
}

void BuffaloEverything::EnableFastSpin() {
  if (isSpinInProgress && !temporaryFastSpin) temporaryFastSpin = true;
}

void BuffaloEverything::StopAllRollingImmediately() {
  activeRollingReels = 0;
  for (auto* list : {&symbolEffects, &bullWinAnimations, &ScatterAnimation})
    for (engine::GameObject* object : *list) SetActive(object, false);
  StopWinMusic();
}

void BuffaloEverything::ResetPreviousSpin() {
  stopSymbolGroupLoop = true;
  StopPulseFinalWinners();
  for (engine::RoutineHandle* handle :
       {&symbolGroupLoopHandle, &showAllWinnersHandle, &groupPulseHandle}) {
    if (handle->valid()) StopRoutine(*handle);
    *handle = {};
  }
  for (auto* list : {&symbolEffects, &bullWinAnimations, &ScatterAnimation, &WildAnimations,
                     &WildMultiplyers2, &WildMultiplyers3})
    for (engine::GameObject* object : *list) SetActive(object, false);
  for (auto& row : imageRows) {
    for (engine::Image* image : row) {
      image->SetEnabled(true);
      image->color.a = 1;
    }
  }
  StopWinMusic();
}

void BuffaloEverything::SetSpinUIState(bool spinning) {
  const float alpha = spinning ? kDimmedAlpha : 1.0f;
  for (engine::GameObject* button : {SpinIcon, MinusIcon, PlusIcon, CentIcon, HighestBetIcon})
    SetImageAlpha(button, alpha);
  if (!isFreeGameRunning) SetActive(StopSpinIcon, spinning);
}

engine::Routine BuffaloEverything::handelPostRolling() {
  isPostRollProcessing = true;
  bullLockedIndexes.clear();
  PlayBuffaloWins();
  BuildSymbolWinGroups();
  for (engine::RoutineHandle* handle : {&symbolGroupLoopHandle, &showAllWinnersHandle}) {
    if (handle->valid()) StopRoutine(*handle);
    *handle = {};
  }
  co_await ShowCellEffects();
  showAllWinnersHandle = StartRoutine(ShowAllWinningSymbolsThenLoop(true));
  co_await RunWinTier();
  if (!isFreeGameRunning) {
    if (!pendingFreeGames.empty()) {
      co_await PlayFreeGames();
    } else {
      ApplyPendingBalance();
    }
  }
  isPostRollProcessing = false;
  co_await engine::NextFrame();
}

void BuffaloEverything::StartAutoSpin(int32_t count, bool isFast) {
  if (isSpinInProgress || isAutoSpinning) return;
  SetActive(AutoSpinList, false);
  isAutoSpinning = true;
  infiniteAutoSpin = count == -1;
  fastMode = isFast;
  autoSpinRemaining = count;
  SetActive(CancelAutoSpin, true);
  if (autoSpinHandle.valid()) StopRoutine(autoSpinHandle);
  ++autoSpinGeneration_;
  autoSpinHandle = StartRoutine(AutoSpinRoutine());
}

engine::Routine BuffaloEverything::AutoSpinRoutine() {
  const uint32_t generation = autoSpinGeneration_;
  while (generation == autoSpinGeneration_) {
    // StopAutoSpin called from in here must not stop this very frame; it bumps the generation
    // and the loop ends at its next check instead.
    autoSpinInside_ = true;
    bool finished = false;
    if (!isAutoSpinning) {
      StopAutoSpin();
      finished = true;
    } else if (!infiniteAutoSpin) {
      if (autoSpinRemaining <= 0) {
        StopAutoSpin();
        finished = true;
      } else if (autoSpinRemaining-- == 1) {
        // The spin about to start is the last one: the cancel button goes now.
        isAutoSpinning = false;
        SetActive(CancelAutoSpin, false);
      }
    }
    if (!finished) RequestSpin();
    autoSpinInside_ = false;
    if (finished) co_return;
    while (isSpinInProgress) co_await engine::NextFrame();
    if (!fastMode) co_await engine::WaitForSeconds(kAutoSpinPause);
  }
}

void BuffaloEverything::StopAutoSpin() {
  isAutoSpinning = false;
  infiniteAutoSpin = false;
  fastMode = false;
  autoSpinRemaining = 0;
  ++autoSpinGeneration_;
  if (autoSpinHandle.valid() && !autoSpinInside_) StopRoutine(autoSpinHandle);
  autoSpinHandle = {};
  SetActive(CancelAutoSpin, false);
  SetActive(AutoSpinList, false);
}

void BuffaloEverything::CancelAutoSpinMethod() {
  if (!isFreeGameRunning) StopAutoSpin();
}

void BuffaloEverything::ButtonOnCliked() { PlayOnce(buttonOnClicked); }
void BuffaloEverything::BackButtonOnCliked() { PlayOnce(BackButtonClicked); }
void BuffaloEverything::TopButtonOnCliked() { PlayOnce(TopButtonOnClicked); }

}  // namespace buffalo
