// The cabinet's reels: the strips, the roll, the stops on the latest result with their cell
// judging, the post-roll step and the free-game intro.
#include "cabinet/slot_machine_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "buffalo/cell_evaluation.h"
#include "cabinet/web_socket_manager.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/wiring_lists.h"

namespace cabinet {
namespace {

constexpr float kScatterIntroSeconds = 4.0f;
constexpr float kIntroPanelSeconds = 1.5f;
constexpr float kAfterSequenceSeconds = 1.0f;

engine::Vector3 ToVector(Scale3 s) {
  return {s.x, s.y, s.z};
}

using engine::At;
using engine::SetActive;
using engine::SetText;

}  // namespace

SlotMachineController* SlotMachineController::Instance = nullptr;

void SlotMachineController::Awake() {
  Instance = this;
}

WebSocketManager* SlotMachineController::Manager() const {
  return WebSocketManager::Instance;
}

void SlotMachineController::Start() {
  audio_ = gameObject()->AddComponent<engine::AudioSource>();
  BuildStrips();
}

void SlotMachineController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  StopAllRoutines();
}

void SlotMachineController::Update() {
  // Queued free games without an intro wait for the player's press.
  if (PlayFreeGameButton) {
    const bool waiting = !freeGameQueue1.empty() && !waitingForNextFreeGame && !isRolling &&
                         !(Manager() && Manager()->isInForcedFreeSpin);
    if (PlayFreeGameButton->activeSelf() != waiting) PlayFreeGameButton->SetActive(waiting);
  }
}

void SlotMachineController::PlayOnce(const AudioClipPtr& clip) {
  if (clip && audio_) audio_->PlayOneShot(clip);
}

void SlotMachineController::DisableAllAudio() {
  if (audio_) audio_->SetMute(true);
}

void SlotMachineController::EnableAllAudio() {
  if (audio_) audio_->SetMute(false);
}

// ---- Strips ------------------------------------------------------------------------------------

void SlotMachineController::AssignSymbol(engine::Image* image, int symbol) {
  if (!image || symbol < 0 || symbol >= static_cast<int>(iconSprites.size())) return;
  image->sprite = iconSprites[symbol];
  image->transform().localScale = ToVector(IconSize(symbol));
}

void SlotMachineController::BuildStrips() {
  imageRows.clear();
  motions_.assign(contentTransforms.size(), ReelMotion{});
  for (ReelMotion& motion : motions_) motion.scatters.reserve(visibleCount);
  if (!iconTemplate || iconSprites.empty()) {
    engine::Log::Error("Reel strips need a symbol template and symbol pictures");
    imageRows.resize(contentTransforms.size());
    return;
  }
  for (engine::RectTransform* content : contentTransforms) {
    std::vector<engine::Image*> row;
    for (int i = 0; i < totalIcons; ++i) {
      engine::GameObject* icon = engine::Instantiate(*iconTemplate, content->gameObject());
      icon->SetActive(true);
      engine::Transform* real = icon->transform().Find("Real");
      engine::Image* image = real ? real->GetComponent<engine::Image>() : nullptr;
      if (!image) {
        engine::Log::Error("❌ Child 'Real' not found!");
        continue;
      }
      // Top to bottom, one icon apart, so that at rest picture 1 fills the top cell.
      if (auto* rect = icon->transform().AsRect())
        rect->anchoredPosition = {
            0, -(reel::kRestPosition - iconHeight / 2) - iconHeight * static_cast<float>(i)};
      AssignSymbol(image, engine::Random::Range(0, static_cast<int>(iconSprites.size())));
      row.push_back(image);
    }
    imageRows.push_back(std::move(row));
  }
}

void SlotMachineController::ShuffleStrip(int r) {
  if (r < 0 || r >= static_cast<int>(imageRows.size()) || iconSprites.empty()) return;
  auto& row = imageRows[r];
  const int count = static_cast<int>(iconSprites.size());
  const int randomized = std::min<int>(totalIcons - visibleCount, static_cast<int>(row.size()));
  for (int i = 0; i < randomized; ++i) AssignSymbol(row[i], engine::Random::Range(0, count));
  // The last window repeats the first, so the jump back to the top shows no seam.
  for (int i = 0; i < visibleCount; ++i) {
    const int to = totalIcons - visibleCount + i;
    if (to >= static_cast<int>(row.size())) break;
    row[to]->sprite = row[i]->sprite;
    row[to]->transform().localScale = row[i]->transform().localScale;
  }
}

engine::Image* SlotMachineController::CellImage(int32_t cell) const {
  if (cell < 0 || visibleCount <= 0) return nullptr;
  const int32_t r = cell / visibleCount;
  if (r >= static_cast<int32_t>(imageRows.size())) return nullptr;
  return At(imageRows[r], cell % visibleCount + 1);
}

// ---- Rolling -----------------------------------------------------------------------------------

void SlotMachineController::TriggerSpinFromServer() {
  if (!isRolling) StartRoll();
}

void SlotMachineController::StartRoll() {
  if (isRolling || !rollFinished) return;
  isRolling = true;
  rollFinished = false;
  postRollProcessing = false;

  for (auto* list : {&bullWinAnimations, &symbolEffects, &WildMultiplyers2, &WildMultiplyers3,
                     &ScatterAnimation})
    for (engine::GameObject* object : *list) SetActive(object, false);
  bullWinIndexes.clear();
  scatterIndexs.clear();
  WildMultiplyersIndexes.clear();
  finalEffectStates.clear();
  winningSymbolImages.clear();
  bullwincount = scatterCount = globalScatterCount = 0;
  globalScatterBoostActive = false;
  boostTriggerRow = -1;

  StopAllWinLoops();
  for (auto& row : imageRows)
    for (engine::Image* image : row) image->SetEnabled(true);
  if (Manager()) SetActive(Manager()->FreeGameTotalWin, false);

  ++rollGeneration_;
  const int reels = static_cast<int>(contentTransforms.size());
  if (static_cast<int>(motions_.size()) != reels) motions_.resize(reels);
  for (int r = 0; r < reels; ++r) {
    contentTransforms[r]->anchoredPosition.y = reel::kTopPosition;
    ShuffleStrip(r);
    StartRoutine(ReelRoll(r, StopTime(r)));
  }
}

void SlotMachineController::AbandonRoll() {
  ++rollGeneration_;
  isRolling = false;
  postRollProcessing = false;
  rollFinished = true;
}

bool SlotMachineController::RequestWaiting() const {
  return Manager() && Manager()->waitingForServerResponse;
}

void SlotMachineController::FastStopRolling() {
  if (isRolling) forceStopRolling = true;
}

void SlotMachineController::ButtontestCliked() {
  StartRoutine(DelayedFastStop());
}

engine::Routine SlotMachineController::DelayedFastStop() {
  co_await engine::WaitForSeconds(0.6f);
  FastStopRolling();
}

void SlotMachineController::PlayNextFreeGame() {
  StartRoutine(DelayedNextFreeGame());
}

engine::Routine SlotMachineController::DelayedNextFreeGame() {
  co_await engine::WaitForSeconds(0.2f);
  waitingForNextFreeGame = true;
}

int SlotMachineController::ResultSymbol(int r, int row) const {
  const Matrix* matrix = Manager() ? &Manager()->LatestMatrix : nullptr;
  const int last = static_cast<int>(iconSprites.size()) - 1;
  if (!matrix || !matrix->Contains(r, row)) return 0;
  return std::clamp(matrix->At(r, row), 0, std::max(0, last));
}

engine::Routine SlotMachineController::ReelRoll(int r, float stopTime) {
  const uint32_t generation = rollGeneration_;
  ReelMotion& motion = motions_[r];
  engine::RectTransform* content = contentTransforms[r];
  motion.elapsed = motion.shuffleTimer = 0;
  motion.stopTime = stopTime;
  motion.speed = motion.targetSpeed = scrollSpeed;
  motion.extended = false;
  motion.scatters.clear();

  while (motion.elapsed < motion.stopTime || RequestWaiting()) {
    if (forceStopRolling && !RequestWaiting()) break;
    const float dt = engine::Time::deltaTime();
    const int d = r - boostTriggerRow;
    if (globalScatterBoostActive && d >= 1) {
      motion.targetSpeed = static_cast<float>(d) * reel::kBoostSpeedPerReel + scrollSpeed;
      if (!motion.extended) {
        motion.stopTime += static_cast<float>(d);
        motion.extended = true;
      }
    }
    motion.elapsed += dt;
    motion.shuffleTimer += dt;
    motion.speed +=
        (motion.targetSpeed - motion.speed) * std::clamp(dt * reel::kAcceleration, 0.0f, 1.0f);
    float y = content->anchoredPosition.y - dt * motion.speed;
    if (y <= 0) y = reel::kTopPosition;
    content->anchoredPosition.y = y;
    if (motion.shuffleTimer >= reel::kShuffleInterval) {
      ShuffleStrip(r);
      motion.shuffleTimer = 0;
    }
    co_await engine::NextFrame();
    if (generation != rollGeneration_) co_return;
  }

  StopReel(r);

  {
    const float y0 = content->anchoredPosition.y;
    float elapsed = 0;
    while (elapsed < reel::kOvershootDuration) {
      co_await engine::NextFrame();
      if (generation != rollGeneration_) co_return;
      elapsed += engine::Time::deltaTime();
      const float e =
          buffalo::EaseOutCubic(std::clamp(elapsed / reel::kOvershootDuration, 0.0f, 1.0f));
      content->anchoredPosition.y = y0 + e * (reel::kOvershootPosition - y0);
    }
  }
  motion.settleVelocity = 0;
  while (std::fabs(content->anchoredPosition.y - reel::kRestPosition) > reel::kRestTolerance) {
    co_await engine::NextFrame();
    if (generation != rollGeneration_) co_return;
    content->anchoredPosition.y =
        buffalo::SmoothDamp(content->anchoredPosition.y, reel::kRestPosition, motion.settleVelocity,
                            reel::kSettleSmoothTime, engine::Time::deltaTime());
  }
  for (engine::Image* scatter : motion.scatters) {
    engine::Weak<engine::Image> target(scatter);
    const engine::Vector3 start = scatter->transform().localScale;
    const engine::Vector3 goal = ToVector(reel::kScatterGrownScale);
    float elapsed = 0;
    while (elapsed < reel::kScatterGrowDuration && target) {
      co_await engine::NextFrame();
      if (generation != rollGeneration_) co_return;
      elapsed += engine::Time::deltaTime();
      const float t = std::clamp(elapsed / reel::kScatterGrowDuration, 0.0f, 1.0f);
      const float k = std::clamp(buffalo::EaseOutBack(t), 0.0f, 1.0f);
      if (target) target->transform().localScale = start + (goal - start) * k;
    }
    if (target) target->transform().localScale = goal;
  }
  motion.scatters.clear();

  const int lastReel = static_cast<int>(contentTransforms.size()) - 1;
  if (r != lastReel) {
    forceStopRolling = false;
    co_return;
  }
  co_await PostRoll();
  if (generation != rollGeneration_) co_return;
  if (!IsInFreeGameMode() && !currentlyProcessingLastFreeGame && !enteringFreeGames && Manager())
    Manager()->SetAmountText(Manager()->winamount, Manager()->WinAmount, Manager()->TotalWinAmount);
  if (currentlyProcessingLastFreeGame) {
    winamt = 0;
    engine::Log::Info("l game");
  }
  isRolling = false;
  rollFinished = true;
  forceStopRolling = false;
}

void SlotMachineController::StopReel(int r) {
  const int lastReel = static_cast<int>(contentTransforms.size()) - 1;
  if (globalScatterBoostActive && r < 4) PlayOnce(ScatterLong);
  static const SymbolMatchMap kNoMatches;
  const SymbolMatchMap& matches = Manager() ? Manager()->CurrentSymbolMatches : kNoMatches;
  auto& row = imageRows[r];
  for (int i = 0; i < visibleCount; ++i) {
    const int s = ResultSymbol(r, i);
    const int k = r * visibleCount + i;
    engine::Image* image = i + 1 < static_cast<int>(row.size()) ? row[i + 1] : nullptr;
    AssignSymbol(image, s);
    const buffalo::CellVerdict verdict = buffalo::EvaluateCell(r, s, matches);
    finalEffectStates.push_back(verdict.winning);
    WildMultiplyersIndexes.push_back(verdict.wild);
    if (verdict.winning && s != reel::kBuffalo && s != reel::kWild && image)
      winningSymbolImages.push_back(image);
    if (verdict.winning && s == reel::kBuffalo) {
      ++bullwincount;
      if (k < static_cast<int>(bullWinAnimations.size())) bullWinIndexes.push_back(k);
    }
    if (s == reel::kScatter) {
      ++scatterCount;
      ++globalScatterCount;
      scatterIndexs.push_back(k);
      if (globalScatterCount > 1 && !globalScatterBoostActive) {
        globalScatterBoostActive = true;
        if (r != lastReel) PlayOnce(ScatterLong);
        boostTriggerRow = r;
      }
      if (image) {
        image->transform().localScale = ToVector(reel::kScatterLandScale);
        motions_[r].scatters.push_back(image);
      }
      if (r < static_cast<int>(coinDropSounds.size())) PlayOnce(coinDropSounds[r]);
    }
  }
  if (!forceStopRolling) PlayOnce(slotrowroll);
}

// ---- After the roll ----------------------------------------------------------------------------

engine::Routine SlotMachineController::PostRoll() {
  if (bullwincount > 2) {
    for (int32_t k : bullWinIndexes) {
      SetActive(At(bullWinAnimations, k), true);
      if (engine::Image* image = CellImage(k)) image->SetEnabled(false);
    }
    PlayOnce(Buffaloes);
  }
  bullWinIndexes.clear();
  bullwincount = 0;

  BuildWinGroups();
  cycleStop_ = true;
  for (engine::RoutineHandle* handle : {&cycleHandle_, &highlightHandle_}) {
    if (handle->valid()) StopRoutine(*handle);
    *handle = {};
  }
  const bool freeGames = IsInFreeGameMode() || enteringFreeGames || currentlyProcessingLastFreeGame;
  if (freeGames) {
    StartRoutine(HighlightSequence(false));
  } else {
    highlightHandle_ = StartRoutine(HighlightSequence(true));
  }

  co_await WalkCellEffects();
  finalEffectStates.clear();

  const int32_t bet = Manager() ? Manager()->BetAmount() : 0;
  const WinTier tier = WinTierFor(Manager() ? Manager()->Bigwinamount : 0, bet);
  if (tier != WinTier::None) {
    SetText(Tier(tier).label, "");
    co_await WinSequence(tier);
    co_await engine::WaitForSeconds(kAfterSequenceSeconds);
  }

  if (Manager() && !Manager()->freeGameIntroPlayed) {
    if (IntroPanelIndex(Manager()->howmuchFreegames)) co_await FreeGameIntro();
  }

  if (Manager()) {
    Manager()->stopmanyspins = true;
    Manager()->stopmanyServer = true;
    if (!IsInFreeGameMode()) {
      Manager()->ApplyPendingBalance();
      SetActive(Stopspin, false);
    }
  }
  co_await engine::NextFrame();
}

engine::Routine SlotMachineController::FreeGameIntro() {
  WebSocketManager* m = Manager();
  if (!m) co_return;
  const int32_t count = m->howmuchFreegames;
  const int index = IntroPanelIndex(count).value_or(0);
  m->freeGameIntroPlayed = true;
  m->IsInfiniteAndFastSpin = false;
  if (scatterCount >= 3) {
    PlayOnce(FreegamerMusic);
    for (int32_t k : scatterIndexs) {
      SetActive(At(ScatterAnimation, k), true);
      if (engine::Image* image = CellImage(k)) image->color.a = 0;
    }
    co_await engine::WaitForSeconds(kScatterIntroSeconds);
  }
  SetActive(At(FreeGamesPanel, index), true);
  SetActive(At(FreeGamesTab, index), true);
  PlayOnce(FreegamerMusictab);
  co_await engine::WaitForSeconds(kIntroPanelSeconds);
  // The manager may have gone during the waits (a shutdown).
  m = Manager();
  if (!m) co_return;
  m->SetAmountText(m->winamount, m->WinAmount, m->TotalWinAmount);
  for (engine::GameObject* panel : FreeGamesPanel) SetActive(panel, false);
  m->ResetSpinLocks();
  SetText(CurrentFreeGames, "1");
  SetText(TotalFreeGame, std::to_string(count));
  m->StartForcedFreeSpins();
}

}  // namespace cabinet
