#pragma once
// The Buffalo game screen's controller: the game-server connection and its messages, the five
// reels, and the spin cycle. One class; its implementation is split by concern into
// buffalo_everything_*.cpp files.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "buffalo/records.h"
#include "buffalo/reel_math.h"
#include "buffalo/win_rules.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/time.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "platform/settings/settings_store.h"
#include "platform/websocket/websocket.h"

namespace buffalo {

class BuffaloEverything : public engine::Behaviour {
 public:
  // The live controller, set in Awake; the screen's small components reach it through here.
  static BuffaloEverything* Instance;

  using AudioClipPtr = std::shared_ptr<const engine::AudioClip>;

  // ---- Scene data (wired by the scene builder) -------------------------------------------
  std::vector<engine::RectTransform*> contentTransforms;  // one strip container per reel
  engine::GameObject* iconTemplate = nullptr;             // copied into the strips; child "Real"
  std::vector<engine::SpritePtr> iconSprites;             // in symbol index order

  engine::Text* topRemainingBalance = nullptr;
  engine::Text* topBetAmountText = nullptr;
  engine::Text* botBetAmountText = nullptr;
  engine::Text* BotquickSelectAmount = nullptr;
  engine::Text* topTotalWinText = nullptr;
  engine::Text* botTotalWinAmount = nullptr;

  engine::GameObject* SpinIcon = nullptr;
  engine::GameObject* MinusIcon = nullptr;
  engine::GameObject* PlusIcon = nullptr;
  engine::GameObject* CentIcon = nullptr;
  engine::GameObject* HighestBetIcon = nullptr;
  engine::GameObject* StopSpinIcon = nullptr;
  engine::GameObject* AutoSpinList = nullptr;
  engine::GameObject* CancelAutoSpin = nullptr;
  engine::GameObject* ChooseAmountList = nullptr;

  engine::GameObject* errorPanel = nullptr;
  engine::Text* errorText = nullptr;
  engine::GameObject* reconnectPanel = nullptr;
  engine::GameObject* loadingScreen = nullptr;
  engine::Slider* loadingSlider = nullptr;
  engine::Text* loadingText = nullptr;

  std::vector<engine::GameObject*> symbolEffects;
  std::vector<engine::GameObject*> bullWinAnimations;
  std::vector<engine::GameObject*> ScatterAnimation;
  std::vector<engine::GameObject*> WildAnimations;
  std::vector<engine::GameObject*> WildMultiplyers2;
  std::vector<engine::GameObject*> WildMultiplyers3;

  AudioClipPtr ScatterLong;
  AudioClipPtr slotrowroll;
  std::vector<AudioClipPtr> coinDropSounds;  // one per reel
  AudioClipPtr WinMusic;
  AudioClipPtr buttonOnClicked;
  AudioClipPtr BackButtonClicked;
  AudioClipPtr TopButtonOnClicked;

  // Where the connection goes and how it is made (the builder fills these from the session).
  std::string WebsocketUrl;
  platform::WebSocketFactory webSocketFactory;  // tests hand in their double
  platform::SettingsStore* settings = nullptr;

  // ---- Reel constants -------------------------------------------------------------------
  int totalIcons = reel::kTotalIcons;
  int visibleCount = reel::kVisibleCount;
  float iconHeight = reel::kIconHeight;
  float scrollSpeed = reel::kScrollSpeed;
  float temporaryFastMultiplier = reel::kFastMultiplier;
  std::vector<std::vector<engine::Image*>> imageRows;

  // ---- Connection and results -------------------------------------------------------------
  std::unique_ptr<platform::WebSocket> websocket;
  SpinResponse LatestSpinResponse;
  Matrix LatestMatrix;
  SymbolMatchMap CurrentSymbolMatches;
  bool HasSpinResult = false;
  int64_t pendingMainBalance = 0;
  int64_t pendingGoldBalance = 0;
  bool waitingToShowWinAmount = false;
  double CurrentWinAmount = 0;
  double BSMWinAmount = 0;
  std::deque<FreeGameData> pendingFreeGames;
  int32_t currentFreeGameIndex = 0;
  double totalFreeGameWin = 0;
  int32_t totalFreeGameCount = 0;
  bool isFreeGameRunning = false;
  std::vector<int32_t> currentWildMultipliers;

  // ---- Bets and balances ------------------------------------------------------------------
  std::map<std::string, std::array<int32_t, 5>> betGroups;
  std::string currentGroup = "1C";
  int32_t currentIndex = 0;
  BalanceType selectedBalance = BalanceType::MAIN_BALANCE;
  double mainBalance = 0;
  double goldBalance = 0;
  double LastPlayerBalance = 0;

  // ---- Spin cycle -------------------------------------------------------------------------
  bool isSpinInProgress = false;
  bool SpinTimedOut = false;
  int32_t activeRollingReels = 0;
  bool isPostRollProcessing = false;
  bool temporaryFastSpin = false;
  bool isAutoSpinning = false;
  bool infiniteAutoSpin = false;
  bool fastMode = false;
  int32_t autoSpinRemaining = 0;
  engine::RoutineHandle autoSpinHandle;
  bool savedAutoSpinState = false;
  bool savedInfiniteAutoSpin = false;
  int32_t savedAutoSpinRemaining = 0;

  // ---- Per-spin cell records (cell number c = 4 * reel + cell) --------------------------
  std::vector<bool> finalEffectStates;
  std::vector<bool> WildMultiplyersIndexes;
  std::vector<engine::Image*> winningSymbolImages;
  int32_t bullwincount = 0;
  std::vector<int32_t> bullWinIndexes;
  std::vector<int32_t> scatterIndexs;
  int32_t scatterCount = 0;
  int32_t globalScatterCount = 0;
  bool globalScatterBoostActive = false;
  int32_t boostTriggerRow = -1;

  // ---- Win presentation state the spin cycle clears ---------------------------------------
  bool stopSymbolGroupLoop = false;
  bool pulsingAllWinners = false;
  std::vector<engine::RoutineHandle> pulseRoutines;
  engine::RoutineHandle symbolGroupLoopHandle;
  engine::RoutineHandle showAllWinnersHandle;
  engine::RoutineHandle groupPulseHandle;
  bool winMusicPlaying = false;

  // One reel's motion, kept per reel so a rolling frame allocates nothing.
  enum class ReelPhase { Idle, Rolling, Overshoot, Settle, ScatterGrowth, PostRoll, Done };
  struct ReelMotion {
    ReelPhase phase = ReelPhase::Idle;
    float fastElapsed = 0;
    float shuffleTimer = 0;
    float dynamicStopTime = 0;
    bool stopTimeExtended = false;
    float accelerationSpeed = reel::kAccelerationSpeed;
    float currentScrollSpeed = 0;
    float targetScrollSpeed = 0;
    float settleVelocity = 0;
    std::vector<engine::GameObject*> symbolsToResize;  // this reel's scatter cells
    // Seconds of frame time from the reel's start to its stop decision (0 until it stops).
    float stoppedAt = -1;
  };
  std::vector<ReelMotion> reelMotions;

  BuffaloEverything();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- Protocol ---------------------------------------------------------------------------
  void ConnectWebSocket();
  engine::Routine LoadingAndConnect();
  void Reconnect();
  void SendSpinRequest(const std::string& userId, int32_t betAmount);
  void HandleServerMessage(const std::string& message);
  void ShowError(const std::string& errorMessage);
  std::string ConnectionAddress() const;

  // ---- Reels ------------------------------------------------------------------------------
  void InitIcons();
  static engine::Image* GetRealImage(engine::GameObject* icon);
  void ApplyIconSize(engine::Image* image, int32_t spriteIndex);
  void ShuffleIcons(int32_t rowIndex);
  void StartRoll();
  engine::Routine RollRoutine(int32_t rowIndex, float stopTime);
  engine::Routine SmoothScale(engine::GameObject* symbolObject, Scale3 targetScale, float duration);
  static float EaseOutCubic(float t) { return buffalo::EaseOutCubic(t); }
  bool isRolling() const { return activeRollingReels > 0; }

  // ---- Spin cycle -------------------------------------------------------------------------
  void RequestSpin();
  engine::Routine SpinFlow();
  void EnableFastSpin();
  void StopAllRollingImmediately();
  void ResetPreviousSpin();
  void SetSpinUIState(bool spinning);
  engine::Routine handelPostRolling();
  void StartAutoSpin(int32_t count, bool isFast);
  void StartAutoSpin10() { StartAutoSpin(10, false); }
  void StartAutoSpin50() { StartAutoSpin(50, false); }
  void StartAutoSpin100() { StartAutoSpin(100, false); }
  void StartAutoSpin500() { StartAutoSpin(500, false); }
  void StartInfiniteAutoSpin() { StartAutoSpin(-1, false); }
  void StartFastInfiniteAutoSpin() { StartAutoSpin(-1, true); }
  engine::Routine AutoSpinRoutine();
  void StopAutoSpin();
  void CancelAutoSpinMethod();
  void ButtonOnCliked();
  void BackButtonOnCliked();
  void TopButtonOnCliked();

  // ---- Bets and balances (the parts the spin cycle needs) --------------------------------
  int32_t BetAmount() const;
  bool CanChangeBet() const;
  void SelectBetGroup(const std::string& groupName);
  void IncreaseBet();
  void DecreaseBet();
  void MaxBet();
  void ShowChooseListAmount();
  void UpdateBetText();
  void ChangeMainBalance();
  void ChangeGold();
  void SetBalanceType(BalanceType type);
  void UpdateRemainingBalance(int64_t main, int64_t gold);
  void ApplyPendingBalance();
  void StopWinMusic();

  // ==== Win presentation, bets and free games (buffalo_everything_wins.cpp, _free_games.cpp) ====
  // Scene data.
  engine::GameObject* BigWinPanel = nullptr;
  engine::GameObject* BigWinAnimation = nullptr;
  engine::Text* BigWinText = nullptr;
  engine::GameObject* SuperWinPanel = nullptr;
  engine::GameObject* SuperWinAnimation = nullptr;
  engine::Text* SuperWinText = nullptr;
  engine::GameObject* MegaWinPanel = nullptr;
  engine::GameObject* MegaWinAnimation = nullptr;
  engine::Text* MegaWinText = nullptr;
  float animationDuration = 0.4f;  // tier panels opening and closing
  AudioClipPtr Buffaloes;
  AudioClipPtr WildBgMusic;
  AudioClipPtr EndWin;
  engine::Image* IconToChange = nullptr;
  std::vector<engine::SpritePtr> GoldAndMainSprite;  // 0 main, 1 gold
  engine::GameObject* FreeGameBar = nullptr;
  engine::Text* CurrentFreeGames = nullptr;
  engine::Text* TotalFreeGame = nullptr;
  engine::GameObject* FreeGameTotalWin = nullptr;
  engine::Text* FreeGameTotalWinText = nullptr;
  std::vector<engine::GameObject*> FreeGamesPanel;  // for 8, 15 and 20 free games
  std::vector<engine::GameObject*> FreeGamesTab;
  AudioClipPtr FreegamerMusic;
  AudioClipPtr FreegamerMusictab;
  AudioClipPtr TotalWin;

  // Presentation state.
  SymbolWinGroups symbolWinGroups;
  std::set<int32_t> bullLockedIndexes;

  void PlayBuffaloWins();
  void BuildSymbolWinGroups();
  engine::Routine ShowCellEffects();
  engine::Routine ShowAllWinningSymbolsThenLoop(bool normalgame);
  void StartPulseFinalWinners();
  void StopPulseFinalWinners();
  engine::Routine PulseAlpha(engine::Image* image, float blinkInterval);
  engine::Routine LoopSymbolWinGroups();
  engine::Routine PulseGroupSymbols(std::vector<int32_t> groupIndexes);
  // The tier the spin's win reaches against the current bet, its label emptied, its sequence.
  engine::Routine RunWinTier();
  engine::Routine BigwinSequence();
  engine::Routine SuperWinSequence();
  engine::Routine MegaWinSequence();
  engine::Routine EndBigWinSequence();
  engine::Routine EndSuperWinSequence();
  engine::Routine EndMegaWinSequence();
  engine::Routine CountToAmount(float targetAmount, engine::Text* label, float duration);
  void ShowFinalWinAmount();
  engine::Routine AnimatePopUp(engine::GameObject* openobj, engine::GameObject* obj);
  engine::Routine AnimateClose(engine::GameObject* closeobject, engine::GameObject* animateobj);
  void StartWinMusic();
  void PlayEndWin();
  bool AnyTierPanelShown() const;
  // The strip image that shows cell c (4 * reel + cell), or null.
  engine::Image* CellImage(int32_t cell) const;

  engine::Routine PlayFreeGames();
  engine::Routine ShowFreeGameIntro(int32_t freeGameCount);
  // ==== end of win presentation, bets and free games ====

  // Leaves the game for the lobby; the controller goes with its scene.
  void MainMenu();

  engine::AudioSource* audioSource() const { return audioSource_; }

 private:
  void OnSocketOpen();
  void OnSocketError(const std::string& error);
  void OnSocketClose(int code);
  void OnSocketMessage(const std::string& text);
  void ApplyErrorNotice(const std::string& text);
  void ApplySpinResult(const platform::JsonDocument& root);
  void ApplyBalancePush(const platform::JsonDocument& root);
  engine::Routine LoadingBar(float from, float to);
  engine::Routine ReconnectRoutine();
  // Keeps the connection's Connect() awaited for as long as the connection lasts.
  engine::Routine RunConnection(platform::WebSocket* socket);
  void ShowLoading(float value);
  void PlayOnce(const AudioClipPtr& clip);
  void EvaluateCell(int reel, int cell, int symbol, engine::Image* image);
  int ResultSymbol(int reel, int cell);
  // The number in the top balance label, or 0 (logged) when it does not read as one.
  double TopBalanceNumber() const;

  engine::Routine TierSequence(WinTier tier);
  engine::Routine EndTierSequence(WinTier tier);
  // A tier's panel, animation and amount label.
  struct TierObjects {
    engine::GameObject* panel;
    engine::GameObject* animation;
    engine::Text* label;
  };
  TierObjects Tier(WinTier tier) const;

  engine::AudioSource* audioSource_ = nullptr;
  // Bumped by every StartRoll so a reel routine left over from an abandoned spin ends itself.
  uint32_t rollGeneration_ = 0;
  // Bumped when automatic spinning starts or stops; an older sequence ends at its next check.
  uint32_t autoSpinGeneration_ = 0;
  bool autoSpinInside_ = false;
  engine::RoutineHandle connectHandle_;
  // Set by an "Insufficient balance" notice while the spin waits for its result.
  bool spinRefused_ = false;
};

}  // namespace buffalo
