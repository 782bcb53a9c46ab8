// The cabinet's spin flow: the spin button, the request with its time-out, local free games and
// the close of a block, the auto-spin modes, the forced free-spin run and the watchdog.
#include <string>

#include "buffalo/number_text.h"
#include "cabinet/htm.h"
#include "cabinet/slot_machine_controller.h"
#include "cabinet/web_socket_manager.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/wiring_lists.h"
#include "platform/activity/network_activity.h"
#include "session/settings_keys.h"

namespace cabinet {
namespace {

constexpr float kRequestTimeout = 7.0f;
constexpr float kWatchdogSeconds = 15.0f;
constexpr float kFastLoopPause = 1.4f;
constexpr float kNormalLoopPause = 1.0f;
constexpr float kBlockCloseSeconds = 1.0f;
constexpr float kForcedSettle = 0.2f;
constexpr float kForcedTail = 0.1f;
constexpr float kForcedPopupSeconds = 5.0f;
constexpr const char* kTimeoutText = "No response from server, forcing reconnect...";

using engine::SetActive;
using engine::SetText;

bool Shown(const engine::GameObject* object) {
  return object && object->activeSelf();
}

}  // namespace

void WebSocketManager::ResetSpinLocks() {
  waitingForServerResponse = false;
  isSendingSpinRequest = false;
  autoSpinLocked = false;
  stopmanyspins = true;
  stopmanyServer = true;
}

bool WebSocketManager::AutoSpinRunning() const {
  return autoSpinHandle.valid() && IsRoutineRunning(autoSpinHandle);
}

// ---- The spin button ---------------------------------------------------------------------------

void WebSocketManager::SentBet() {
  if (Shown(ChooseAmountList) || Shown(SpinList)) {
    SetActive(ChooseAmountList, false);
    SetActive(SpinList, false);
    return;
  }
  SlotMachineController* slot = Slot();
  const bool rolling = slot && slot->isRolling;
  const bool post = slot && slot->postRollProcessing;
  if (stopmanyspins && !rolling && !post && stopmanyServer) {
    if (RemainingBalanceText < BetAmount()) {
      ShowInsufficientBalance();
      ClearInsufficientBalanceText();
      return;
    }
    if (slot) slot->ButtonOnCliked();
    StartRoutine(SpinStep());
    return;
  }
  engine::Log::Info(SentBetIgnoredText(stopmanyspins, rolling, post, stopmanyServer));
}

engine::Routine WebSocketManager::SpinStep() {
  SlotMachineController* slot = Slot();
  if (!slot) co_return;
  if (slot->isRolling || slot->postRollProcessing) {
    engine::Log::Info("⛔ SentBet ignored: rolling/post processing");
    co_return;
  }
  stopmanyspins = false;
  stopmanyServer = false;
  SetActive(slot->Stopspin, true);
  if (slot->waitingForNextFreeGame) {
    engine::Log::Info("🎁 Free Game Triggered by SPACE!");
    if (!PlayLocalFreeGame()) co_return;
    co_await engine::WaitWhile([slot] { return slot->isRolling; });
    if (slot->freegCount == LatestSpinResponse.freeGames) co_await CloseFreeGameBlock(false);
    co_return;
  }
  if (isSendingSpinRequest || waitingForServerResponse) co_return;
  StartServerSpin(false);
  if (autoSpinMode != AutoSpinMode::Infinite) --spinsRemaining;
}

void WebSocketManager::StartServerSpin(bool fromAutoSpin) {
  SlotMachineController* slot = Slot();
  isSendingSpinRequest = true;
  waitingForServerResponse = true;
  autoSpinLocked = true;
  RemainingBalanceText = std::max(0, RemainingBalanceText - BetAmount());
  ShowBalanceLabel();
  if (slot) {
    SetActive(slot->FreeGameBar, false);
    slot->playingFreeGames = false;
    slot->enteringFreeGames = false;
    slot->freegCount = 0;
  }
  SetText(serverMessages, "✅ Start Spinning From Server");
  SetText(TotalWinAmount, "0");
  if (fromAutoSpin) stopmanyServer = false;
  const std::string userId = settings ? settings->GetString("UserId", "USR000001") : "USR000001";
  StartRoutine(SendSpinRequestWithCallback(userId, BetAmount()));
  if (slot) slot->PlayOnce(slot->startroll);
}

engine::Routine WebSocketManager::SendSpinRequestWithCallback(std::string userId, int32_t bet) {
  SendSpinRequest(userId, bet);
  waitingForServerResponse = true;
  float elapsed = 0;
  {
    // The server owes an answer: headless time keeps to the wall clock until it comes.
    platform::NetworkWait answerDue;
    while (true) {
      if (!waitingForServerResponse) co_return;
      if (elapsed >= kRequestTimeout) break;
      co_await engine::NextFrame();
      elapsed += engine::Time::deltaTime();
    }
  }
  engine::Log::Error(std::string("❌ ") + kTimeoutText);
  SetText(BadErrorText, kTimeoutText);
  SetActive(BadError, true);
  SetActive(reconnectButton, true);
  waitingForServerResponse = false;
  isSendingSpinRequest = false;
  autoSpinLocked = false;
  // stopmanyServer keeps its value: no new request until a connection opens, auto-spin is
  // started anew or a roll ends.
  stopmanyspins = true;
}

// ---- Local free games --------------------------------------------------------------------------

bool WebSocketManager::PlayLocalFreeGame() {
  SlotMachineController* slot = Slot();
  if (!slot) return false;
  SetActive(slot->FreeGameBar, true);
  slot->playingFreeGames = true;
  slot->enteringFreeGames = true;
  SetText(slot->TotalFreeGame, std::to_string(LatestSpinResponse.freeGames));
  if (slot->freeGameQueue1.empty()) return false;
  if (slot->freeGameQueue1.size() == 1) slot->currentlyProcessingLastFreeGame = true;
  ++slot->freegCount;
  SetText(slot->CurrentFreeGames, std::to_string(slot->freegCount));
  howmuchFreegames = 0;
  for (engine::GameObject* panel : slot->FreeGamesPanel) SetActive(panel, false);
  FreeGameData game = std::move(slot->freeGameQueue1.front());
  slot->freeGameQueue1.pop_front();
  CurrentSymbolMatches = std::move(game.SymbolMatches);
  LatestMatrix = std::move(game.Grid);
  slot->multiplierNumber = std::move(game.multiplierNumbers);
  slot->winamt = TruncateToInt32(game.Payout);
  Bigwinamount = static_cast<float>(slot->winamt);
  slot->waitingForNextFreeGame = false;
  slot->waitingForFreeGamePopup = true;
  slot->StartRoll();
  return true;
}

engine::Routine WebSocketManager::CloseFreeGameBlock(bool truncateEach) {
  SlotMachineController* slot = Slot();
  const double total = FreeGameBlockTotal(LatestSpinResponse, truncateEach);
  engine::Log::Info("FULL FREE GAME TOTAL = " + buffalo::FormatNumber(total));
  SetText(FreeGameTotalWinText, std::to_string(TruncateToInt32(total)));
  if (slot) {
    slot->ShowPopup(FreeGameTotalWin);
    slot->PlayOnce(slot->TotalWin);
  }
  co_await engine::WaitForSeconds(kBlockCloseSeconds);
  UpdateRemainingBalance(buffalo::TruncateToInt64(mainBalance),
                         buffalo::TruncateToInt64(goldBalance));
  if (slot) {
    slot->waitingForFreeGamePopup = false;
    slot->currentlyProcessingLastFreeGame = false;
    slot->enteringFreeGames = false;
    slot->winamt = 0;
    SetActive(slot->Stopspin, false);
  }
  accumulatedFreeGameWin = 0;
  ResetSpinLocks();
}

// ---- Auto-spin ---------------------------------------------------------------------------------

void WebSocketManager::StartAutoSpin(int32_t spinCount) {
  SlotMachineController* slot = Slot();
  waitingForServerResponse = false;
  IsInfiniteAndFastSpin = false;
  isSendingSpinRequest = false;
  autoSpinLocked = false;
  stopmanyspins = true;
  stopmanyServer = true;
  if (slot) slot->forceStopRolling = false;
  SetActive(StopSpinButton, true);

  const AutoSpinSetting setting = AutoSpinSettingFor(spinCount);
  autoSpinMode = setting.mode;
  spinsRemaining = setting.spinsRemaining;
  if (setting.fast) {
    if (slot) slot->forceStopRolling = true;
    IsInfiniteAndFastSpin = true;
  }
  // A running task keeps running with the new mode and count (0 ends it at its next check).
  if (!AutoSpinRunning()) {
    engine::Log::Info("null get triggeer by auto spin handler");
    autoSpinHandle = StartRoutine(AutoSpinTask());
  }
  if (HTM) SetActive(HTM->SpinList, false);
}

engine::Routine WebSocketManager::AutoSpinTask() {
  SlotMachineController* slot = Slot();
  if (isInForcedFreeSpin) {
    engine::Log::Info(" 🚫 prevent normal auto spin from interfering");
    co_return;
  }
  if (!slot) co_return;
  co_await engine::WaitUntil(
      [this] { return stopmanyspins && !waitingForServerResponse && !isSendingSpinRequest; });
  stopmanyspins = false;
  if (RemainingBalanceText < BetAmount()) {
    ShowInsufficientBalance();
    StopSpin();
    ClearInsufficientBalanceText();
    co_return;
  }
  const bool fast = IsInfiniteAndFastSpin;
  while (HTM && (autoSpinMode == AutoSpinMode::Infinite || spinsRemaining > 0)) {
    co_await engine::WaitWhile([slot] { return slot->isRolling; });
    slot->forceStopRolling = fast;
    co_await engine::WaitUntil([slot] { return !slot->isRolling && slot->rollFinished; });
    co_await engine::WaitUntil([this] { return !waitingForServerResponse && !autoSpinLocked; });
    if (slot->waitingForNextFreeGame) {
      if (fast) engine::Log::Info("🎁 Free Game Triggered by SPACE!");
      if (PlayLocalFreeGame()) {
        co_await engine::WaitWhile([slot] { return slot->isRolling; });
        if (slot->freegCount == LatestSpinResponse.freeGames) co_await CloseFreeGameBlock(true);
        if (!fast && autoSpinMode != AutoSpinMode::Infinite) --spinsRemaining;
      }
    } else if (!isSendingSpinRequest && !waitingForServerResponse && !autoSpinLocked &&
               stopmanyServer) {
      StartServerSpin(true);
      if (autoSpinMode != AutoSpinMode::Infinite) --spinsRemaining;
    }
    co_await engine::WaitForSeconds(fast ? kFastLoopPause : kNormalLoopPause);
  }
  autoSpinHandle = {};
  SetActive(StopSpinButton, false);
  ResetSpinLocks();
  engine::Log::Info("✅ Auto spin finished.");
  slot->forceStopRolling = false;
}

void WebSocketManager::StopSpin() {
  if (isInForcedFreeSpin) {
    engine::Log::Info("⛔ Cannot stop during free spins");
  } else if (!CanChangeBet()) {
    engine::Log::Warning("Can not change");
  }
}

engine::Routine WebSocketManager::DeferredAutoSpinStart() {
  isAutoSpinStarting = true;
  co_await engine::NextFrame();
  if (!AutoSpinRunning()) autoSpinHandle = StartRoutine(AutoSpinTask());
  isAutoSpinStarting = false;
}

// ---- The forced free-spin run ------------------------------------------------------------------

void WebSocketManager::StartForcedFreeSpins() {
  isInForcedFreeSpin = true;
  SetActive(StopSpinButton, false);
  ResetSpinLocks();
  IsInfiniteAndFastSpin = true;
  if (AutoSpinRunning()) StopRoutine(autoSpinHandle);
  autoSpinHandle = StartRoutine(ForcedRun());
}

engine::Routine WebSocketManager::ForcedRun() {
  SlotMachineController* slot = Slot();
  engine::Log::Info("🎁 Forced Free Spins Running...");
  isInForcedFreeSpin = true;
  if (!slot) co_return;
  slot->freegCount = 0;
  const int32_t blockSize = howmuchFreegames;
  while (slot->freegCount < blockSize) {
    co_await engine::WaitUntil(
        [this, slot] { return !slot->isRolling && !waitingForServerResponse && !autoSpinLocked; });
    SetActive(slot->FreeGameBar, true);
    slot->playingFreeGames = true;
    slot->enteringFreeGames = true;
    if (slot->freeGameQueue1.empty()) {
      engine::Log::Error("❌ Queue empty before all free spins finished!");
      break;
    }
    FreeGameData game = std::move(slot->freeGameQueue1.front());
    slot->freeGameQueue1.pop_front();
    ++slot->freegCount;
    SetText(slot->CurrentFreeGames, std::to_string(slot->freegCount));
    const int32_t payout = TruncateToInt32(game.Payout);
    CurrentSymbolMatches = std::move(game.SymbolMatches);
    LatestMatrix = std::move(game.Grid);
    slot->multiplierNumber = std::move(game.multiplierNumbers);
    slot->winamt = payout;
    Bigwinamount = static_cast<float>(payout);
    slot->StartRoll();
    co_await engine::WaitWhile([slot] {
      return slot->isRolling || slot->postRollProcessing || slot->IsWinAnimationPlaying();
    });
    co_await engine::WaitForSeconds(kForcedSettle);
    const int32_t running =
        (settings ? settings->GetInt(session::keys::freegamewin, 0) : 0) + payout;
    if (settings) settings->SetInt(session::keys::freegamewin, running);
    SetText(TotalWinAmount, std::to_string(running));
    SetText(WinAmount, std::to_string(payout));
    co_await engine::WaitForSeconds(ForcedRunPause(payout, BetAmount()));
    co_await engine::WaitForSeconds(kForcedTail);
  }
  engine::Log::Info("✅ Free Spins Finished");
  SetText(FreeGameTotalWinText,
          std::to_string(settings ? settings->GetInt(session::keys::freegamewin, 0) : 0));
  slot->ShowPopup(FreeGameTotalWin);
  slot->PlayOnce(slot->TotalWin);
  co_await engine::WaitForSeconds(kForcedPopupSeconds);
  isInForcedFreeSpin = false;
  slot->playingFreeGames = false;
  slot->enteringFreeGames = false;
  howmuchFreegames = 0;
  freeGameIntroPlayed = false;
  if (settings) {
    settings->SetInt(session::keys::freegamewin, 0);
    settings->Save();
  }
  ResetSpinLocks();
  // The run is over, so a later auto-spin may start its own task.
  autoSpinHandle = {};
}

// ---- Per frame ---------------------------------------------------------------------------------

void WebSocketManager::Update() {
  // Socket events are queued on the I/O thread and handled here, on the main thread.
  if (websocket) websocket->DispatchMessageQueue();
  if (isInForcedFreeSpin) return;
  Watchdog(engine::Time::deltaTime());
  if (lastToggleState && stopmanyServer && !isAutoSpinStarting && !AutoSpinRunning())
    StartRoutine(DeferredAutoSpinStart());
}

void WebSocketManager::Watchdog(float dt) {
  SlotMachineController* slot = Slot();
  const bool busy = waitingForServerResponse || autoSpinLocked ||
                    (slot && (slot->isRolling || slot->postRollProcessing));
  if (!busy) {
    stuckTimer = 0;
    return;
  }
  stuckTimer += dt;
  if (stuckTimer <= kWatchdogSeconds) return;
  engine::Log::Error("FORCE RESET SPIN LOCKS");
  ResetSpinLocks();
  if (slot) slot->AbandonRoll();
  stuckTimer = 0;
}

}  // namespace cabinet
