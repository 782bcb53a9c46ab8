/*
 * Labels the feedback form in Burmese, takes an optional picture from the gallery and posts the
 * whole form to the server. Picking only stores a path in selectedImagePath; the file itself is
 * read later, when the form is sent. UploadFeedback checks the three text fields and then starts
 * Upload, which builds the form parts and awaits SendRest. The callbacks given to SendRest drive
 * the loading screen, the prompt and the clearing of the fields.
 */
#include "messaging/sent_suggestion.h"

#include <filesystem>

#include "engine/log.h"
#include "lobby/element_setters.h"
#include "messaging/messaging_records.h"
#include "platform/files/atomic_file.h"
#include "platform/json/json_record.h"
#include "session/rest_call.h"

namespace messaging {

using engine::Log;

namespace {

constexpr const char* kFeedbackPath = "api/v1/user/feedback";
constexpr auto kFeedbackLimit = std::chrono::seconds(30);
constexpr std::string_view kFailed = "တင်သွင်းချင်းမအောင်မြင်ပါ";

// A field that is not wired or already destroyed counts as blank, just like one holding only white
// space such as " \n", so such a form stops at the prompt and is not sent.
bool IsBlank(const engine::Weak<engine::InputField>& field) {
  auto* f = field.get();
  return !f || f->text().find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

std::string TextOf(const engine::Weak<engine::InputField>& field) {
  auto* f = field.get();
  return f ? f->text() : std::string();
}

void Clear(const engine::Weak<engine::InputField>& field) {
  if (auto* f = field.get()) f->SetText("");
}

// The message the failed answer carries for the player, or the fixed failure text.
std::string FailureMessage(const std::string& body) {
  // The fixed text is used in three cases: an empty body, a body that does not parse as an
  // ApiErrorResponse, and a parsed one whose message is empty. The parse error is swallowed, so
  // the player still gets a prompt.
  if (body.empty()) return std::string(kFailed);
  try {
    const ApiErrorResponse error = platform::FromJson<ApiErrorResponse>(body);
    if (!error.message.empty()) return error.message;
  } catch (const std::exception&) {
  }
  return std::string(kFailed);
}

}  // namespace

void SentSuggestion::Awake() {
  lobby::SetBurmese(TopText,
                    "လူကြီးမင်း၏အကြံပြုချက်များသည်ကျွန်ုပ်တိုဂိမ်းဝန်ဆောင်မှုများကိုပိုမိုကောင်းမွန်စေရန်အထောက်အကူ ဖြစ်စေပါသည်။");
  lobby::SetBurmese(MiddleInput, " လူကြီးမင်း၏ အဖိုးတန်အကြံပြုချက်များကို ရေးထည့်ပါ။ (စကားလုံး ၂၀၀ အတွင်းသာ)");
  lobby::SetBurmese(UploadPhoto, "ဓာတ်ပုံတင်ခြင်း");
  lobby::SetBurmese(Name, "နာမည်အမှန်");
  lobby::SetBurmese(MobilePhone, "မိုဘိုင်းဖုန်းနံပါတ်");
  lobby::SetBurmese(RedText,
                    "အဖြေကိုမိုဘိုင်းလ်ဖုန်းနံပါတ်ဖြင့်စစ်ဆေးရန်လိုအပ်ကြောင်းအကြုံပြုလိုပါသည်။ အမှန်တစ်ကယ်မိုဘိုင်းလ်နံပါတ်ကိုဖြည့်ပါ");
}

void SentSuggestion::ShowPrompt(std::string_view message) {
  lobby::SetActive(ErrorPromptPanel, true);
  lobby::SetBurmese(PromptText, message);
}

void SentSuggestion::AskPermissionGal() {
  StartRoutine(Pick());
}

engine::Routine SentSuggestion::Pick() {
  if (!gallery) co_return;
  // The answer is kept in permissionGal, and the picker opens only after a Granted one.
  permissionGal = co_await gallery->RequestPermission();
  if (permissionGal != platform::GalleryPermission::Granted) co_return;
  platform::PickAnswer path = co_await gallery->PickImage("image/*", "");
  Log::Info("Image path: " + path.value_or(""));
  // An answer without a path leaves the earlier choice in place, so opening the gallery again and
  // backing out does not lose the picture.
  if (path) selectedImagePath = *path;
}

void SentSuggestion::UploadFeedback() {
  if (IsBlank(ContentInput) || IsBlank(FullNameInput) || IsBlank(PhoneInput)) {
    ShowPrompt("ကျေးဇူးပြုပီးအချက်အလက်ပြည့်စုံအောင်ထည့်ပါ");
    return;
  }
  StartRoutine(Upload());
}

engine::Routine SentSuggestion::Upload() {
  if (!services.http) co_return;
  session::RestCall call;
  call.method = platform::HttpMethod::Post;
  call.path = kFeedbackPath;
  call.contentType = false;
  call.timeout = kFeedbackLimit;
  call.form.push_back(platform::HttpFormPart::Field("content", TextOf(ContentInput)));
  call.form.push_back(platform::HttpFormPart::Field("fullName", TextOf(FullNameInput)));
  call.form.push_back(platform::HttpFormPart::Field("phone", TextOf(PhoneInput)));
  std::error_code ec;
  // The picture is optional. With the error_code form, is_regular_file answers false instead of
  // throwing, so a file deleted since it was picked is left out and the texts are still sent.
  if (!selectedImagePath.empty() && std::filesystem::is_regular_file(selectedImagePath, ec)) {
    platform::FileReadResult file = platform::ReadWholeFile(selectedImagePath);
    if (file.status == platform::FileReadResult::Status::Ok) {
      // Only the last part of the path goes to the server: "/a/b/cat.png" is sent as "cat.png".
      call.form.push_back(platform::HttpFormPart::File(
          "file", std::filesystem::path(selectedImagePath).filename().string(), "image/png",
          std::vector<std::uint8_t>(file.contents.begin(), file.contents.end())));
    } else {
      Log::Warning("Feedback picture left out: " + file.error);
    }
  }
  call.failureLogPrefix = "Upload failed: ";
  session::RestReactions reactions;
  reactions.showOverlay = [this] { lobby::SetActive(LoadingScreen, true); };
  reactions.hideOverlay = [this](session::RestOutcome) { lobby::SetActive(LoadingScreen, false); };
  reactions.onSuccess = [this](const std::string& text) {
    ShowPrompt("တင်သွင်းချင်းအောင်မြင်ပါသည်။");
    Log::Info("Feedback uploaded successfully");
    Log::Info(text);
    // The fields are emptied on success alone; after a failure the player's texts stay and can be
    // sent again without retyping.
    Clear(ContentInput);
    Clear(FullNameInput);
    Clear(PhoneInput);
  };
  reactions.onFailure = [this](const platform::HttpResponse& response) {
    const std::string body = response.Text();
    ShowPrompt(FailureMessage(body));
    Log::Error(body);
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(reactions));
}

}  // namespace messaging
