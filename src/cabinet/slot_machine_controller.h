#pragma once
// The cabinet's reels and win presentation: the symbol strips, the roll and its stops on the
// latest result, cell judging, buffalo and wild effects, the highlight cycle, the big, super
// and mega sequences, and the free-game intro that hands over to the forced run. Reels live in
// slot_machine_controller.cpp, the presentation in slot_machine_controller_wins.cpp.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "buffalo/records.h"
#include "buffalo/win_rules.h"
#include "cabinet/cabinet_rules.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/pointer.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace cabinet {

class WebSocketManager;

class SlotMachineController : public engine::Behaviour {
 public:
  static SlotMachineController* Instance;
  using AudioClipPtr = std::shared_ptr<const engine::AudioClip>;

  // ---- Reel layout (scene data) --------------------------------------------------------------
  std::vector<engine::RectTransform*> contentTransforms;
  engine::GameObject* iconTemplate = nullptr;
  std::vector<engine::SpritePtr> iconSprites;
  std::vector<std::vector<engine::Image*>> imageRows;
  int32_t totalIcons = reel::kTotalIcons;
  int32_t visibleCount = reel::kVisibleCount;
  float iconHeight = reel::kIconHeight;
  float scrollSpeed = reel::kScrollSpeed;
  float animationDuration = 0.4f;

  // ---- Per-spin state ------------------------------------------------------------------------
  std::vector<bool> finalEffectStates;
  std::vector<bool> WildMultiplyersIndexes;
  std::vector<engine::Image*> winningSymbolImages;
  std::vector<int32_t> bullWinIndexes;
  int32_t bullwincount = 0;
  std::vector<int32_t> scatterIndexs;
  int32_t scatterCount = 0;
  int32_t globalScatterCount = 0;
  bool globalScatterBoostActive = false;
  int32_t boostTriggerRow = -1;
  buffalo::SymbolWinGroups symbolWinGroups;

  // ---- Flags shared with the spin flow ---------------------------------------------------------
  bool isRolling = false;
  bool rollFinished = true;
  bool postRollProcessing = false;
  bool isWinActive = false;
  bool forceStopRolling = false;
  bool waitingForNextFreeGame = false;
  bool waitingForFreeGamePopup = false;
  bool currentlyProcessingLastFreeGame = false;
  bool playingFreeGames = false;
  bool enteringFreeGames = false;
  int32_t freegCount = 0;
  int32_t winamt = 0;
  std::vector<int32_t> multiplierNumber;
  std::deque<buffalo::FreeGameData> freeGameQueue1;

  // ---- Screen elements -------------------------------------------------------------------------
  std::vector<engine::GameObject*> symbolEffects;
  std::vector<engine::GameObject*> bullWinAnimations;
  std::vector<engine::GameObject*> WildMultiplyers2;
  std::vector<engine::GameObject*> WildMultiplyers3;
  std::vector<engine::GameObject*> ScatterAnimation;
  std::vector<engine::GameObject*> FreeGamesPanel;  // for 8, 15 and 20 free games
  std::vector<engine::GameObject*> FreeGamesTab;
  engine::GameObject* FreeGameBar = nullptr;
  engine::Text* CurrentFreeGames = nullptr;
  engine::Text* TotalFreeGame = nullptr;
  engine::GameObject* BigWinPanel = nullptr;
  engine::GameObject* BigWinAnimation = nullptr;
  engine::Text* BigWinText = nullptr;
  engine::GameObject* SuperWinPanel = nullptr;
  engine::GameObject* SuperWinAnimation = nullptr;
  engine::Text* SuperWinText = nullptr;
  engine::GameObject* MegaWinPanel = nullptr;
  engine::GameObject* MegaWinAnimation = nullptr;
  engine::Text* MegaWinText = nullptr;
  engine::GameObject* Stopspin = nullptr;
  // Shown while queued free games wait for the player (a block without an intro).
  engine::GameObject* PlayFreeGameButton = nullptr;

  AudioClipPtr startroll, slotrowroll, ScatterLong, Buffaloes, WildBgMusic, FreegamerMusic,
      FreegamerMusictab, WinMusic, EndWin, TotalWin, buttonOnClicked, BackButtonClicked,
      TopButtonOnClicked;
  std::vector<AudioClipPtr> coinDropSounds;  // one per reel

  // ---- Operations ------------------------------------------------------------------------------
  void StartRoll();
  void TriggerSpinFromServer();
  void EnqueueFreeGame1(buffalo::FreeGameData game) { freeGameQueue1.push_back(std::move(game)); }
  bool IsInFreeGameMode() const { return waitingForNextFreeGame || !freeGameQueue1.empty(); }
  bool IsWinAnimationPlaying() const { return isWinActive || postRollProcessing; }
  void FastStopRolling();
  void ButtontestCliked();
  void PlayNextFreeGame();
  void ShowPopup(engine::GameObject* object);
  void ButtonOnCliked() { PlayOnce(buttonOnClicked); }
  void BackButtonOnCliked() { PlayOnce(BackButtonClicked); }
  void TopButtonOnCliked() { PlayOnce(TopButtonOnClicked); }
  void DisableAllAudio();
  void EnableAllAudio();
  void ScatterBoostSignal() { globalScatterBoostActive = true; }
  void PlayOnce(const AudioClipPtr& clip);
  engine::AudioSource* soundPlayer() const { return audio_; }

  // The strip picture showing cell k (reel k / 4, row k % 4), or null.
  engine::Image* CellImage(int32_t cell) const;
  void StopAllWinLoops();
  // The watchdog's release of a roll that hangs: isRolling and postRollProcessing clear, and
  // the reels' sequences end so that the next roll can start.
  void AbandonRoll();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  friend class WinTapCatcher;
  // The live manager, or null once it has shut down (never cached across frames).
  WebSocketManager* Manager() const;
  engine::AudioSource* audio_ = nullptr;

  // One reel's motion, kept per reel so a rolling frame allocates nothing.
  struct ReelMotion {
    float elapsed = 0;
    float shuffleTimer = 0;
    float stopTime = 0;
    float speed = 0;
    float targetSpeed = 0;
    float settleVelocity = 0;
    bool extended = false;
    std::vector<engine::Image*> scatters;  // this stop's scatter pictures
  };
  std::vector<ReelMotion> motions_;
  uint32_t rollGeneration_ = 0;

  void BuildStrips();
  void AssignSymbol(engine::Image* image, int symbol);
  void ShuffleStrip(int reel);
  int ResultSymbol(int reel, int row) const;
  void StopReel(int reel);
  bool RequestWaiting() const;
  engine::Routine ReelRoll(int reel, float stopTime);
  engine::Routine PostRoll();
  engine::Routine FreeGameIntro();

  // ---- Win presentation (slot_machine_controller_wins.cpp) ------------------------------------
  void BuildWinGroups();
  engine::Routine WalkCellEffects();
  engine::Routine HighlightSequence(bool withCycle);
  engine::Routine GroupCycle();
  engine::Routine PulseImages(std::vector<engine::Image*> images, bool* running);
  void StopPulse(engine::RoutineHandle& handle, bool& running,
                 const std::vector<engine::Image*>& images);
  engine::Routine WinSequence(WinTier tier);
  engine::Routine EndWinSequence(WinTier tier);
  engine::Routine OpenPanel(engine::GameObject* panel, engine::GameObject* animated);
  engine::Routine ClosePanel(engine::GameObject* panel, engine::GameObject* animated);
  engine::Routine GrowPopup(engine::GameObject* object);
  engine::Routine DelayedFastStop();
  engine::Routine DelayedNextFreeGame();
  void StartWinMusic();
  void StopWinMusic();
  struct TierObjects {
    engine::GameObject* panel;
    engine::GameObject* animation;
    engine::Text* label;
  };
  TierObjects Tier(WinTier tier) const;

  engine::RoutineHandle highlightHandle_;
  engine::RoutineHandle cycleHandle_;
  engine::RoutineHandle groupPulseHandle_;
  engine::RoutineHandle allPulseHandle_;
  bool cycleStop_ = false;
  bool allPulseRunning_ = false;
  bool groupPulseRunning_ = false;
  std::vector<engine::Image*> groupPulseImages_;
  bool winMusicPlaying_ = false;
  // Set once the running win sequence has started its end part.
  bool sequenceEnding_ = false;
};

// On the win panels: while a win sequence runs, a press stops the next roll at once.
class WinTapCatcher : public engine::Behaviour, public engine::IPointerDownHandler {
 public:
  void OnPointerDown(engine::PointerEvent& event) override;
};

}  // namespace cabinet
