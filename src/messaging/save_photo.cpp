/*
 * Takes a picture from the gallery into the chat: permission, pick, size check, upload, then a
 * local preview. PickAndUpload and UploadImage run as one chain, and a step that fails ends it
 * there. The success signal and the preview wait for the server's answer to be parsed, so a failed
 * upload adds nothing to the list.
 */
#include "messaging/save_photo.h"

#include <filesystem>

#include "burmese/display.h"
#include "engine/log.h"
#include "lobby/element_setters.h"
#include "messaging/messaging_records.h"
#include "platform/files/atomic_file.h"
#include "platform/image/image_codec.h"
#include "platform/json/json_record.h"
#include "session/rest_call.h"

namespace messaging {

using engine::Log;

namespace {
constexpr const char* kUploadPath = "api/v1/user/chat/upload";
constexpr auto kUploadLimit = std::chrono::seconds(30);
}  // namespace

void SavePhoto::Awake() {
  lobby::SetBurmese(InputText, "ဤနေရာမှာလူကြီးမင်း၏မေးခွန်းများကိုရေးထည့်ပေးပါ");
}

void SavePhoto::ShowPrompt(std::string_view message) {
  lobby::SetActive(PromptPanel, true);
  lobby::SetBurmese(PromptText, message);
}

void SavePhoto::AskPermissionGal() {
  StartRoutine(PickAndUpload());
}

engine::Routine SavePhoto::PickAndUpload() {
  if (!gallery) co_return;
  permissionGal = co_await gallery->RequestPermission();
  if (permissionGal != platform::GalleryPermission::Granted) co_return;
  platform::PickAnswer path = co_await gallery->PickImage("image/*", "");
  Log::Info("Image path: " + path.value_or(""));
  if (!path) co_return;
  std::error_code ec;
  // The error_code form does not throw. When the size cannot be read the check is passed over, and
  // a file that cannot be read is then turned away by UploadImage. A file of exactly
  // kMaxChatPictureBytes is still accepted.
  const std::uintmax_t size = std::filesystem::file_size(*path, ec);
  if (!ec && size > kMaxChatPictureBytes) {
    Log::Warning("Selected image is larger than 3MB.");
    ShowPrompt("File size 3 mb ထက်ကျော်လွန်နေပါသည်။");
    co_return;
  }
  FinalPath = *path;
  co_await UploadImage(FinalPath);
}

// The path is taken by value so that the coroutine has its own copy; FinalPath can be overwritten
// by another pick while the upload is running.
engine::Routine SavePhoto::UploadImage(std::string path) {
  if (path.empty()) {
    Log::Error("Invalid image path");
    co_return;
  }
  platform::FileReadResult file = platform::ReadWholeFile(path);
  if (file.status != platform::FileReadResult::Status::Ok || !services.http) {
    Log::Error("Invalid image path");
    co_return;
  }
  session::RestCall call;
  call.method = platform::HttpMethod::Post;
  call.path = kUploadPath;
  call.contentType = false;
  call.timeout = kUploadLimit;
  // The bytes go up as they are on disk, under a fixed name and type; only the local preview is
  // scaled down.
  call.form.push_back(platform::HttpFormPart::File(
      "file", "photo.png", "image/png",
      std::vector<std::uint8_t>(file.contents.begin(), file.contents.end())));
  session::RestReactions reactions;
  reactions.showOverlay = [this] { lobby::SetActive(LoadingScreen, true); };
  reactions.hideOverlay = [this](session::RestOutcome) { lobby::SetActive(LoadingScreen, false); };
  // The server's address is announced before the preview is tried, so a picture that cannot be
  // decoded here has still been passed on to the listeners. An answer that fails to parse reaches
  // neither step.
  reactions.onSuccess = [this, path](const std::string& text) {
    Log::Info("Upload success: " + text);
    const UploadResponse answer = platform::FromJson<UploadResponse>(text);
    OnImageUploadSuccess.Invoke(answer.data);
    ShowLocally(path);
  };
  reactions.onFailure = [this](const platform::HttpResponse&) {
    ShowPrompt("ဓာတ်ပုံတင်သွင်းခြင်းမအောင်မြင်ပါ");
  };
  call.failureLogPrefix = "Upload failed: ";
  co_await session::SendRest(*services.http, std::move(call), std::move(reactions));
}

// Reads the file again instead of keeping the uploaded bytes. A failed read, decode or downscale
// each leaves decoded without an image, so one check before the item is created covers all three
// and no empty entry appears.
void SavePhoto::ShowLocally(const std::string& path) {
  platform::FileReadResult file = platform::ReadWholeFile(path);
  platform::ImageResult decoded;
  if (file.status == platform::FileReadResult::Status::Ok) {
    decoded = platform::DecodeImage(std::string_view(file.contents));
  }
  if (decoded) decoded = platform::Downscale(*decoded.image, kLocalPictureSide);
  if (!decoded) {
    Log::Error("Failed to load texture");
    return;
  }
  engine::GameObject* templ = ImageItem.get();
  engine::GameObject* parent = ScrollViewContent.get();
  if (!templ || !parent) return;
  engine::GameObject* item = engine::Instantiate(*templ, parent);
  item->SetActive(true);
  // Index 0 puts the new picture ahead of the entries already in the list.
  item->SetSiblingIndex(0);
  if (auto* image = item->GetComponent<engine::Image>()) {
    platform::Image& picture = *decoded.image;
    // The pixels are moved into the sprite, so picture must not be used for them afterwards.
    image->sprite =
        engine::Sprite::Create(path, picture.width, picture.height, std::move(picture.rgba));
    image->preserveAspect = true;
  }
}

}  // namespace messaging
