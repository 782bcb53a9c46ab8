// The connection: creation, the token wait, the socket's life, the frames and their dispatch,
// heart-beats, the warning and the manual reconnect.
#include "messaging/stomp_web_socket_client.h"

#include <chrono>
#include <filesystem>

#include "burmese/display.h"
#include "engine/application.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "lobby/element_setters.h"
#include "messaging/save_photo.h"
#include "platform/json/json_record.h"
#include "session/api_manager.h"
#include "session/global_value_manager.h"

namespace messaging {

using engine::Log;
using session::APIManager;
using session::GlobalValueManager;

namespace {
constexpr float kTokenCheckSeconds = 10.0f;
constexpr float kWarningSeconds = 0.3f;
constexpr const char* kLoginScene = "Login";
}  // namespace

void StompWebSocketClient::OnSingletonAwake() {
  // chatStarted_ is still false here, so this call only wires the photo listener and sets the
  // texts; the lists load once a token is there.
  AttachViews();
  chatImageFolder =
      (std::filesystem::path(engine::Application::persistentDataPath()) / "ChatImages").string();
  std::error_code ec;
  std::filesystem::create_directories(chatImageFolder, ec);
  if (ec)
    Log::Error("cannot create the chat picture folder " + chatImageFolder + ": " + ec.message());
}

void StompWebSocketClient::Start() {
  StartTask(WaitForToken());
}

void StompWebSocketClient::OnSingletonDestroy() {
  if (photoListener_ && listenedPhoto_)
    listenedPhoto_->OnImageUploadSuccess.RemoveListener(photoListener_);
  // No DISCONNECT: the socket is closed and the server ends the session with it.
  if (ws) {
    // The listeners go before the close, so that closing cannot call back into an object that is
    // being destroyed.
    ws->onOpen.RemoveAllListeners();
    ws->onMessage.RemoveAllListeners();
    ws->onError.RemoveAllListeners();
    ws->onClose.RemoveAllListeners();
    (void)ws->Close();
    ws.reset();
  }
}

double StompWebSocketClient::Now() const {
  if (clock) return clock();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

engine::RoutineHandle StompWebSocketClient::StartTask(engine::Routine routine) {
  // Handles of finished routines are dropped at each start; otherwise the list would grow for as
  // long as the process runs, with every picture load adding one.
  std::erase_if(tasks_, [](const engine::RoutineHandle& h) { return !h.valid(); });
  engine::RoutineHandle handle = StartRoutine(std::move(routine));
  tasks_.push_back(handle);
  return handle;
}

engine::Routine StompWebSocketClient::WaitForToken() {
  // The token is checked at once and then every 10 seconds, so one that arrives 1 second after a
  // check is noticed about 9 seconds later.
  while (APIManager::Token.empty()) {
    Log::Info("Waiting for API Token...");
    co_await engine::WaitForSeconds(kTokenCheckSeconds);
  }
  Log::Info("Token detected. Starting chat systems.");
  StartChatSystems();
  StartTask(InitWebSocket());
}

void StompWebSocketClient::StartChatSystems() {
  // From now on AttachViews reloads the lists when a new lobby hands over its views.
  chatStarted_ = true;
  StartTask(ChatHistory());
  StartTask(UserNotification());
}

void StompWebSocketClient::AttachViews() {
  // Listening again to the same photo sender would send each uploaded picture twice, so the
  // listener moves only when the sender has changed.
  if (listenedPhoto_.get() != savePhoto.get()) {
    if (photoListener_ && listenedPhoto_)
      listenedPhoto_->OnImageUploadSuccess.RemoveListener(photoListener_);
    photoListener_ = 0;
    listenedPhoto_ = savePhoto;
    if (auto* photo = savePhoto.get()) {
      photoListener_ = photo->OnImageUploadSuccess.AddListener(
          this, [this](const std::string& address) { OnImageUploaded(address); });
    }
  }
  lobby::SetBurmese(ErrorConfirmText, "သေချာပါတယ်။");
  lobby::SetBurmese(ErrorCancelText, "ပယ်ဖျက်ပါ။");
  lobby::SetBurmese(PromptText, "ကွန်ရက်ချိတ်ဆက်မှု မအောင်မြင်ပါ။ ထပ်စမ်းကြည့်ပါ။");
  // New views of a later lobby start empty; the server holds what the old ones showed.
  if (!chatStarted_) return;
  // Another account came in through the start screen: the old connection speaks for the old
  // one, so it makes way for a connection of the new account before the lists load.
  if (ws && !APIManager::Token.empty() && APIManager::Token != connectedToken_) {
    Log::Info("Account changed: reconnecting chat");
    // Run with StartRoutine and not StartTask, because Reconnect stops every routine in tasks_ and
    // would stop itself there. The lists are left to SwitchAccount for the same reason: loads
    // started now would be stopped halfway.
    StartRoutine(SwitchAccount());
    return;
  }
  StartTask(ChatHistory());
  StartTask(UserNotification());
}

engine::Routine StompWebSocketClient::InitWebSocket() {
  // One attempt at a time: a call made while another is still connecting does nothing.
  if (isConnecting) co_return;
  stompConnected = false;
  isConnecting = true;
  heartbeat_ = {};
  // Each attempt keeps its own number across the wait below; if attempt_ has moved on by then, a
  // newer attempt is running and this one must not touch the shared state.
  const std::uint64_t attempt = ++attempt_;
  if (GlobalValueManager::wsUrl.empty()) {
    Log::Error("WebSocket connect failed: no messaging address is configured");
    OpenWarning();
    isConnecting = false;
    co_return;
  }
  platform::WebSocketOptions options;
  options.subprotocols = {"v12.stomp"};
  options.headers = {{"Authorization", "Bearer " + APIManager::Token}};
  // AttachViews compares this with the current token to notice a change of account.
  connectedToken_ = APIManager::Token;
  const platform::WebSocketFactory& factory =
      webSocketFactory ? webSocketFactory : platform::DefaultWebSocketFactory();
  // The assignment also destroys any socket still held. All four listeners are added before
  // Connect, so the open event cannot pass unheard.
  ws = factory(GlobalValueManager::wsUrl, options);
  ws->onOpen.AddListener(this, [this] { OnOpen(); });
  ws->onMessage.AddListener(this, [this](const platform::WebSocket::Bytes& b) { OnBytes(b); });
  ws->onError.AddListener(this, [this](const std::string& text) { OnError(text); });
  ws->onClose.AddListener(this, [this](int code) { OnClosed(code); });
  std::string failure;
  try {
    co_await ws->Connect();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // A reconnect may have begun a newer attempt meanwhile; that one owns the flag now.
  if (attempt != attempt_) co_return;
  if (!failure.empty()) {
    Log::Error("WebSocket connect failed: " + failure);
    OpenWarning();
  }
  isConnecting = false;
}

void StompWebSocketClient::OnOpen() {
  Log::Info("WebSocket OPEN");
  lobby::SetActive(LoadingScreen, false);
  // Both times start at the opening, so that time spent before it does not count as silence.
  lastReceived_ = lastSent_ = Now();
  // An open socket is not yet a STOMP session: stompConnected stays false, and chat messages are
  // refused, until the CONNECTED frame arrives.
  Send(ConnectFrame(GlobalValueManager::host, APIManager::Token));
}

void StompWebSocketClient::OnBytes(const platform::WebSocket::Bytes& bytes) {
  // The time is taken for all incoming bytes, before splitting, because a bare end-of-line is a
  // sign of life but yields no frame.
  lastReceived_ = Now();
  const std::string text(bytes.begin(), bytes.end());
  for (const std::string& frame : SplitFrames(text)) HandleStompFrame(frame);
}

void StompWebSocketClient::OnError(const std::string& text) {
  Log::Error("WebSocket ERROR: " + text);
  lobby::SetActive(LoadingScreen, false);
  OpenWarning();
}

void StompWebSocketClient::OnClosed(int) {
  Log::Info("WebSocket CLOSED");
  stompConnected = false;
  heartbeat_ = {};
}

void StompWebSocketClient::Send(const std::string& frame) {
  if (!ws) return;
  // The length comes from size(), so the NUL that ends a frame is sent too.
  ws->Send(std::span(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()));
  // Any frame counts as a beat and puts off the next end-of-line.
  lastSent_ = Now();
}

void StompWebSocketClient::SendMessages(const std::string& json) {
  if (!stompConnected || !ws) {
    Log::Warning("STOMP not connected");
    return;
  }
  const std::string frame = SendFrame(sendDestination, json);
  Send(frame);
  Log::Info("STOMP SEND:\n" + frame);
}

void StompWebSocketClient::HandleStompFrame(const std::string& frame) {
  Log::Info("RAW FRAME:\n" + frame);
  if (frame.starts_with("CONNECTED")) {
    Log::Info("STOMP CONNECTED");
    stompConnected = true;
    heartbeat_ = NegotiateHeartbeat(kClientHeartbeatMs, kClientHeartbeatMs,
                                    FrameHeader(frame, "heart-beat"));
    if (heartbeat_.sendMs || heartbeat_.expectMs) {
      Log::Info("STOMP heart-beat: sending every " + std::to_string(heartbeat_.sendMs) +
                " ms, expecting every " + std::to_string(heartbeat_.expectMs) + " ms");
    }
    // Subscriptions end with their connection, so both are made again on each CONNECTED.
    Send(ChatSubscribeFrame(subscribeTopic));
    Send(NotificationSubscribeFrame());
    return;
  }
  if (frame.starts_with("MESSAGE")) {
    std::optional<std::string> body = MessageBody(frame);
    if (!body) return;
    Log::Info("STOMP MESSAGE RAW: " + *body);
    try {
      // Both kinds arrive as MESSAGE frames and are told apart by this key in the raw JSON. A chat
      // text containing the same quoted word does not match, since its quotes are escaped inside a
      // JSON string.
      if (body->find("\"notificationType\"") != std::string::npos) {
        HandleNotification(platform::FromJson<NotiMessage>(*body));
      } else {
        HandleChatMessage(platform::FromJson<StompChatMessage>(*body));
      }
    } catch (const std::exception& e) {
      // A body that cannot be read is logged and dropped, and the frames after it are still
      // handled.
      Log::Error(std::string("JSON parse error: ") + e.what());
    }
    return;
  }
  if (frame.starts_with("ERROR")) {
    Log::Error("STOMP ERROR:\n" + frame);
    return;
  }
  Log::Info("STOMP FRAME:\n" + frame);
}

void StompWebSocketClient::Update() {
  if (!ws) return;
  // Waiting messages are handled first, so that bytes already here refresh lastReceived_ before
  // the silence is measured.
  ws->DispatchMessageQueue();
  HeartbeatTick();
}

void StompWebSocketClient::HeartbeatTick() {
  if (!ws || !stompConnected) return;
  const double now = Now();
  // With expectMs at 10000 the link is given up after more than 20 seconds without a byte; 0 turns
  // the check off.
  if (heartbeat_.expectMs > 0 && now - lastReceived_ > 2.0 * heartbeat_.expectMs / 1000.0) {
    Log::Error("STOMP heart-beat missed: nothing from the server for " +
               std::to_string(static_cast<long long>((now - lastReceived_) * 1000)) + " ms");
    // A dead peer may never answer a closing handshake, so the socket goes at once; its
    // attempt then ends and a retry can start a new one.
    ws.reset();
    stompConnected = false;
    heartbeat_ = {};
    lobby::SetActive(LoadingScreen, false);
    OpenWarning();
    return;
  }
  // With sendMs at 10000 a beat goes out once 10 seconds have passed since the last frame of any
  // kind.
  if (heartbeat_.sendMs > 0 && now - lastSent_ >= heartbeat_.sendMs / 1000.0) {
    Send("\n");
  }
}

void StompWebSocketClient::OpenWarning() {
  widgets::SetPopUpScale(ErrorPromptObject, 0);
  animations_.Run(
      *this, ErrorPromptObject.get(),
      widgets::OpenPopUpAnimation(ErrorPromptObject, ErrorPromptPanel, kWarningSeconds));
}

void StompWebSocketClient::WarningClosePopup() {
  animations_.Run(
      *this, ErrorPromptObject.get(),
      widgets::ClosePopUpAnimation(ErrorPromptObject, ErrorPromptPanel, kWarningSeconds));
}

void StompWebSocketClient::DoLogin() {
  engine::SceneManager::LoadScene(kLoginScene);
}

void StompWebSocketClient::OnRetryButton() {
  // Not a StartTask either, since Reconnect would then stop itself along with the other tasks.
  StartRoutine(Reconnect());
}

engine::Routine StompWebSocketClient::SwitchAccount() {
  // The lists load only after Reconnect has stopped the old tasks; started earlier, they would be
  // stopped too.
  co_await Reconnect();
  StartTask(ChatHistory());
  StartTask(UserNotification());
}

engine::Routine StompWebSocketClient::Reconnect() {
  Log::Info("Manual Reconnect triggered");
  if (ws) {
    std::string failure;
    try {
      // If closing throws, the socket stays in ws until InitWebSocket puts a new one in its place;
      // the reconnect goes on either way.
      co_await ws->Close();
    } catch (const std::exception& e) {
      failure = e.what();
    }
    if (failure.empty()) {
      ws.reset();
    } else {
      Log::Warning("Close socket failed: " + failure);
    }
  }
  // This ends a connection attempt, list loads and picture loads that are still running, so none
  // of them works on beside the new connection.
  for (const engine::RoutineHandle& handle : tasks_) StopRoutine(handle);
  tasks_.clear();
  // The old attempt was stopped with the rest; its flag goes with it.
  isConnecting = false;
  lobby::SetActive(LoadingScreen, true);
  // isConnecting must be false by now, or InitWebSocket would return at once and the loading
  // screen would stay up.
  StartTask(InitWebSocket());
}

}  // namespace messaging
