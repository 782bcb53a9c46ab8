/*
 * Checks the feedback form's upload and the two contact links against scripted answers. The form
 * tests fill the inputs, call the upload directly, step a few frames so the request can finish,
 * then read the recorded request, the prompt and the inputs. The contact test writes a link to the
 * settings store and looks at the last address the app was asked to open. Expected prompts go
 * through burmese::Display, since the form shows converted text and not the characters as stored.
 */
#include <fstream>

#include "burmese/display.h"
#include "engine/application.h"
#include "messaging/sent_suggestion.h"
#include "messaging/user_contact.h"
#include "session/settings_keys.h"
#include "tests/messaging/messaging_fixture.h"

namespace messaging::testing {
namespace {

using platform::HttpMethod;

class FeedbackTest : public MessagingTest {
 protected:
  // Connect comes first because it builds the scene that Find searches. The panel can be looked up
  // before it is switched on, as Find also returns inactive objects.
  SentSuggestion& Form() {
    Connect();
    Find("//FeedbackPanel")->SetActive(true);
    return *Find("//FeedbackPanel")->GetComponent<SentSuggestion>();
  }
  void Fill(SentSuggestion& form) {
    form.ContentInput->SetText("more games");
    form.FullNameInput->SetText("Ko Ko");
    form.PhoneInput->SetText("0912345");
  }
  std::string PromptShown(SentSuggestion& form) { return form.PromptText->text; }
};

TEST_F(FeedbackTest, MissingFieldIsRefusedBeforeSending) {
  SentSuggestion& form = Form();
  Fill(form);
  // Blank text counts as missing: two spaces stop the upload although the other two fields are
  // filled.
  form.PhoneInput->SetText("  ");
  form.UploadFeedback();
  t.Frames(2);
  EXPECT_EQ(RequestsTo(kFeedback), 0);
  EXPECT_TRUE(form.ErrorPromptPanel->activeSelf());
  EXPECT_EQ(PromptShown(form), burmese::Display("ကျေးဇူးပြုပီးအချက်အလက်ပြည့်စုံအောင်ထည့်ပါ"));
}

TEST_F(FeedbackTest, FormFieldsGoInOrderAndADeletedPictureIsLeftOut) {
  http.Script(HttpMethod::Post, kFeedback, {200, R"({"message":"ok"})"});
  SentSuggestion& form = Form();
  const std::string picture = t.dataFolder() + "/feedback.png";
  std::ofstream(picture, std::ios::binary) << PngBytes();
  form.selectedImagePath = picture;
  Fill(form);
  form.UploadFeedback();
  t.Frames(3);
  ASSERT_EQ(RequestsTo(kFeedback), 1);
  const auto& parts = http.requests().back().form;
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0].name, "content");
  EXPECT_EQ(std::string(parts[0].data.begin(), parts[0].data.end()), "more games");
  EXPECT_EQ(parts[1].name, "fullName");
  EXPECT_EQ(parts[2].name, "phone");
  EXPECT_EQ(parts[3].name, "file");
  EXPECT_EQ(parts[3].fileName, "feedback.png");
  EXPECT_EQ(parts[3].contentType, "image/png");
  EXPECT_EQ(PromptShown(form), burmese::Display("တင်သွင်းချင်းအောင်မြင်ပါသည်။"));
  EXPECT_EQ(form.ContentInput->text(), "");

  std::filesystem::remove(picture);
  // The successful upload emptied the inputs, so they are filled again, while the picture path is
  // not set a second time. With the file gone, the request has three parts instead of four.
  Fill(form);
  form.UploadFeedback();
  t.Frames(3);
  EXPECT_EQ(http.requests().back().form.size(), 3u);
}

TEST_F(FeedbackTest, FailureShowsTheServersBurmeseMessageConverted) {
  const std::string message = "\u1016\u102F\u1014\u103A\u1038\u1014\u1036\u1015\u102B\u1010\u103A";
  http.Script(HttpMethod::Post, kFeedback,
              {400, R"({"timestamp":"t","errorCode":"BAD","message":")" + message + R"("})"});
  SentSuggestion& form = Form();
  Fill(form);
  form.UploadFeedback();
  t.Frames(3);
  EXPECT_EQ(PromptShown(form), burmese::Display(message));
  EXPECT_TRUE(t.log.Contains("Upload failed: "));
  EXPECT_EQ(form.ContentInput->text(), "more games");

  // An empty body, one that is not JSON and an empty message all end in the same fixed prompt. A
  // failed upload leaves the inputs filled, so the loop needs no new Fill.
  for (const std::string body :
       {std::string(), std::string("<html>"), std::string(R"({"message":""})")}) {
    http.Script(HttpMethod::Post, kFeedback, {500, body});
    form.UploadFeedback();
    t.Frames(3);
    EXPECT_EQ(PromptShown(form), burmese::Display("တင်သွင်းချင်းမအောင်မြင်ပါ")) << body;
  }
}

TEST_F(MessagingTest, ContactLinksOpenTelegramsResolveLinkAndViber) {
  Connect();
  auto* contact = Find("//ServiceSettingObject")->GetComponent<UserContact>();
  ASSERT_TRUE(contact);
  struct Case {
    std::string stored, opened;
  } cases[] = {
      {"https://t.me/casino_help", "tg://resolve?domain=casino_help"},
      {"casino_help", "tg://resolve?domain=casino_help"},
  };
  for (const Case& c : cases) {
    settings.SetString(session::keys::Telegram, c.stored);
    contact->OpenTelegram();
    EXPECT_EQ(t.app().openedUrls.back(), c.opened);
  }
  settings.SetString(session::keys::Telegram, "");
  // The count is compared because back() would still hold the address opened by the loop.
  const std::size_t opened = t.app().openedUrls.size();
  contact->OpenTelegram();
  EXPECT_EQ(t.app().openedUrls.size(), opened);
  settings.SetString(session::keys::Viber, "viber://chat?number=1");
  contact->OpenViber();
  EXPECT_EQ(t.app().openedUrls.back(), "viber://chat?number=1");
}

}  // namespace
}  // namespace messaging::testing
