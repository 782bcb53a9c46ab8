// The cabinet's connection and messages, its bets and its balances.
#include "cabinet/web_socket_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "buffalo/game_address.h"
#include "buffalo/number_text.h"
#include "cabinet/slot_machine_controller.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/wiring_lists.h"
#include "session/settings_keys.h"

namespace cabinet {
namespace {

constexpr float kLoadingHalfSeconds = 1.0f;
constexpr float kOpenedBarSeconds = 0.2f;
constexpr float kOpenedHoldSeconds = 0.5f;
constexpr float kCountUpSeconds = 1.0f;
constexpr float kInsufficientSeconds = 2.0f;

using engine::SetActive;
using engine::SetText;

}  // namespace

WebSocketManager* WebSocketManager::Instance = nullptr;

WebSocketManager::WebSocketManager() {
  betGroups = {
      {"1C", {80, 160, 320, 480, 800}},           {"5C", {400, 800, 1600, 2400, 4000}},
      {"10C", {800, 1600, 3200, 4800, 8000}},     {"20C", {1600, 3200, 6400, 9600, 16000}},
      {"50C", {4000, 8000, 16000, 24000, 40000}},
  };
}

void WebSocketManager::Awake() {
  if (Instance && Instance != this) {
    engine::DestroyImmediate(gameObject());
    return;
  }
  Instance = this;
  UpdateBetText();
}

void WebSocketManager::Start() {
  SelectBetGroup("1C");
  SetActive(loadingScreen, true);
  loadingHandle_ = StartRoutine(LoadingBar(0, 0.5f, kLoadingHalfSeconds));
  // No connect time-out: the open, error or close event decides.
  ConnectWebSocket();
}

void WebSocketManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  // The routines go first: one of them awaits the connection that is dropped next.
  StopAllRoutines();
  websocket.reset();
}

SlotMachineController* WebSocketManager::Slot() const {
  return SlotMachineController::Instance;
}

// ---- Connection --------------------------------------------------------------------------------

std::string WebSocketManager::ConnectionAddress() const {
  const auto read = [&](const char* key) {
    return settings ? settings->GetString(key, "") : std::string();
  };
  return buffalo::GameServerAddress(WebSocketUrl, read("UserId"), read("Sign"), read("Time"));
}

void WebSocketManager::ConnectWebSocket() {
  // The address carries the signature, so it is never logged.
  const std::string address = ConnectionAddress();
  if (!webSocketFactory) {
    engine::Log::Error("❌ WebSocket Error: no connection factory");
    return;
  }
  // The previous connection, if any, is replaced: its connect operation goes with it.
  if (connectHandle_.valid()) StopRoutine(connectHandle_);
  connectHandle_ = {};
  websocket = webSocketFactory(address, platform::WebSocketOptions{});
  if (!websocket) {
    engine::Log::Error("❌ WebSocket Error: no connection");
    return;
  }
  websocket->onOpen.AddListener([this] { OnSocketOpen(); });
  websocket->onError.AddListener([this](const std::string& e) { OnSocketError(e); });
  websocket->onClose.AddListener([this](int) { OnSocketClose(); });
  websocket->onMessage.AddListener([this](const platform::WebSocket::Bytes& bytes) {
    OnSocketMessage(std::string(bytes.begin(), bytes.end()));
  });
  connectHandle_ = StartRoutine(RunConnection(websocket.get()));
}

engine::Routine WebSocketManager::RunConnection(platform::WebSocket* socket) {
  try {
    co_await socket->Connect();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("❌ WebSocket Error: ") + e.what());
  }
}

engine::Routine WebSocketManager::LoadingBar(float from, float to, float seconds) {
  float elapsed = 0;
  ShowLoading(from);
  while (elapsed < seconds) {
    co_await engine::NextFrame();
    elapsed += engine::Time::deltaTime();
    ShowLoading(from + (to - from) * std::clamp(elapsed / seconds, 0.0f, 1.0f));
  }
}

void WebSocketManager::ShowLoading(float value) {
  if (loadingBar) loadingBar->SetValue(value);
  SetText(loadingText, std::to_string(static_cast<int>(std::floor(value * 100))) + "%");
}

engine::Routine WebSocketManager::OpenedSequence() {
  co_await LoadingBar(0.5f, 1.0f, kOpenedBarSeconds);
  co_await engine::WaitForSeconds(kOpenedHoldSeconds);
  SetActive(loadingScreen, false);
}

void WebSocketManager::OnSocketOpen() {
  SetText(serverMessages, "✅ Connected to WebSocket server!");
  engine::Log::Info("✅ Connected to WebSocket server!");
  ResetSpinLocks();
  SetActive(loadingScreen, false);
  SetActive(BadError, false);
  SetActive(reconnectButton, false);
  SetActive(QuitButton, false);
  // The first half of the bar may still be running; the second half takes over.
  if (loadingHandle_.valid()) StopRoutine(loadingHandle_);
  loadingHandle_ = StartRoutine(OpenedSequence());
}

void WebSocketManager::OnSocketError(const std::string& error) {
  engine::Log::Error("❌ WebSocket Error: " + error);
  SetActive(BadError, true);
  SetText(BadErrorText, error);
  SetActive(reconnectButton, true);
  SetActive(QuitButton, true);
}

void WebSocketManager::OnSocketClose() {
  SetActive(reconnectButton, true);
  SetActive(QuitButton, true);
  engine::Log::Warning("⚠️ WebSocket Connection closed.");
  SetText(serverMessages, "⚠️ WebSocket Connection closed.");
}

void WebSocketManager::OnSocketMessage(const std::string& text) {
  engine::Log::Warning("📩 Received message: " + text);
  HandleServerMessage(text);
}

void WebSocketManager::OnReconnectButtonClicked() {
  engine::Log::Info("🔄 Reconnect button clicked!");
  SetActive(loadingScreen, true);
  if (loadingHandle_.valid()) StopRoutine(loadingHandle_);
  loadingHandle_ = StartRoutine(LoadingBar(0, 0.5f, kLoadingHalfSeconds));
  ConnectWebSocket();
}

void WebSocketManager::Shutdown() {
  engine::Log::Info("🔌 Shutting down WebSocketManager");
  StopAllRoutines();
  connectHandle_ = loadingHandle_ = countUpHandle_ = autoSpinHandle = {};
  ResetSpinLocks();
  StartRoutine(ShutdownRoutine());
}

engine::Routine WebSocketManager::ShutdownRoutine() {
  if (websocket) {
    try {
      co_await websocket->Close();
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("WebSocket close error: ") + e.what());
    }
  }
  engine::Destroy(gameObject());
}

void WebSocketManager::MainMenu() {
  engine::SceneManager::LoadScene("MainMenu");
  // The connection is not closed first; it goes with the object.
  engine::Destroy(gameObject());
}

void WebSocketManager::SendSpinRequest(const std::string& userId, int32_t bet) {
  if (!websocket || websocket->State() != platform::WebSocketState::Open) return;
  buffalo::SpinRequest request;
  request.userId = userId;
  request.bet = bet;
  request.type = buffalo::BalanceTypeName(selectedBalance);
  const std::string text = platform::ToJson(request);
  websocket->SendText(text);
  engine::Log::Info("🎰 Sent spin request: " + text);
}

void WebSocketManager::SendText(const std::string& text) {
  if (websocket && websocket->State() == platform::WebSocketState::Open) websocket->SendText(text);
}

// ---- Messages ----------------------------------------------------------------------------------

void WebSocketManager::HandleServerMessage(const std::string& message) {
  SetActive(ConnectingUI, false);
  try {
    const platform::JsonDocument root(message);
    if (!root.IsObject()) throw platform::JsonError("expected a JSON object");
    if (root.Contains("status")) {
      const platform::JsonValue text = root.Member("message");
      ApplyErrorNotice(text.is_null() ? "Unknown error" : platform::JsonText(text), message, true);
    } else if (root.Contains("error")) {
      ApplyErrorNotice(platform::JsonText(root.Member("error")), message, false);
    } else if (root.Contains("grid")) {
      ApplySpinResult(root);
    } else if (root.Contains("data")) {
      ApplyBalancePush(root);
    } else {
      engine::Log::Warning("⚠️ Unknown message structure: " + message);
    }
  } catch (const std::exception& e) {
    engine::Log::Warning("⚠️ Could not parse message as spin result: " + message);
    engine::Log::Error(std::string("Exception: ") + e.what());
  }
}

void WebSocketManager::ApplyErrorNotice(const std::string& text, const std::string& message,
                                        bool logMessage) {
  engine::Log::Error("❌ Server error: " + text);
  SetActive(BadError, true);
  SetText(BadErrorText, text);
  if (!buffalo::IsInsufficientBalance(text)) return;
  if (logMessage) engine::Log::Info(message);
  // The label goes back to the balance the spin lowered it from.
  ShowBalanceLabel();
  engine::Log::Info("💵 Balance remains: " + std::to_string(RemainingBalanceText));
}

void WebSocketManager::ApplySpinResult(const platform::JsonDocument& root) {
  SpinResponse response = root.Read<SpinResponse>();
  // Every grid is converted before anything changes, so a malformed result leaves the screen
  // and the free-game queue as they were.
  Matrix matrix = ConvertListToMatrix(response.grid, true);
  std::vector<FreeGameData> freeGames;
  freeGames.reserve(response.freeGrids.size());
  for (const buffalo::FreeSpinGrid& grid : response.freeGrids)
    freeGames.push_back(buffalo::ToFreeGameData(grid, ConvertListToMatrix(grid.grid, true)));

  LatestSpinResponse = std::move(response);
  const SpinResponse& result = LatestSpinResponse;
  CurrentSymbolMatches = result.symbolMatches;  // an absent or null map reads as empty
  howmuchFreegames = result.freeGames;
  LatestMatrix = std::move(matrix);
  engine::Log::Info("💰 Payout: " + buffalo::FormatFloat(result.payout) +
                    ", 🎁 FreeGames: " + std::to_string(result.freeGames));
  pendingMainBalance = buffalo::TruncateToInt64(result.userData.amount);
  pendingGoldBalance = buffalo::TruncateToInt64(result.userData.gold);
  hasPendingBalance = true;
  winamount = Bigwinamount = result.payout;

  SlotMachineController* slot = Slot();
  if (result.freeGames > 0 && slot && !slot->playingFreeGames) {
    slot->enteringFreeGames = true;
    if (settings) {
      settings->SetInt(session::keys::freegamewin, TruncateToInt32(result.payout));
      settings->Save();
    }
  }
  if (result.freeGames > 0 && !freeGames.empty()) {
    accumulatedFreeGameWin = TruncateToInt32(result.payout);
    if (slot) {
      slot->enteringFreeGames = true;
      // Appended behind whatever is still queued, never cleared here.
      for (FreeGameData& game : freeGames) slot->EnqueueFreeGame1(std::move(game));
    }
    engine::Log::Info("🎁 Starting " + std::to_string(result.freeGames) +
                      " Free Games Automatically!");
  }
  if (slot) slot->TriggerSpinFromServer();
  ResetSpinLocks();
}

void WebSocketManager::ApplyBalancePush(const platform::JsonDocument& root) {
  const auto entries = root.Read<std::map<std::string, buffalo::UserDataRes>>();
  // A null "data" reads as an empty record; it is a malformed push, not a zero balance.
  if (root.Member("data").is_null())
    throw platform::JsonError("data: expected an object, got null");
  const buffalo::UserDataRes& data = entries.at("data");
  UpdateRemainingBalance(buffalo::TruncateToInt64(data.amount),
                         buffalo::TruncateToInt64(data.gold));
  engine::Log::Info("🔄 Balance updated: " + buffalo::FormatFloat(data.amount));
  goldBalance = static_cast<float>(TruncateToInt32(data.gold));
  mainBalance = TruncateToInt32(data.amount);
}

// ---- Bets --------------------------------------------------------------------------------------

int32_t WebSocketManager::BetAmount() const {
  auto group = betGroups.find(currentGroup);
  if (group == betGroups.end()) return 0;
  const int32_t index = std::clamp<int32_t>(currentIndex, 0, int32_t(group->second.size()) - 1);
  return group->second[index];
}

bool WebSocketManager::CanChangeBet() const {
  const SlotMachineController* slot = Slot();
  return !(slot && slot->IsInFreeGameMode());
}

namespace {
bool BetLocked(const WebSocketManager& manager, const SlotMachineController* slot) {
  return !manager.CanChangeBet() || (slot && slot->isRolling);
}
}  // namespace

void WebSocketManager::SelectBetGroup(const std::string& name) {
  if (BetLocked(*this, Slot())) return;
  if (!betGroups.contains(name)) {
    engine::Log::Warning("Bet group " + name + " does not exist.");
    return;
  }
  currentGroup = name;
  currentIndex = 0;
  SetText(QuickSelectAmount, name);
  UpdateBetText();
}

void WebSocketManager::IncreaseBet() {
  if (BetLocked(*this, Slot())) return;
  const int32_t size = static_cast<int32_t>(betGroups[currentGroup].size());
  currentIndex = (currentIndex + 1) % size;
  UpdateBetText();
}

void WebSocketManager::DecreaseBet() {
  if (BetLocked(*this, Slot())) return;
  const int32_t size = static_cast<int32_t>(betGroups[currentGroup].size());
  currentIndex = (currentIndex - 1 + size) % size;
  UpdateBetText();
}

void WebSocketManager::MaxBet() {
  if (BetLocked(*this, Slot())) return;
  currentGroup = "50C";
  currentIndex = static_cast<int32_t>(betGroups[currentGroup].size()) - 1;
  SetText(QuickSelectAmount, currentGroup);
  UpdateBetText();
}

void WebSocketManager::UpdateBetText() {
  const std::string text = std::to_string(BetAmount());
  SetText(betAmountText, text);
  SetText(TopbetText, text);
}

// ---- Balances ----------------------------------------------------------------------------------

void WebSocketManager::SetBalanceType(bool useGold) {
  const SlotMachineController* slot = Slot();
  if (waitingForServerResponse || (slot && slot->isRolling)) return;
  selectedBalance = useGold ? BalanceType::GOLD : BalanceType::MAIN_BALANCE;
  const size_t picture = useGold ? 1 : 0;
  if (IconToChange && picture < GoldAndMainSprite.size())
    IconToChange->sprite = GoldAndMainSprite[picture];
  UpdateRemainingBalance(buffalo::TruncateToInt64(mainBalance),
                         buffalo::TruncateToInt64(goldBalance));
  engine::Log::Info(std::string("💰 Balance switched → ") +
                    buffalo::BalanceTypeName(selectedBalance));
}

void WebSocketManager::UpdateRemainingBalance(int64_t main, int64_t gold) {
  mainBalance = static_cast<double>(main);
  goldBalance = static_cast<float>(gold);
  RemainingBalanceText =
      TruncateToInt32(static_cast<double>(selectedBalance == BalanceType::GOLD ? gold : main));
  ShowBalanceLabel();
}

void WebSocketManager::ShowBalanceLabel() {
  SetText(RemainingBalance, std::to_string(RemainingBalanceText));
}

void WebSocketManager::ApplyPendingBalance() {
  if (!hasPendingBalance) return;
  UpdateRemainingBalance(pendingMainBalance, pendingGoldBalance);
  hasPendingBalance = false;
}

void WebSocketManager::SetAmountText(float amount, engine::Text* winLabel,
                                     engine::Text* totalLabel) {
  accumulatedFreeGameWin = 0;
  if (countUpHandle_.valid()) StopRoutine(countUpHandle_);
  countUpHandle_ = {};
  if (amount == 0) {
    SetText(winLabel, "0");
    SetText(totalLabel, "0");
    return;
  }
  countUpHandle_ = StartRoutine(CountUp(amount, winLabel, totalLabel));
}

engine::Routine WebSocketManager::CountUp(float amount, engine::Text* winLabel,
                                          engine::Text* totalLabel) {
  const std::string whole = std::to_string(CountUpValue(amount, 1, 1));
  float elapsed = 0;
  while (elapsed < kCountUpSeconds) {
    SetText(winLabel, std::to_string(CountUpValue(amount, elapsed, kCountUpSeconds)));
    SetText(totalLabel, whole);
    co_await engine::NextFrame();
    elapsed += engine::Time::deltaTime();
  }
  SetText(winLabel, whole);
  SetText(totalLabel, whole);
}

void WebSocketManager::ClearInsufficientBalanceText() {
  StartRoutine(ClearInsufficientLater());
}

engine::Routine WebSocketManager::ClearInsufficientLater() {
  co_await engine::WaitForSeconds(kInsufficientSeconds);
  SetText(insufficientbalance, "");
}

void WebSocketManager::ShowInsufficientBalance() {
  SetText(insufficientbalance, "insufficient balance");
}

}  // namespace cabinet
