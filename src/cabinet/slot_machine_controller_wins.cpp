// The cabinet's win presentation: win groups, the cell walk with wild multipliers, the
// highlight sequence and its group cycle, the big, super and mega sequences, and the pop-ups.
#include <algorithm>
#include <cmath>
#include <string>

#include "buffalo/win_sequence_skipper.h"
#include "cabinet/slot_machine_controller.h"
#include "cabinet/web_socket_manager.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/wiring_lists.h"
#include "widgets/popup_animation.h"

namespace cabinet {
namespace {

constexpr float kBlinkInterval = 0.5f;
constexpr float kShowAllSeconds = 3.0f;
constexpr float kGroupSeconds = 3.0f;
constexpr float kMusicLead = 0.25f;
constexpr float kAfterCount = 1.5f;
constexpr float kAfterClose = 1.0f;
constexpr float kPopupSeconds = 0.3f;
constexpr float kPopupScale = 1.2f;

using engine::At;
using engine::SetActive;
using engine::SetText;

void SetAlpha(const std::vector<engine::Image*>& images, float alpha) {
  for (engine::Image* image : images)
    if (image) image->color.a = alpha;
}

void SetScale(engine::GameObject* object, float scale) {
  if (object) object->transform().localScale = {scale, scale, 1};
}

}  // namespace

void WinTapCatcher::OnPointerDown(engine::PointerEvent&) {
  SlotMachineController* slot = SlotMachineController::Instance;
  if (slot && slot->isWinActive) slot->forceStopRolling = true;
}

void SlotMachineController::BuildWinGroups() {
  symbolWinGroups.Clear();
  if (!Manager()) return;
  symbolWinGroups.Build(Manager()->LatestMatrix, finalEffectStates, visibleCount);
}

engine::Routine SlotMachineController::WalkCellEffects() {
  size_t multiplierIndex = 0;
  const size_t cells = std::min(finalEffectStates.size(), symbolEffects.size());
  for (size_t i = 0; i < cells; ++i) {
    const bool winning = finalEffectStates[i];
    SetActive(symbolEffects[i], winning);
    const bool wild = i < WildMultiplyersIndexes.size() && WildMultiplyersIndexes[i];
    if (!playingFreeGames || !winning || !wild) continue;
    if (multiplierIndex >= multiplierNumber.size()) continue;
    const int32_t m = multiplierNumber[multiplierIndex++];
    const int32_t k = static_cast<int32_t>(i);
    if (m == 3) SetActive(At(WildMultiplyers3, k), true);
    if (m == 2) SetActive(At(WildMultiplyers2, k), true);
    if (!forceStopRolling && WildBgMusic) {
      PlayOnce(WildBgMusic);
      co_await engine::WaitForSeconds(WildBgMusic->length());
    }
  }
}

engine::Routine SlotMachineController::PulseImages(std::vector<engine::Image*> images,
                                                   bool* running) {
  std::vector<engine::Weak<engine::Image>> targets(images.begin(), images.end());
  const auto set = [&targets](float alpha) {
    for (auto& image : targets)
      if (image) image->color.a = alpha;
  };
  set(1);
  while (*running) {
    set(0);
    co_await engine::WaitForSeconds(kBlinkInterval);
    set(1);
    co_await engine::WaitForSeconds(kBlinkInterval);
  }
  set(1);
}

void SlotMachineController::StopPulse(engine::RoutineHandle& handle, bool& running,
                                      const std::vector<engine::Image*>& images) {
  running = false;
  if (handle.valid()) StopRoutine(handle);
  handle = {};
  SetAlpha(images, 1);
}

engine::Routine SlotMachineController::HighlightSequence(bool withCycle) {
  if (symbolWinGroups.empty() || winningSymbolImages.empty()) co_return;
  cycleStop_ = true;
  if (cycleHandle_.valid()) StopRoutine(cycleHandle_);
  cycleHandle_ = {};
  for (engine::GameObject* effect : symbolEffects) SetActive(effect, false);
  for (const auto& group : symbolWinGroups.groups())
    for (int32_t k : group.second) SetActive(At(symbolEffects, k), true);

  std::vector<engine::Image*> winners;
  for (engine::Image* image : winningSymbolImages)
    if (image && std::find(winners.begin(), winners.end(), image) == winners.end())
      winners.push_back(image);
  allPulseRunning_ = true;
  allPulseHandle_ = StartRoutine(PulseImages(winners, &allPulseRunning_));
  co_await engine::WaitForSeconds(kShowAllSeconds);
  StopPulse(allPulseHandle_, allPulseRunning_, winners);
  if (withCycle) cycleHandle_ = StartRoutine(GroupCycle());
}

engine::Routine SlotMachineController::GroupCycle() {
  for (engine::GameObject* effect : symbolEffects) SetActive(effect, false);
  cycleStop_ = false;
  const std::vector<int32_t> keys = symbolWinGroups.Keys();
  if (keys.empty() || !Manager()) co_return;
  size_t next = 0;
  while (!cycleStop_) {
    const std::vector<int32_t>* cells = symbolWinGroups.Find(keys[next]);
    if (!cells) co_return;  // the groups were rebuilt under the cycle
    const std::vector<int32_t> group = *cells;
    for (engine::GameObject* effect : symbolEffects) SetActive(effect, false);
    for (int32_t k : group) SetActive(At(symbolEffects, k), true);
    // Every picture of the group blinks but the wilds (the cabinet's buffalos blink too).
    groupPulseImages_.clear();
    const Matrix& matrix = Manager()->LatestMatrix;
    for (int32_t k : group) {
      const int32_t r = k / visibleCount, row = k % visibleCount;
      if (matrix.Contains(r, row) && matrix.At(r, row) == reel::kWild) continue;
      if (engine::Image* image = CellImage(k)) groupPulseImages_.push_back(image);
    }
    StopPulse(groupPulseHandle_, groupPulseRunning_, {});
    groupPulseRunning_ = true;
    groupPulseHandle_ = StartRoutine(PulseImages(groupPulseImages_, &groupPulseRunning_));
    co_await engine::WaitForSeconds(kGroupSeconds);
    StopPulse(groupPulseHandle_, groupPulseRunning_, groupPulseImages_);
    next = (next + 1) % keys.size();
  }
}

void SlotMachineController::StopAllWinLoops() {
  for (engine::RoutineHandle* handle : {&highlightHandle_, &cycleHandle_}) {
    if (handle->valid()) StopRoutine(*handle);
    *handle = {};
  }
  StopPulse(groupPulseHandle_, groupPulseRunning_, {});
  StopPulse(allPulseHandle_, allPulseRunning_, {});
  cycleStop_ = true;
  for (auto& row : imageRows)
    for (engine::Image* image : row) image->color.a = 1;
}

// ---- Big, super and mega -----------------------------------------------------------------------

SlotMachineController::TierObjects SlotMachineController::Tier(WinTier tier) const {
  switch (tier) {
    case WinTier::Big:
      return {BigWinPanel, BigWinAnimation, BigWinText};
    case WinTier::Super:
      return {SuperWinPanel, SuperWinAnimation, SuperWinText};
    case WinTier::Mega:
      return {MegaWinPanel, MegaWinAnimation, MegaWinText};
    case WinTier::None:
      break;
  }
  return {nullptr, nullptr, nullptr};
}

engine::Routine SlotMachineController::WinSequence(WinTier tier) {
  const TierObjects objects = Tier(tier);
  const float amount = Manager() ? Manager()->Bigwinamount : 0;
  buffalo::WinSequenceSkipper::SkipRequested = false;
  isWinActive = true;
  postRollProcessing = true;
  co_await OpenPanel(objects.panel, objects.animation);
  bool skipped = buffalo::WinSequenceSkipper::SkipRequested;
  if (!skipped) {
    StartWinMusic();
    co_await engine::WaitForSeconds(kMusicLead);
    skipped = buffalo::WinSequenceSkipper::SkipRequested;
  }
  if (skipped) {
    StopWinMusic();
  } else {
    float elapsed = 0;
    while (elapsed < kWinCountSeconds) {
      if (buffalo::WinSequenceSkipper::SkipRequested) {
        StopWinMusic();
        PlayOnce(EndWin);
        break;
      }
      SetText(objects.label, std::to_string(CountUpValue(amount, elapsed, kWinCountSeconds)));
      co_await engine::NextFrame();
      elapsed += engine::Time::deltaTime();
    }
    SetText(objects.label, std::to_string(CountUpValue(amount, 1, 1)));
    StopWinMusic();
    PlayOnce(EndWin);
    co_await engine::WaitForSeconds(kAfterCount);
  }
  // The end part runs on its own; the post-roll waits only up to its start.
  StartRoutine(EndWinSequence(tier));
}

engine::Routine SlotMachineController::EndWinSequence(WinTier tier) {
  const TierObjects objects = Tier(tier);
  forceStopRolling = false;
  isWinActive = false;
  postRollProcessing = false;
  isRolling = false;
  co_await ClosePanel(objects.panel, objects.animation);
  co_await engine::WaitForSeconds(kAfterClose);
}

engine::Routine SlotMachineController::OpenPanel(engine::GameObject* panel,
                                                 engine::GameObject* animated) {
  return widgets::OpenPopUpAnimation(widgets::PopUpObject(animated), widgets::PopUpObject(panel),
                                     animationDuration);
}

engine::Routine SlotMachineController::ClosePanel(engine::GameObject* panel,
                                                  engine::GameObject* animated) {
  return widgets::ClosePopUpAnimation(widgets::PopUpObject(animated), widgets::PopUpObject(panel),
                                      animationDuration);
}

void SlotMachineController::ShowPopup(engine::GameObject* object) {
  if (object) StartRoutine(GrowPopup(object));
}

engine::Routine SlotMachineController::GrowPopup(engine::GameObject* object) {
  engine::Weak<engine::GameObject> target(object);
  object->SetActive(true);
  SetScale(object, 0);
  float elapsed = 0;
  while (elapsed < kPopupSeconds) {
    co_await engine::NextFrame();
    elapsed += engine::Time::deltaTime();
    SetScale(target.get(), kPopupScale * std::clamp(elapsed / kPopupSeconds, 0.0f, 1.0f));
  }
  SetScale(target.get(), kPopupScale);
}

void SlotMachineController::StartWinMusic() {
  if (winMusicPlaying_ || !WinMusic || !audio_) return;
  audio_->clip = WinMusic;
  audio_->SetLoop(true);
  audio_->Play();
  winMusicPlaying_ = true;
}

void SlotMachineController::StopWinMusic() {
  if (!winMusicPlaying_ || !audio_) return;
  audio_->Stop();
  audio_->SetLoop(false);
  audio_->clip = nullptr;
  winMusicPlaying_ = false;
}

}  // namespace cabinet
