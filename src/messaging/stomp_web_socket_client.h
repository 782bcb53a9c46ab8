#pragma once
// StompWebSocketClient: the one process-wide messaging connection. It waits for a bearer token,
// loads the chat history and the notification list, opens the STOMP socket, logs in, subscribes
// to the player's chat queue and notification destination, sends chat messages, and hands every
// received message to the chat list or the notification list. It survives scene changes; each
// lobby build hands it that scene's views (AttachViews), which it then fills afresh.
//
// Beyond the announced CONNECT offer, heart-beats follow the STOMP 1.2 negotiation: the client
// sends an end-of-line at the agreed rate when the server asks for beats, and treats a server
// that promised beats and stays silent for twice the agreed interval as a dead link (closed, the
// connection warning shown, retry by hand). Those intervals are measured on `clock` (wall time
// by default, because the server beats in wall time whatever the frame rate).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/singleton.h"
#include "engine/ui.h"
#include "messaging/messaging_records.h"
#include "messaging/stomp_protocol.h"
#include "platform/websocket/websocket.h"
#include "session/services.h"
#include "widgets/popup_animation.h"

namespace messaging {

class SavePhoto;

class StompWebSocketClient : public engine::Singleton<StompWebSocketClient> {
 public:
  template <class T>
  using Ref = engine::Weak<T>;
  using Object = Ref<engine::GameObject>;

  // Platform.
  session::Services services;
  platform::WebSocketFactory webSocketFactory;  // tests hand in their double
  std::function<double()> clock;                // seconds; wall time unless a test sets it

  // Connection.
  std::unique_ptr<platform::WebSocket> ws;
  std::string subscribeTopic{kChatTopic};
  std::string sendDestination{kChatDestination};
  bool stompConnected = false;
  bool isConnecting = false;
  std::string chatImageFolder;
  Object LoadingScreen;
  Object ErrorPromptObject, ErrorPromptPanel;
  Ref<engine::Text> PromptText, ErrorConfirmText, ErrorCancelText;

  // Chat view.
  Ref<engine::InputField> CsText;
  Object TextContent;
  Object AdminText, UserText, AdminImageItem, UserImageItem;
  Ref<engine::ScrollRect> scrollRect;
  Ref<SavePhoto> savePhoto;

  // Notification view.
  Object notificationParent;
  Object ReadNotifications, UnReadNotifications;

  // What the heart-beat negotiation of the current connection agreed.
  const Heartbeat& heartbeat() const { return heartbeat_; }

  // Operations.
  engine::Routine InitWebSocket();
  void SendMessages(const std::string& json);
  void OnRetryButton();
  void WarningClosePopup();
  void DoLogin();
  void HandleStompFrame(const std::string& frame);

  // Chat.
  engine::Routine ChatHistory();
  void SendFromInput();
  void OnImageUploaded(const std::string& address);
  void ScrollToBottomNow();
  // Loads a picture into `target`, from the cache folder when it holds it.
  engine::Routine LoadChatImage(std::string address, Ref<engine::Image> target);

  // Notifications.
  engine::Routine UserNotification();
  void HandleNotification(const NotiMessage& message);

  // The lobby scene's views were (re)wired: listen to its photo sender, and when the chat
  // systems already run, fill the new views from the server.
  void AttachViews();

 protected:
  void OnSingletonAwake() override;
  void OnSingletonDestroy() override;
  void Start() override;
  void Update() override;

 private:
  engine::Routine WaitForToken();
  engine::Routine Reconnect();
  engine::Routine SwitchAccount();
  void StartChatSystems();
  void OpenWarning();
  void OnOpen();
  void OnBytes(const platform::WebSocket::Bytes& bytes);
  void OnError(const std::string& text);
  void OnClosed(int code);
  void Send(const std::string& frame);
  void HeartbeatTick();
  void HandleChatMessage(const StompChatMessage& message);
  // A bubble made from `templ` as the list's first entry (live) or its last (history).
  engine::GameObject* NewEntry(const Object& templ, const Object& parent, bool first);
  void FillTextBubble(engine::GameObject* bubble, const std::string& message);
  // Starts a routine this object runs and that a manual reconnect stops.
  engine::RoutineHandle StartTask(engine::Routine routine);
  double Now() const;

  bool chatStarted_ = false;
  std::uint64_t attempt_ = 0;
  std::string connectedToken_;  // the token the current connection logged in with
  Heartbeat heartbeat_;
  double lastReceived_ = 0;
  double lastSent_ = 0;
  engine::ListenerId photoListener_ = 0;
  Ref<SavePhoto> listenedPhoto_;
  std::vector<engine::RoutineHandle> tasks_;
  widgets::PopUpAnimations animations_;
};

}  // namespace messaging
