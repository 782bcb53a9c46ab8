// The five reels: strip construction, rolling, stopping on the server's grid, and judging the
// stopped cells.
#include <algorithm>
#include <cmath>
#include <string>

#include "buffalo/buffalo_everything.h"
#include "buffalo/cell_evaluation.h"
#include "engine/log.h"

namespace buffalo {
namespace {

engine::Vector3 ToVector(Scale3 s) { return {s.x, s.y, s.z}; }

}  // namespace

engine::Image* BuffaloEverything::GetRealImage(engine::GameObject* icon) {
  if (!icon) return nullptr;
  engine::Transform* real = icon->transform().Find("Real");
  return real ? real->GetComponent<engine::Image>() : nullptr;
}

void BuffaloEverything::ApplyIconSize(engine::Image* image, int32_t spriteIndex) {
  if (!image) return;
  image->transform().localScale = ToVector(IconSize(spriteIndex));
}

void BuffaloEverything::InitIcons() {
  imageRows.clear();
  reelMotions.assign(contentTransforms.size(), ReelMotion{});
  if (!iconTemplate || iconSprites.empty()) {
    engine::Log::Error("Reel strips need a symbol template and symbol sprites");
    imageRows.resize(contentTransforms.size());
    return;
  }
  for (engine::RectTransform* content : contentTransforms) {
    std::vector<engine::Image*> row;
    for (int i = 0; i < totalIcons; ++i) {
      engine::GameObject* icon = engine::Instantiate(*iconTemplate, content->gameObject());
      icon->SetActive(true);
      engine::Image* image = GetRealImage(icon);
      if (!image) {
        engine::Log::Error("❌ Child 'Real' not found!");
        continue;
      }
      // Strip order runs top to bottom, one icon height apart, placed so that at the resting
      // position image 1 sits centred in the top cell.
      if (auto* rect = icon->transform().AsRect())
        rect->anchoredPosition = {0, -(reel::kRestPosition - iconHeight / 2) -
                                         iconHeight * static_cast<float>(i)};
      const int s = engine::Random::Range(0, static_cast<int>(iconSprites.size()));
      image->sprite = iconSprites[s];
      ApplyIconSize(image, s);
      row.push_back(image);
    }
    imageRows.push_back(std::move(row));
  }
}

void BuffaloEverything::ShuffleIcons(int32_t rowIndex) {
  if (rowIndex < 0 || rowIndex >= static_cast<int>(imageRows.size()) || iconSprites.empty())
    return;
  auto& row = imageRows[rowIndex];
  const int count = static_cast<int>(iconSprites.size());
  const int randomized = std::min<int>(totalIcons - visibleCount, static_cast<int>(row.size()));
  for (int i = 0; i < randomized; ++i) {
    const int s = engine::Random::Range(0, count);
    row[i]->sprite = iconSprites[s];
    ApplyIconSize(row[i], s);
  }
  // The last window repeats the first, so the jump back to the top shows no change.
  for (int i = 0; i < visibleCount; ++i) {
    const int to = totalIcons - visibleCount + i;
    if (to >= static_cast<int>(row.size()) || i >= static_cast<int>(row.size())) break;
    row[to]->sprite = row[i]->sprite;
    row[to]->transform().localScale = row[i]->transform().localScale;
  }
}

void BuffaloEverything::StartRoll() {
  const int reels = static_cast<int>(contentTransforms.size());
  activeRollingReels = reels;
  WildMultiplyersIndexes.clear();
  finalEffectStates.clear();
  winningSymbolImages.clear();
  scatterIndexs.clear();
  scatterCount = 0;
  globalScatterCount = 0;
  globalScatterBoostActive = false;
  boostTriggerRow = -1;
  ++rollGeneration_;
  if (static_cast<int>(reelMotions.size()) != reels) reelMotions.assign(reels, ReelMotion{});
  for (int r = 0; r < reels; ++r) {
    contentTransforms[r]->anchoredPosition.y = iconHeight * (totalIcons - visibleCount);
    ShuffleIcons(r);
    StartRoutine(RollRoutine(r, StopTime(r)));
  }
}

int BuffaloEverything::ResultSymbol(int reel, int cell) {
  // Grids are checked when they arrive (five reels of four cells, symbols 1..13); this only
  // keeps a screen laid out with other sizes from reading past the grid or the sprites.
  if (!LatestMatrix.Contains(reel, cell)) return 0;
  const int symbol = LatestMatrix.At(reel, cell);
  return symbol >= 0 && symbol < static_cast<int>(iconSprites.size()) ? symbol : 0;
}

engine::Routine BuffaloEverything::RollRoutine(int32_t rowIndex, float stopTime) {
  const uint32_t generation = rollGeneration_;
  const int r = rowIndex;
  ReelMotion& motion = reelMotions[r];
  engine::RectTransform* content = contentTransforms[r];
  const float top = iconHeight * (totalIcons - visibleCount);

  motion = ReelMotion{};
  motion.phase = ReelPhase::Rolling;
  motion.dynamicStopTime = stopTime;
  motion.currentScrollSpeed = motion.targetScrollSpeed = scrollSpeed;
  motion.symbolsToResize.reserve(visibleCount);

  while (true) {
    // A newer spin has taken this reel over.
    if (generation != rollGeneration_) co_return;
    const float dt = engine::Time::deltaTime();
    if (globalScatterBoostActive) {
      const int d = r - boostTriggerRow;
      if (d > 0) {
        motion.targetScrollSpeed = reel::kBoostSpeedPerReel * d + scrollSpeed;
        if (!motion.stopTimeExtended) {
          motion.dynamicStopTime += static_cast<float>(d);
          motion.stopTimeExtended = true;
        }
      }
    }
    motion.fastElapsed += dt;
    motion.shuffleTimer += dt;
    const float m = temporaryFastSpin ? temporaryFastMultiplier : 1.0f;
    motion.currentScrollSpeed += (m * motion.targetScrollSpeed - motion.currentScrollSpeed) *
                                 std::clamp(dt * motion.accelerationSpeed, 0.0f, 1.0f);
    float y = content->anchoredPosition.y - dt * motion.currentScrollSpeed;
    if (y <= 0) y = top;
    content->anchoredPosition.y = y;
    if (motion.shuffleTimer >= reel::kShuffleInterval) {
      ShuffleIcons(r);
      motion.shuffleTimer = 0;
    }
    if (SpinTimedOut) {
      motion.phase = ReelPhase::Done;
      co_return;
    }
    const float factor = temporaryFastSpin ? reel::kHurriedStopFactor : 1.0f;
    if (HasSpinResult && motion.fastElapsed >= motion.dynamicStopTime * factor) break;
    co_await engine::NextFrame();
  }

  // Stop on the result.
  motion.stoppedAt = motion.fastElapsed;
  const int lastReel = static_cast<int>(contentTransforms.size()) - 1;
  if (globalScatterBoostActive && r <= 3) PlayOnce(ScatterLong);
  auto& row = imageRows[r];
  for (int i = 0; i < visibleCount; ++i) {
    const int s = ResultSymbol(r, i);
    engine::Image* image = i + 1 < static_cast<int>(row.size()) ? row[i + 1] : nullptr;
    if (image) {
      image->sprite = iconSprites[s];
      ApplyIconSize(image, s);
    }
    EvaluateCell(r, i, s, image);
  }
  PlayOnce(slotrowroll);

  motion.phase = ReelPhase::Overshoot;
  {
    const float y0 = content->anchoredPosition.y;
    float elapsed = 0;
    while (elapsed < reel::kOvershootDuration) {
      if (generation != rollGeneration_) co_return;
      elapsed += engine::Time::deltaTime();
      const float p = elapsed / reel::kOvershootDuration;
      const float e = buffalo::EaseOutCubic(std::clamp(p, 0.0f, 1.0f));
      content->anchoredPosition.y = y0 + std::clamp(e, 0.0f, 1.0f) * (reel::kOvershootPosition - y0);
      co_await engine::NextFrame();
    }
  }

  motion.phase = ReelPhase::Settle;
  motion.settleVelocity = 0;
  while (std::fabs(content->anchoredPosition.y - reel::kRestPosition) > reel::kRestTolerance) {
    if (generation != rollGeneration_) co_return;
    content->anchoredPosition.y =
        SmoothDamp(content->anchoredPosition.y, reel::kRestPosition, motion.settleVelocity,
                   reel::kSettleSmoothTime, engine::Time::deltaTime());
    co_await engine::NextFrame();
  }

  motion.phase = ReelPhase::ScatterGrowth;
  for (engine::GameObject* scatterCell : motion.symbolsToResize)
    co_await SmoothScale(scatterCell, reel::kScatterGrownScale, reel::kScatterGrowDuration);
  motion.symbolsToResize.clear();
  activeRollingReels = std::max(0, activeRollingReels - 1);
  motion.phase = ReelPhase::Done;

  if (r == lastReel) {
    motion.phase = ReelPhase::PostRoll;
    co_await handelPostRolling();
    motion.phase = ReelPhase::Done;
  }
}

void BuffaloEverything::EvaluateCell(int reel, int cell, int symbol, engine::Image* image) {
  const int c = cell + visibleCount * reel;
  const CellVerdict verdict = buffalo::EvaluateCell(reel, symbol, CurrentSymbolMatches);
  WildMultiplyersIndexes.push_back(verdict.wild);
  finalEffectStates.push_back(verdict.winning);
  if (verdict.winning && symbol != reel::kWild && symbol != reel::kScatter && image)
    winningSymbolImages.push_back(image);
  if (verdict.winning && symbol == reel::kBuffalo) {
    ++bullwincount;
    if (c < static_cast<int>(bullWinAnimations.size())) bullWinIndexes.push_back(c);
  }
  if (symbol == reel::kScatter) {
    ++scatterCount;
    ++globalScatterCount;
    scatterIndexs.push_back(c);
    const int lastReel = static_cast<int>(contentTransforms.size()) - 1;
    if (globalScatterCount > 1 && !globalScatterBoostActive) {
      globalScatterBoostActive = true;
      boostTriggerRow = reel;
      if (reel != lastReel) PlayOnce(ScatterLong);
    }
    if (image) {
      image->transform().localScale = ToVector(reel::kScatterLandScale);
      reelMotions[reel].symbolsToResize.push_back(image->gameObject());
    }
    if (reel < static_cast<int>(coinDropSounds.size())) PlayOnce(coinDropSounds[reel]);
  }
}

engine::Routine BuffaloEverything::SmoothScale(engine::GameObject* symbolObject, Scale3 targetScale,
                                               float duration) {
  if (!symbolObject) co_return;
  engine::Weak<engine::GameObject> target(symbolObject);
  const engine::Vector3 start = symbolObject->transform().localScale;
  const engine::Vector3 goal = ToVector(targetScale);
  float elapsed = 0;
  while (elapsed < duration) {
    if (!target) co_return;
    elapsed += engine::Time::deltaTime();
    const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
    const float k = std::clamp(EaseOutBack(t), 0.0f, 1.0f);
    target->transform().localScale = start + (goal - start) * k;
    co_await engine::NextFrame();
  }
  if (target) target->transform().localScale = goal;
}

}  // namespace buffalo
