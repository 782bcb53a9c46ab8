// The game-server connection and the messages that travel over it.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "buffalo/buffalo_everything.h"
#include "buffalo/game_address.h"
#include "buffalo/number_text.h"
#include "engine/log.h"
#include "engine/wiring_lists.h"
#include "platform/json/json_record.h"

namespace buffalo {
namespace {

constexpr float kConnectWaitSeconds = 10;

int64_t Truncate(float value) {
  return TruncateToInt64(value);
}

}  // namespace

std::string BuffaloEverything::ConnectionAddress() const {
  const auto read = [&](const char* key) {
    return settings ? settings->GetString(key, "") : std::string();
  };
  return GameServerAddress(WebsocketUrl, read("UserId"), read("Sign"), read("Time"));
}

void BuffaloEverything::ConnectWebSocket() {
  // The address carries the signature, so it is never logged.
  const std::string address = ConnectionAddress();
  if (!webSocketFactory) {
    engine::Log::Error("❌ WebSocket NULL");
    return;
  }
  websocket = webSocketFactory(address, platform::WebSocketOptions{});
  if (!websocket) {
    engine::Log::Error("❌ WebSocket NULL");
    return;
  }
  websocket->onOpen.AddListener([this] { OnSocketOpen(); });
  websocket->onError.AddListener([this](const std::string& e) { OnSocketError(e); });
  websocket->onClose.AddListener([this](int code) { OnSocketClose(code); });
  websocket->onMessage.AddListener([this](const platform::WebSocket::Bytes& bytes) {
    OnSocketMessage(std::string(bytes.begin(), bytes.end()));
  });
  if (connectHandle_.valid()) StopRoutine(connectHandle_);
  platform::WebSocket* socket = websocket.get();
  connectHandle_ = StartRoutine(RunConnection(socket));
}

engine::Routine BuffaloEverything::RunConnection(platform::WebSocket* socket) {
  try {
    co_await socket->Connect();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("❌ WebSocket Error: ") + e.what());
  }
}

engine::Routine BuffaloEverything::LoadingBar(float from, float to) {
  float elapsed = 0;
  while (elapsed < 1.0f) {
    elapsed += engine::Time::deltaTime();
    const float t = std::clamp(elapsed / 1.0f, 0.0f, 1.0f);
    ShowLoading(from + (to - from) * t);
    co_await engine::NextFrame();
  }
}

void BuffaloEverything::ShowLoading(float value) {
  if (loadingSlider) loadingSlider->SetValue(value);
  SetText(loadingText, std::to_string(static_cast<int>(std::floor(value * 100))) + "%");
}

engine::Routine BuffaloEverything::LoadingAndConnect() {
  SetActive(loadingScreen, true);
  co_await LoadingBar(0, 0.5f);
  ConnectWebSocket();
  float remaining = kConnectWaitSeconds;
  const auto open = [this] {
    return websocket && websocket->State() == platform::WebSocketState::Open;
  };
  while (!open() && remaining > 0) {
    remaining -= engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  if (open()) {
    co_await LoadingBar(0.5f, 1.0f);
    co_await engine::WaitForSeconds(1);
    SetActive(loadingScreen, false);
  } else {
    engine::Log::Info("❌ Reconnect Timeout");
    SetActive(reconnectPanel, true);
    SetActive(loadingScreen, false);
  }
}

void BuffaloEverything::Reconnect() {
  StartRoutine(ReconnectRoutine());
}

engine::Routine BuffaloEverything::ReconnectRoutine() {
  SetActive(reconnectPanel, false);
  SetActive(loadingScreen, true);
  ShowLoading(0);
  if (websocket) {
    try {
      co_await websocket->Close();
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("Reconnect Close Error: ") + e.what());
    }
  }
  // The old connection's connect operation goes with it.
  if (connectHandle_.valid()) StopRoutine(connectHandle_);
  connectHandle_ = {};
  websocket.reset();
  co_await LoadingAndConnect();
}

void BuffaloEverything::OnSocketOpen() {
  engine::Log::Info("✅ Connected To Server");
  SetText(errorText, "✅ Connected to WebSocket server!");
  UpdateBetText();
  SetActive(reconnectPanel, false);
}

void BuffaloEverything::OnSocketError(const std::string& error) {
  engine::Log::Error("❌ WebSocket Error: " + error);
  SetActive(reconnectPanel, true);
}

void BuffaloEverything::OnSocketClose(int) {
  engine::Log::Warning("⚠️ Connection Closed");
}

void BuffaloEverything::OnSocketMessage(const std::string& text) {
  engine::Log::Warning("📩 Received message: " + text);
  HandleServerMessage(text);
}

void BuffaloEverything::SendSpinRequest(const std::string& userId, int32_t betAmount) {
  if (!websocket) {
    engine::Log::Error("❌ WebSocket NULL");
    return;
  }
  if (websocket->State() != platform::WebSocketState::Open) {
    engine::Log::Error("❌ WebSocket Not Open");
    return;
  }
  SpinRequest request;
  request.userId = userId;
  request.bet = betAmount;
  request.type = BalanceTypeName(selectedBalance);
  const std::string text = platform::ToJson(request);
  engine::Log::Info("🎰 Sending: " + text);
  websocket->SendText(text);
}

void BuffaloEverything::HandleServerMessage(const std::string& message) {
  try {
    // Parsed once by the fast reader; the classification and the records read the same tree.
    const platform::JsonDocument root(message);
    if (!root.IsObject()) throw platform::JsonError("expected a JSON object");
    if (root.Contains("status")) {
      const platform::JsonValue text = root.Member("message");
      ApplyErrorNotice(text.is_null() ? "Unknown Error" : platform::JsonText(text));
    } else if (root.Contains("error")) {
      // A null error names nothing, like a status without a message.
      const platform::JsonValue text = root.Member("error");
      ApplyErrorNotice(text.is_null() ? "Unknown Error" : platform::JsonText(text));
    } else if (root.Contains("grid")) {
      ApplySpinResult(root);
    } else if (root.Contains("data")) {
      ApplyBalancePush(root);
    } else {
      engine::Log::Warning("⚠️ Unknown Message Type: " + message);
    }
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("❌ Parse Error: ") + e.what());
    engine::Log::Error(message);
  }
}

void BuffaloEverything::ApplyErrorNotice(const std::string& text) {
  engine::Log::Error("❌ Server Error: " + text);
  SetActive(errorPanel, true);
  SetText(errorText, text);
  if (IsInsufficientBalance(text)) {
    if (selectedBalance == BalanceType::GOLD) {
      goldBalance = LastPlayerBalance;
    } else {
      mainBalance = LastPlayerBalance;
    }
    SetText(topRemainingBalance, FormatNumber(LastPlayerBalance));
    // The server refused the spin, so no result will come: the waiting spin ends now instead
    // of running into the time limit and adding the bet back onto the confirmed balance.
    if (isFreeGameRunning) return;
    if (isSpinInProgress && !HasSpinResult) spinRefused_ = true;
    StopAutoSpin();
  }
}

void BuffaloEverything::ShowError(const std::string& errorMessage) {
  engine::Log::Error("❌ Server Error: " + errorMessage);
  SetActive(errorPanel, true);
  SetText(errorText, errorMessage);
  if (IsInsufficientBalance(errorMessage))
    SetText(topRemainingBalance, FormatThousands(LastPlayerBalance));
}

void BuffaloEverything::ApplySpinResult(const platform::JsonDocument& root) {
  // A missing or null userData would read as balances of 0.
  if (root.Member("userData").is_null()) {
    throw platform::JsonError("userData: expected an object, got " +
                              std::string(root.Contains("userData") ? "null" : "nothing"));
  }
  SpinResponse response = root.Read<SpinResponse>();
  // Everything that can fail is done before the first field changes, so a bad grid leaves
  // the previous result untouched.
  Matrix matrix = ResultGrid(response.grid);
  std::deque<FreeGameData> queue;
  for (const FreeSpinGrid& grid : response.freeGrids)
    queue.push_back(ToFreeGameData(grid, ResultGrid(grid.grid)));

  LatestSpinResponse = std::move(response);
  const SpinResponse& result = LatestSpinResponse;
  engine::Log::Info("SERVER RESULT -> FreeGames=" + std::to_string(result.freeGames) +
                    " FreeGrids=" + std::to_string(result.freeGrids.size()));
  CurrentSymbolMatches = result.symbolMatches;
  LatestMatrix = std::move(matrix);
  HasSpinResult = true;
  pendingMainBalance = Truncate(result.userData.amount);
  pendingGoldBalance = Truncate(result.userData.gold);
  waitingToShowWinAmount = true;
  CurrentWinAmount = BSMWinAmount = result.payout;
  engine::Log::Info("💰 Win: " + FormatFloat(result.payout));
  if (!isFreeGameRunning) {
    pendingFreeGames = std::move(queue);
    currentFreeGameIndex = 0;
    totalFreeGameWin = 0;
    totalFreeGameCount = result.freeGames;
  } else {
    engine::Log::Warning(
        "Received spin result while free games are running. Queue preserved. Current Queue=" +
        std::to_string(pendingFreeGames.size()));
  }
}

void BuffaloEverything::ApplyBalancePush(const platform::JsonDocument& root) {
  // Every member must have the record's shape, as the whole push is one map of records.
  const auto entries = root.Read<std::map<std::string, UserDataRes>>();
  // A null "data" reads as an empty record; it is a malformed push, not a zero balance.
  if (root.Member("data").is_null()) {
    throw platform::JsonError("data: expected an object, got null");
  }
  const UserDataRes& data = entries.at("data");
  UpdateRemainingBalance(Truncate(data.amount), Truncate(data.gold));
  engine::Log::Info("🔄 Balance Updated: " + FormatFloat(data.amount));
}

}  // namespace buffalo
