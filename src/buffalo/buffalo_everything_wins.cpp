// Win presentation: buffalo and wild animations on their cells, the multipliers on wilds during
// free games, the blink of all winners, the endless cycle of symbol groups, and the big, super
// and mega win sequences with their counting amounts and music.
#include <algorithm>
#include <cmath>
#include <string>

#include "buffalo/buffalo_everything.h"
#include "buffalo/number_text.h"
#include "buffalo/win_sequence_skipper.h"
#include "engine/log.h"
#include "engine/wiring_lists.h"
#include "widgets/popup_animation.h"

namespace buffalo {
namespace {

constexpr float kShowAllSeconds = 3;
constexpr float kGroupSeconds = 3;
constexpr float kBlinkInterval = 0.5f;
constexpr float kMultiplierPause = 1.5f;
constexpr float kMusicLead = 0.25f;
constexpr float kAfterCount = 0.5f;
constexpr float kAfterClose = 0.5f;

using engine::At;

void SetAlpha(engine::Image* image, float alpha) {
  if (image) image->color.a = alpha;
}

}  // namespace

engine::Image* BuffaloEverything::CellImage(int32_t cell) const {
  if (cell < 0 || visibleCount <= 0) return nullptr;
  const int32_t reel = cell / visibleCount;
  if (reel >= static_cast<int32_t>(imageRows.size())) return nullptr;
  // Strip image 0 sits above the window; the visible cells are images 1 to 4.
  return At(imageRows[reel], cell % visibleCount + 1);
}

void BuffaloEverything::PlayBuffaloWins() {
  if (bullwincount > 2) {
    for (int32_t c : bullWinIndexes) {
      engine::GameObject* animation = At(bullWinAnimations, c);
      if (!animation) continue;
      SetActive(animation, true);
      if (engine::Image* image = CellImage(c)) image->SetEnabled(false);
    }
    PlayOnce(Buffaloes);
  }
  bullWinIndexes.clear();
  bullwincount = 0;
}

void BuffaloEverything::BuildSymbolWinGroups() {
  symbolWinGroups.Build(LatestMatrix, finalEffectStates, visibleCount);
}

engine::Routine BuffaloEverything::ShowCellEffects() {
  size_t multiplierCounter = 0;
  const size_t cells = std::min(finalEffectStates.size(), symbolEffects.size());
  for (size_t i = 0; i < cells; ++i) {
    const bool winning = finalEffectStates[i];
    SetActive(symbolEffects[i], winning);
    const bool wild = i < WildMultiplyersIndexes.size() && WildMultiplyersIndexes[i];
    if (!winning || !wild) continue;
    const int32_t c = static_cast<int32_t>(i);
    if (engine::GameObject* animation = At(WildAnimations, c)) {
      SetActive(animation, true);
      if (engine::Image* image = CellImage(c)) image->SetEnabled(false);
    }
    if (!isFreeGameRunning || multiplierCounter >= currentWildMultipliers.size()) continue;
    const int32_t m = currentWildMultipliers[multiplierCounter];
    if (m == 3) SetActive(At(WildMultiplyers3, c), true);
    if (m == 2) SetActive(At(WildMultiplyers2, c), true);
    if (WildBgMusic) {
      PlayOnce(WildBgMusic);
      co_await engine::WaitForSeconds(WildBgMusic->length());
      co_await engine::WaitForSeconds(kMultiplierPause);
    }
    ++multiplierCounter;
  }
}

engine::Routine BuffaloEverything::ShowAllWinningSymbolsThenLoop(bool normalgame) {
  if (symbolWinGroups.empty() || winningSymbolImages.empty()) co_return;
  stopSymbolGroupLoop = true;
  if (symbolGroupLoopHandle.valid()) StopRoutine(symbolGroupLoopHandle);
  symbolGroupLoopHandle = {};
  for (size_t i = 0; i < symbolEffects.size(); ++i)
    if (!bullLockedIndexes.contains(static_cast<int32_t>(i))) SetActive(symbolEffects[i], false);
  for (const auto& group : symbolWinGroups.groups())
    for (int32_t c : group.second) SetActive(At(symbolEffects, c), true);

  StartPulseFinalWinners();
  co_await engine::WaitForSeconds(kShowAllSeconds);
  StopPulseFinalWinners();
  if (normalgame) symbolGroupLoopHandle = StartRoutine(LoopSymbolWinGroups());
}

void BuffaloEverything::StartPulseFinalWinners() {
  if (winningSymbolImages.empty()) return;
  pulsingAllWinners = true;
  std::vector<engine::Image*> started;
  for (engine::Image* image : winningSymbolImages) {
    if (!image || std::find(started.begin(), started.end(), image) != started.end()) continue;
    started.push_back(image);
    SetAlpha(image, 1);
    pulseRoutines.push_back(StartRoutine(PulseAlpha(image, kBlinkInterval)));
  }
}

void BuffaloEverything::StopPulseFinalWinners() {
  pulsingAllWinners = false;
  for (engine::RoutineHandle& handle : pulseRoutines) StopRoutine(handle);
  pulseRoutines.clear();
  for (engine::Image* image : winningSymbolImages) SetAlpha(image, 1);
}

engine::Routine BuffaloEverything::PulseAlpha(engine::Image* image, float blinkInterval) {
  engine::Weak<engine::Image> target(image);
  while (pulsingAllWinners) {
    if (!target) co_return;
    target->color.a = 0;
    co_await engine::WaitForSeconds(blinkInterval);
    if (!target) co_return;
    target->color.a = 1;
    co_await engine::WaitForSeconds(blinkInterval);
  }
  if (target) target->color.a = 1;
}

engine::Routine BuffaloEverything::LoopSymbolWinGroups() {
  for (engine::GameObject* effect : symbolEffects) SetActive(effect, false);
  stopSymbolGroupLoop = false;
  const std::vector<int32_t> keys = symbolWinGroups.Keys();
  if (keys.empty()) co_return;
  size_t k = 0;
  while (!stopSymbolGroupLoop) {
    const std::vector<int32_t>* cells = symbolWinGroups.Find(keys[k]);
    if (!cells) co_return;  // the groups were rebuilt under the cycle
    const std::vector<int32_t> group = *cells;
    for (engine::GameObject* effect : symbolEffects) SetActive(effect, false);
    for (int32_t c : group) SetActive(At(symbolEffects, c), true);
    if (groupPulseHandle.valid()) StopRoutine(groupPulseHandle);
    groupPulseHandle = StartRoutine(PulseGroupSymbols(group));
    co_await engine::WaitForSeconds(kGroupSeconds);
    if (groupPulseHandle.valid()) StopRoutine(groupPulseHandle);
    groupPulseHandle = {};
    for (int32_t c : group) SetAlpha(CellImage(c), 1);
    k = (k + 1) % keys.size();
  }
}

engine::Routine BuffaloEverything::PulseGroupSymbols(std::vector<int32_t> groupIndexes) {
  std::vector<engine::Weak<engine::Image>> images;
  for (int32_t c : groupIndexes) {
    const int32_t reel = c / visibleCount, cell = c % visibleCount;
    if (!LatestMatrix.Contains(reel, cell)) continue;
    const int32_t s = LatestMatrix.At(reel, cell);
    // Buffalo and wild cells show their animations instead of blinking.
    if (s == reel::kBuffalo || s == reel::kWild) continue;
    if (engine::Image* image = CellImage(c)) images.emplace_back(image);
  }
  if (images.empty()) co_return;
  const auto setAll = [&images](float alpha) {
    for (auto& image : images)
      if (image) image->color.a = alpha;
  };
  while (true) {
    if (stopSymbolGroupLoop) {
      setAll(1);
      co_return;
    }
    setAll(0);
    co_await engine::WaitForSeconds(kBlinkInterval);
    setAll(1);
    co_await engine::WaitForSeconds(kBlinkInterval);
  }
}

BuffaloEverything::TierObjects BuffaloEverything::Tier(WinTier tier) const {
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

bool BuffaloEverything::AnyTierPanelShown() const {
  for (engine::GameObject* panel : {BigWinPanel, SuperWinPanel, MegaWinPanel})
    if (panel && panel->activeSelf()) return true;
  return false;
}

engine::Routine BuffaloEverything::RunWinTier() {
  const WinTier tier = WinTierFor(BSMWinAmount, BetAmount());
  if (tier == WinTier::None) co_return;
  SetText(Tier(tier).label, "");
  switch (tier) {
    case WinTier::Big:
      co_await BigwinSequence();
      break;
    case WinTier::Super:
      co_await SuperWinSequence();
      break;
    case WinTier::Mega:
      co_await MegaWinSequence();
      break;
    case WinTier::None:
      break;
  }
}

engine::Routine BuffaloEverything::BigwinSequence() {
  return TierSequence(WinTier::Big);
}
engine::Routine BuffaloEverything::SuperWinSequence() {
  return TierSequence(WinTier::Super);
}
engine::Routine BuffaloEverything::MegaWinSequence() {
  return TierSequence(WinTier::Mega);
}
engine::Routine BuffaloEverything::EndBigWinSequence() {
  return EndTierSequence(WinTier::Big);
}
engine::Routine BuffaloEverything::EndSuperWinSequence() {
  return EndTierSequence(WinTier::Super);
}
engine::Routine BuffaloEverything::EndMegaWinSequence() {
  return EndTierSequence(WinTier::Mega);
}

engine::Routine BuffaloEverything::TierSequence(WinTier tier) {
  const TierObjects objects = Tier(tier);
  // A skip left over from an earlier sequence must not cut this one short.
  WinSequenceSkipper::SkipRequested = false;
  ShowFinalWinAmount();
  co_await AnimatePopUp(objects.panel, objects.animation);
  // A skip while the panel opens, or while the music leads in, goes straight to the close.
  if (!WinSequenceSkipper::SkipRequested) {
    StartWinMusic();
    co_await engine::WaitForSeconds(kMusicLead);
  }
  if (WinSequenceSkipper::SkipRequested) {
    ShowFinalWinAmount();
    StopWinMusic();
    co_await EndTierSequence(tier);
    co_return;
  }
  co_await CountToAmount(static_cast<float>(BSMWinAmount), objects.label, CountDuration(tier));
  StopWinMusic();
  PlayEndWin();
  co_await engine::WaitForSeconds(kAfterCount);
  co_await EndTierSequence(tier);
}

engine::Routine BuffaloEverything::EndTierSequence(WinTier tier) {
  const TierObjects objects = Tier(tier);
  co_await AnimateClose(objects.panel, objects.animation);
  co_await engine::WaitForSeconds(kAfterClose);
}

engine::Routine BuffaloEverything::CountToAmount(float targetAmount, engine::Text* label,
                                                 float duration) {
  const auto whole = [](double value) { return FormatNumber(std::floor(value)); };
  float elapsed = 0;
  while (elapsed < duration) {
    if (WinSequenceSkipper::SkipRequested) {
      SetText(label, whole(targetAmount));
      ShowFinalWinAmount();
      StopWinMusic();
      PlayEndWin();
      co_return;
    }
    elapsed += engine::Time::deltaTime();
    const float fraction = std::clamp(elapsed / duration, 0.0f, 1.0f);
    SetText(label, whole(static_cast<double>(targetAmount) * fraction));
    co_await engine::NextFrame();
  }
  SetText(label, whole(targetAmount));
}

void BuffaloEverything::ShowFinalWinAmount() {
  SetText(topTotalWinText, WinText(CurrentWinAmount));
  // During free games the bottom label carries the free-game total.
  if (!isFreeGameRunning) SetText(botTotalWinAmount, WinText(CurrentWinAmount));
}

engine::Routine BuffaloEverything::AnimatePopUp(engine::GameObject* openobj,
                                                engine::GameObject* obj) {
  return widgets::OpenPopUpAnimation(widgets::PopUpObject(obj), widgets::PopUpObject(openobj),
                                     animationDuration);
}

engine::Routine BuffaloEverything::AnimateClose(engine::GameObject* closeobject,
                                                engine::GameObject* animateobj) {
  return widgets::ClosePopUpAnimation(widgets::PopUpObject(animateobj),
                                      widgets::PopUpObject(closeobject), animationDuration);
}

void BuffaloEverything::StartWinMusic() {
  if (winMusicPlaying || !WinMusic || !audioSource_) return;
  audioSource_->clip = WinMusic;
  audioSource_->SetLoop(true);
  audioSource_->Play();
  winMusicPlaying = true;
}

void BuffaloEverything::PlayEndWin() {
  PlayOnce(EndWin);
}

}  // namespace buffalo
