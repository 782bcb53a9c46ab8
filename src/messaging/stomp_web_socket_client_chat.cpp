// The chat view: the history, live messages, sending texts and pictures, the picture cache.
#include <filesystem>

#include "burmese/display.h"
#include "engine/log.h"
#include "lobby/element_setters.h"
#include "messaging/messaging_dates.h"
#include "messaging/save_photo.h"
#include "messaging/stomp_web_socket_client.h"
#include "platform/files/atomic_file.h"
#include "platform/http/texture_download.h"
#include "platform/image/image_codec.h"
#include "platform/json/json_record.h"
#include "platform/md5/md5.h"
#include "session/rest_call.h"

namespace messaging {

using engine::GameObject;
using engine::Log;

namespace {

constexpr const char* kChatHistoryPath = "api/v1/user/chat/messages?page=0&size=20";
constexpr auto kPictureDownloadLimit = std::chrono::seconds(30);

// Null when the child is missing or has no Text, so callers test the result and a template may
// lack the part.
engine::Text* ChildText(GameObject* bubble, std::string_view name) {
  GameObject* child = bubble->Find(name);
  return child ? child->GetComponent<engine::Text>() : nullptr;
}

void SetShown(engine::Text* text, std::string value) {
  if (!text) return;
  text->text = std::move(value);
  text->isBurmese = true;
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

}  // namespace

// Null when the template or the list is gone, as after a scene change; callers then skip the
// bubble. The copy is switched on because its template may be inactive.
GameObject* StompWebSocketClient::NewEntry(const Object& templ, const Object& parent, bool first) {
  GameObject* t = templ.get();
  GameObject* p = parent.get();
  if (!t || !p) return nullptr;
  GameObject* entry = engine::Instantiate(*t, p);
  entry->SetActive(true);
  if (first) entry->SetSiblingIndex(0);
  return entry;
}

void StompWebSocketClient::FillTextBubble(GameObject* bubble, const std::string& message) {
  // The display form is made once and shared by the bubble's own text and its RealText child; only
  // the first gets four trailing spaces.
  const std::string shown = burmese::Display(message);
  SetShown(bubble->GetComponent<engine::Text>(), shown + "    ");
  SetShown(ChildText(bubble, "RealText"), shown);
}

engine::Routine StompWebSocketClient::ChatHistory() {
  if (!services.http) co_return;
  session::RestCall call;
  call.path = kChatHistoryPath;
  call.sendLogPrefix = {};
  call.failureLogPrefix = "Account generate failed: ";
  session::RestReactions reactions;
  reactions.showOverlay = [this] { lobby::SetActive(LoadingScreen, true); };
  reactions.hideOverlay = [this](session::RestOutcome) { lobby::SetActive(LoadingScreen, false); };
  reactions.onSuccess = [this](const std::string& text) {
    const ChatRes res = platform::FromJson<ChatRes>(text);
    if (!res.data) return;
    for (const ChatContent& entry : res.data->content) {
      // An entry without createdBy ends the filling here; bubbles made before it stay in the list.
      if (!entry.createdBy) throw std::runtime_error("a chat entry has no createdBy");
      // The first letter decides the side: "A12" gets the admin templates, "U7" or "a12" the user
      // ones.
      const bool support = entry.createdBy->starts_with("A");
      const std::string date = LongDate(entry.createdAt);
      if (entry.type == "IMAGE") {
        // History entries are appended, which keeps the order of the server's answer; live ones
        // are put in front.
        GameObject* bubble = NewEntry(support ? AdminImageItem : UserImageItem, TextContent, false);
        if (!bubble) continue;
        if (auto* time = ChildText(bubble, "Time")) time->text = date;
        // Each picture loads as its own task, so the entries after it do not wait for the
        // download. The weak reference lets the bubble be destroyed meanwhile.
        StartTask(LoadChatImage(entry.message,
                                Ref<engine::Image>(bubble->GetComponent<engine::Image>())));
      } else {
        GameObject* bubble = NewEntry(support ? AdminText : UserText, TextContent, false);
        if (!bubble) continue;
        FillTextBubble(bubble, entry.message);
        if (auto* time = ChildText(bubble, "Time")) time->text = date;
      }
    }
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(reactions));
}

void StompWebSocketClient::HandleChatMessage(const StompChatMessage& message) {
  // Live messages use the admin templates without looking at a sender; the player's own texts get
  // their bubble in SendFromInput.
  if (message.type == "IMAGE") {
    GameObject* bubble = NewEntry(AdminImageItem, TextContent, true);
    if (bubble) {
      StartTask(LoadChatImage(message.message,
                              Ref<engine::Image>(bubble->GetComponent<engine::Image>())));
      if (auto* time = ChildText(bubble, "Time")) time->text = message.createdAt;
    }
    ScrollToBottomNow();
    return;
  }
  GameObject* bubble = NewEntry(AdminText, TextContent, true);
  if (bubble) {
    GameObject* picture = bubble->Find("ChatImage");
    // A text message that begins with "http" is taken for a picture address and loaded into the
    // ChatImage child. "see http" does not begin with it and stays text.
    if (!message.message.starts_with("http")) {
      FillTextBubble(bubble, message.message);
      // The two children exclude each other: a text hides ChatImage, a picture hides RealText.
      if (picture) picture->SetActive(false);
    } else {
      if (picture) {
        picture->SetActive(true);
        StartTask(LoadChatImage(message.message,
                                Ref<engine::Image>(picture->GetComponent<engine::Image>())));
      }
      if (GameObject* real = bubble->Find("RealText")) real->SetActive(false);
    }
  }
  ScrollToBottomNow();
}

void StompWebSocketClient::SendFromInput() {
  // Checked before the field is read or cleared, so text typed while offline stays there for a
  // later try.
  if (!stompConnected) {
    Log::Warning("STOMP not connected yet");
    return;
  }
  auto* input = CsText.get();
  if (!input) return;
  const std::string text = input->text();
  if (IsBlank(text)) return;
  // The text is sent as typed; only the local bubble goes through the display conversion.
  const std::string json = platform::ToJson(ChatPayload{text, "TEXT"});
  SendMessages(json);
  input->SetText("");
  // The bubble appears at once, without waiting for an answer from the server.
  if (GameObject* bubble = NewEntry(UserText, TextContent, true)) FillTextBubble(bubble, text);
  ScrollToBottomNow();
  Log::Info(json);
}

// No bubble is made here, since the photo sender shows the picture itself.
void StompWebSocketClient::OnImageUploaded(const std::string& address) {
  const std::string json = platform::ToJson(ChatPayload{address, "IMAGE"});
  SendMessages(json);
  ScrollToBottomNow();
  Log::Info(json);
}

void StompWebSocketClient::ScrollToBottomNow() {
  auto* scroll = scrollRect.get();
  if (!scroll) return;
  // A bubble just added is not in the content's height until the layout is rebuilt; scrolling
  // before that would stop at the old end.
  if (GameObject* content = TextContent.get()) {
    if (auto* rect = content->rectTransform())
      engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
  }
  scroll->SetVerticalNormalizedPosition(0);
}

// The address is taken by value because the routine goes on after the caller's string may be gone.
engine::Routine StompWebSocketClient::LoadChatImage(std::string address,
                                                    Ref<engine::Image> target) {
  if (address.empty() || !target) co_return;
  // The MD5 of the address gives a valid file name whatever characters the address holds, and the
  // same address finds the same file again.
  const std::filesystem::path file =
      std::filesystem::path(chatImageFolder) / (platform::Md5Hex(address) + ".png");
  std::optional<platform::Image> picture;
  std::error_code ec;
  // A cached file that cannot be read or decoded leaves picture empty, so the download below runs
  // and its result replaces the file.
  if (std::filesystem::exists(file, ec)) {
    platform::FileReadResult cached = platform::ReadWholeFile(file);
    if (cached.status == platform::FileReadResult::Status::Ok) {
      platform::ImageResult decoded = platform::DecodeImage(std::string_view(cached.contents));
      if (decoded)
        picture = std::move(decoded.image);
      else
        Log::Warning("Chat image cache unreadable: " + file.string() + ": " + decoded.error);
    }
  }
  if (!picture) {
    if (!services.http) co_return;
    platform::TextureResponse download =
        co_await platform::DownloadTexture(*services.http, address, kPictureDownloadLimit);
    if (!download.ok()) {
      Log::Warning("Chat image download failed: " + download.http.error);
      co_return;
    }
    picture = std::move(download.image);
    // The picture is stored as PNG whatever format was downloaded. If encoding or writing fails,
    // it is still shown and merely downloaded again next time.
    if (platform::PngResult png = platform::EncodePng(*picture)) {
      const std::string_view bytes(reinterpret_cast<const char*>(png.png->data()), png.png->size());
      platform::FileWriteResult written = platform::WriteFileAtomically(file, bytes, 0644);
      if (!written) Log::Warning("Chat image not cached: " + written.error);
    }
  }
  // Looked up again because the bubble may have been destroyed during the download; the picture
  // then stays in the cache for the next load.
  auto* image = target.get();
  if (!image) co_return;
  // The pixels are moved into the sprite, so picture->rgba must not be used after this.
  image->sprite =
      engine::Sprite::Create(address, picture->width, picture->height, std::move(picture->rgba));
  image->preserveAspect = true;
}

}  // namespace messaging
