#pragma once
// The cabinet screen's connection, messages, bets and balances, and its spin flow: the spin
// button, the request time-out, the auto-spin modes, the forced free-spin run and the per-frame
// watchdog. The reels and the win presentation are SlotMachineController's. One class; the spin
// flow lives in web_socket_manager_spin.cpp.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "buffalo/records.h"
#include "cabinet/cabinet_rules.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "platform/json/json_record.h"
#include "platform/settings/settings_store.h"
#include "platform/websocket/websocket.h"

namespace cabinet {

class HTM;
class SlotMachineController;

using buffalo::BalanceType;
using buffalo::FreeGameData;
using buffalo::Matrix;
using buffalo::SpinResponse;
using buffalo::SymbolMatchMap;

class WebSocketManager : public engine::Behaviour {
 public:
  static WebSocketManager* Instance;

  // ---- Configuration (wired by the scene builder) ------------------------------------------
  // The game server's base address for this screen, no trailing "/".
  std::string WebSocketUrl;
  platform::WebSocketFactory webSocketFactory;  // tests hand in their double
  platform::SettingsStore* settings = nullptr;

  // ---- Connection and the latest result ----------------------------------------------------
  std::unique_ptr<platform::WebSocket> websocket;
  SpinResponse LatestSpinResponse;
  Matrix LatestMatrix;
  SymbolMatchMap CurrentSymbolMatches;
  float winamount = 0;
  float Bigwinamount = 0;
  int32_t howmuchFreegames = 0;
  int32_t accumulatedFreeGameWin = 0;

  // ---- Bets and balances ---------------------------------------------------------------------
  std::map<std::string, std::array<int32_t, 5>> betGroups;
  std::string currentGroup = "1C";
  int32_t currentIndex = 0;
  BalanceType selectedBalance = BalanceType::MAIN_BALANCE;
  double mainBalance = 0;
  float goldBalance = 0;
  int32_t RemainingBalanceText = 0;
  int64_t pendingMainBalance = 0;
  int64_t pendingGoldBalance = 0;
  bool hasPendingBalance = false;

  // ---- Spin flow -----------------------------------------------------------------------------
  bool waitingForServerResponse = false;
  bool isSendingSpinRequest = false;
  bool autoSpinLocked = false;
  bool stopmanyspins = true;
  bool stopmanyServer = true;
  bool isInForcedFreeSpin = false;
  bool freeGameIntroPlayed = false;
  bool IsInfiniteAndFastSpin = false;
  AutoSpinMode autoSpinMode = AutoSpinMode::None;
  int32_t spinsRemaining = 0;
  engine::RoutineHandle autoSpinHandle;
  bool isAutoSpinStarting = false;
  float stuckTimer = 0;
  // A hold-toggle state that asks the per-frame step for a deferred auto-spin start.
  bool lastToggleState = false;

  // ---- Screen elements -----------------------------------------------------------------------
  engine::Text* serverMessages = nullptr;
  engine::Text* betAmountText = nullptr;
  engine::Text* TopbetText = nullptr;
  engine::Text* QuickSelectAmount = nullptr;
  engine::Text* WinAmount = nullptr;
  engine::Text* TotalWinAmount = nullptr;
  engine::Text* RemainingBalance = nullptr;
  engine::Text* insufficientbalance = nullptr;
  engine::Image* IconToChange = nullptr;
  std::vector<engine::SpritePtr> GoldAndMainSprite;  // 0 main, 1 gold
  engine::GameObject* FreeGameTotalWin = nullptr;
  engine::Text* FreeGameTotalWinText = nullptr;
  engine::GameObject* loadingScreen = nullptr;
  engine::Slider* loadingBar = nullptr;
  engine::Text* loadingText = nullptr;
  engine::GameObject* BadError = nullptr;
  engine::Text* BadErrorText = nullptr;
  engine::GameObject* reconnectButton = nullptr;
  engine::GameObject* QuitButton = nullptr;
  engine::GameObject* ConnectingUI = nullptr;
  engine::GameObject* StopSpinButton = nullptr;
  engine::GameObject* ChooseAmountList = nullptr;
  engine::GameObject* SpinList = nullptr;
  cabinet::HTM* HTM = nullptr;

  WebSocketManager();

  // ---- Connection and messages ---------------------------------------------------------------
  void ConnectWebSocket();
  void OnReconnectButtonClicked();
  void Shutdown();
  void MainMenu();
  void SendSpinRequest(const std::string& userId, int32_t bet);
  void SendText(const std::string& text);
  void HandleServerMessage(const std::string& message);
  static Matrix ConvertListToMatrix(const buffalo::GridList& list, bool subtractOne) {
    return buffalo::ConvertListToMatrix(list, subtractOne);
  }
  std::string ConnectionAddress() const;

  // ---- Bets and balances ---------------------------------------------------------------------
  int32_t BetAmount() const;
  bool CanChangeBet() const;
  void SelectBetGroup(const std::string& name);
  void IncreaseBet();
  void DecreaseBet();
  void MaxBet();
  void UpdateBetText();
  void ChangeMainBalance() { SetBalanceType(false); }
  void ChangeGold() { SetBalanceType(true); }
  void SetBalanceType(bool useGold);
  void UpdateRemainingBalance(int64_t main, int64_t gold);
  void ApplyPendingBalance();
  void SetAmountText(float amount, engine::Text* winLabel, engine::Text* totalLabel);
  void ClearInsufficientBalanceText();

  // ---- Spin flow (web_socket_manager_spin.cpp) -------------------------------------------------
  void SentBet();
  engine::Routine SendSpinRequestWithCallback(std::string userId, int32_t bet);
  void StartAutoSpin(int32_t spinCount);
  void StopSpin();
  void StartForcedFreeSpins();
  void ResetSpinLocks();
  // Whether the auto-spin task (or the forced run) is running.
  bool AutoSpinRunning() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  SlotMachineController* Slot() const;
  void OnSocketOpen();
  void OnSocketError(const std::string& error);
  void OnSocketClose();
  void OnSocketMessage(const std::string& text);
  void ApplyErrorNotice(const std::string& text, const std::string& message, bool logMessage);
  void ApplySpinResult(const platform::JsonDocument& root);
  void ApplyBalancePush(const platform::JsonDocument& root);
  engine::Routine RunConnection(platform::WebSocket* socket);
  engine::Routine LoadingBar(float from, float to, float seconds);
  engine::Routine OpenedSequence();
  engine::Routine ShutdownRoutine();
  engine::Routine CountUp(float amount, engine::Text* winLabel, engine::Text* totalLabel);
  engine::Routine ClearInsufficientLater();
  void ShowLoading(float value);
  void ShowBalanceLabel();
  void ShowInsufficientBalance();

  engine::Routine SpinStep();
  // Steps 4.1 to 4.6 of a spin from the server; the auto-spin form clears stopmanyServer just
  // before the request goes out.
  void StartServerSpin(bool fromAutoSpin);
  // Takes the next queued free game and rolls it; false when the queue was empty.
  bool PlayLocalFreeGame();
  engine::Routine CloseFreeGameBlock(bool truncateEach);
  engine::Routine AutoSpinTask();
  engine::Routine ForcedRun();
  engine::Routine DeferredAutoSpinStart();
  void Watchdog(float dt);

  engine::RoutineHandle connectHandle_;
  engine::RoutineHandle loadingHandle_;
  engine::RoutineHandle countUpHandle_;
};

}  // namespace cabinet
