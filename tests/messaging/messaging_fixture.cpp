/*
 * Builds the messaging views in a test engine and supplies the answers, frames and lookups that
 * the tests share. SetUp fixes the service configuration and the token; a test body may then
 * change historyAnswer and notificationAnswer, which are read the first time Open runs. Open loads
 * a scene with the pop-ups, and Connect goes on to answer the client's login with a CONNECTED
 * frame. From there the tests push frames through the fake socket and inspect the scene, the sent
 * texts and the recorded requests.
 */
#include "tests/messaging/messaging_fixture.h"

#include "engine/scene.h"
#include "engine/time.h"
#include "platform/image/image_codec.h"
#include "platform/json/json_record.h"
#include "scenes/common/scene_parts.h"
#include "scenes/lobby/messaging_popups.h"
#include "session/api_manager.h"
#include "session/global_value_manager.h"

namespace messaging::testing {

std::string Page(const std::vector<platform::JsonValue>& content) {
  // Starting from array() makes Page({}) answer with an empty list.
  platform::JsonValue list = platform::JsonValue::array();
  for (const auto& c : content) list.push_back(c);
  return platform::JsonValue{
      {"timestamp", "2026-12-25T00:00:00Z"},
      {"errorCode", ""},
      {"data", {{"content", list}, {"page", 0}, {"size", 20}, {"totalElements", content.size()}}},
      {"message", "OK"}}
      .dump();
}

// The ids are fixed, so entries made here differ only in author, text, type and time.
platform::JsonValue ChatEntry(const std::string& createdBy, const std::string& message,
                              const std::string& type, const std::string& createdAt) {
  return {{"version", 0},           {"createdAt", createdAt},
          {"updatedAt", createdAt}, {"createdBy", createdBy},
          {"updatedBy", createdBy}, {"id", 1},
          {"conversionId", 7},      {"userId", "42"},
          {"message", message},     {"type", type}};
}

platform::JsonValue NotiEntry(int id, const std::string& type, bool read,
                              const std::string& content) {
  return {{"version", 0},
          {"createdAt", "2026-12-24T10:00:00Z"},
          {"updatedAt", "2026-12-24T10:00:00Z"},
          {"createdBy", "ADMIN"},
          {"updatedBy", "ADMIN"},
          {"id", id},
          {"title", "t"},
          {"content", content},
          {"image", nullptr},
          {"notificationType", type},
          {"userId", "42"},
          {"sendNotificationId", nullptr},
          {"read", read}};
}

std::string MessageFrame(const std::string& body) {
  std::string frame = "MESSAGE\ndestination:/user/queue/messages\nsubscription:sub-0\n\n" + body;
  // The NUL is appended on its own because adding a literal stops at its first NUL, which would
  // leave the frame without its terminator.
  frame += '\0';
  return frame;
}

std::string ConnectedFrame(const std::string& heartbeat) {
  std::string frame = "CONNECTED\nversion:1.2\nheart-beat:" + heartbeat + "\n\n";
  frame += '\0';
  return frame;
}

std::string PngBytes(int width, int height) {
  // Four bytes per pixel, all 200: the default 4 by 3 picture takes 48 bytes.
  platform::Image image{width, height, std::vector<std::uint8_t>(width * height * 4, 200)};
  auto png = platform::EncodePng(image);
  return std::string(png.png->begin(), png.png->end());
}

void MessagingTest::SetUp() {
  session::ServiceConfig config;
  config.apiUrl = "https://api.example.test/";
  config.wsUrl = "wss://api.example.test/api/v1/ws";
  config.host = "api.example.test";
  config.agentcode = "AG-MSG";
  session::GlobalValueManager::Configure(config);
  // With a token already present the client starts without waiting; a test of the waiting has to
  // clear it before Open.
  session::APIManager::Token = kToken;
  historyAnswer = notificationAnswer = Page({});
}

void MessagingTest::TearDown() {
  // The token is static and would otherwise carry over into the next test of the process.
  session::APIManager::Token.clear();
}

StompWebSocketClient& MessagingTest::Open() {
  // The list answers are scripted once per test, so a second Open does not put them over answers
  // the test has scripted since.
  if (!scripted_) {
    scripted_ = true;
    http.Script(platform::HttpMethod::Get, kHistory, {200, historyAnswer});
    http.Script(platform::HttpMethod::Get, kNotifications, {200, notificationAnswer});
  }
  t.LoadScene([this](engine::Scene&) {
    engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas");
    canvas->rectTransform()->sizeDelta = {1920, 1080};
    engine::GameObject* service = scenes::Ui("ServiceSettingObject", canvas, {0, 0}, {1100, 700});
    engine::GameObject* message = scenes::Ui("ImmediateObject", canvas, {0, 0}, {1100, 700});
    // The clock is the engine's own, so heart-beat times advance with Frames and Seconds and not
    // with real time.
    scenes::MessagingPlatform platform{hub.Factory(), &gallery,
                                       [] { return engine::Time::timeAsDouble(); }};
    session::Services services;
    services.settings = &settings;
    services.http = &http;
    // The builder may return the client of an earlier Open, so this pointer is not necessarily a
    // new object.
    client = scenes::BuildMessagingPopups(canvas, service, message, services, platform);
  });
  t.Frames(3);
  return *client;
}

StompWebSocketClient& MessagingTest::Connect(const std::string& heartbeat) {
  Open();
  // These frames let the client open its socket and send CONNECT before the peer answers. Socket()
  // dereferences the hub's last socket, so one must exist by now.
  t.Frames(2);
  Socket().PeerSendText(ConnectedFrame(heartbeat));
  t.Frames(1);
  return *client;
}

std::vector<std::string> MessagingTest::Sent() const {
  std::vector<std::string> out;
  if (auto* s = hub.Last()) {
    for (const auto& m : s->sent()) out.push_back(m.Text());
  }
  return out;
}

namespace {
// Searches depth first, an object before its children, so among equal names the first in tree
// order wins. Gives null when none matches.
engine::GameObject* Named(engine::GameObject* object, std::string_view name) {
  if (object->name == name) return object;
  for (const auto& c : object->children())
    if (auto* found = Named(c.get(), name)) return found;
  return nullptr;
}
}  // namespace

engine::GameObject* MessagingTest::Find(const std::string& name) const {
  std::string_view n = name;
  if (n.starts_with("//")) n.remove_prefix(2);
  for (const auto& root : engine::SceneManager::activeScene().roots())
    if (auto* found = Named(root.get(), n)) return found;
  return nullptr;
}

int MessagingTest::RequestsTo(const std::string& path) const {
  int n = 0;
  // The list constants carry their query, so a request counts only when page and size match too.
  for (const auto& r : http.requests()) n += platform::HttpUrlPath(r.url) == path;
  return n;
}

std::vector<engine::GameObject*> MessagingTest::Children(
    const engine::Weak<engine::GameObject>& parent) const {
  std::vector<engine::GameObject*> out;
  if (auto* p = parent.get()) {
    for (const auto& c : p->children()) {
      // An object marked for destruction can still be among the children; counting it would show
      // old entries next to their replacements.
      if (!c->destroyPending()) out.push_back(c.get());
    }
  }
  return out;
}

std::string MessagingTest::TextOf(engine::GameObject* object, const std::string& child) {
  // A missing object or text gives a marker string, so the comparison fails with a readable value
  // instead of a null access.
  if (!object) return "<none>";
  engine::GameObject* target = child.empty() ? object : object->Find(child);
  if (!target) return "<none>";
  auto* text = target->GetComponent<engine::Text>();
  return text ? text->text : "<no text>";
}

}  // namespace messaging::testing
