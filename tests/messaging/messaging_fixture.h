#pragma once
// The lobby's messaging views built by their real builder, against a scripted STOMP peer,
// scripted HTTP answers and a scripted gallery, on the test engine's fixed frame time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/testing/test_engine.h"
#include "messaging/stomp_web_socket_client.h"
#include "platform/gallery/gallery.h"
#include "platform/http/fake_http_client.h"
#include "platform/settings/memory_settings_store.h"
#include "platform/websocket/fake_websocket.h"

namespace messaging::testing {

inline constexpr const char* kHistory = "/api/v1/user/chat/messages?page=0&size=20";
inline constexpr const char* kNotifications = "/api/v1/user/notifications?page=0&size=15";
inline constexpr const char* kUpload = "/api/v1/user/chat/upload";
inline constexpr const char* kFeedback = "/api/v1/user/feedback";
inline constexpr const char* kToken = "tok-123";

// A chat history or notification list answer with these entries.
std::string Page(const std::vector<platform::JsonValue>& content);
platform::JsonValue ChatEntry(const std::string& createdBy, const std::string& message,
                              const std::string& type = "TEXT",
                              const std::string& createdAt = "2026-12-25T08:30:00.000Z");
platform::JsonValue NotiEntry(int id, const std::string& type, bool read,
                              const std::string& content = "detail text");
// A STOMP frame as the peer sends it, NUL included.
std::string MessageFrame(const std::string& body);
std::string ConnectedFrame(const std::string& heartbeat = "0,0");
// A small PNG picture.
std::string PngBytes(int width = 4, int height = 3);

class MessagingTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The first answers of the two list loads (an empty page unless set before Open).
  std::string historyAnswer, notificationAnswer;
  // Builds the views (again, when called twice) and lets the first frames run.
  StompWebSocketClient& Open();
  // Opens and brings the connection to the connected state.
  StompWebSocketClient& Connect(const std::string& heartbeat = "0,0");
  platform::FakeWebSocket& Socket() { return *hub.Last(); }
  // Texts of the socket's sent messages, in order.
  std::vector<std::string> Sent() const;
  int RequestsTo(const std::string& path) const;
  // The first object of the scene with this name ("//Name"), inactive ones included.
  engine::GameObject* Find(const std::string& name) const;
  std::vector<engine::GameObject*> Children(const engine::Weak<engine::GameObject>& parent) const;
  static std::string TextOf(engine::GameObject* object, const std::string& child = {});

  // Declared before the engine so they outlive its routines.
  platform::MemorySettingsStore settings;
  platform::FakeHttpClient http;
  platform::FakeWebSocketHub hub;
  platform::ScriptedGalleryPicker gallery;
  engine::testing::TestEngine t;
  StompWebSocketClient* client = nullptr;

 private:
  bool scripted_ = false;
};

}  // namespace messaging::testing
