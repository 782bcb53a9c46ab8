/*
 * Drives a deposit from opening the screen to sending the request. Enabling the panel clears the
 * last attempt, fetches the payment accounts and starts a separate picture download for each, and
 * a button gets its tap handler only once its picture is in. The chosen method lives in the static
 * GlobalValueManager::paymenttype, written by the first picture to arrive or by a tap and read
 * when the request is built. The amount travels in amounts, which ConfirmNext takes from the typed
 * text, so it has to run before DepositMoney.
 */
#include "wallet/depo_panel.h"

#include <chrono>
#include <stdexcept>

#include "engine/application.h"
#include "engine/log.h"
#include "lobby/element_setters.h"
#include "lobby/lobby_login.h"
#include "lobby/user_menu.h"
#include "platform/http/texture_download.h"
#include "session/global_value_manager.h"
#include "session/rest_call.h"
#include "wallet/wallet_prompt.h"
#include "wallet/wallet_records.h"
#include "wallet/wallet_rules.h"
#include "wallet/wallet_texts.h"

namespace wallet {
namespace {

// Applies to each download on its own, so one slow picture delays only its own button.
constexpr auto kPictureTimeLimit = std::chrono::seconds(10);

void ClearField(const engine::Weak<engine::InputField>& field) {
  if (auto* f = field.get()) f->SetText("");
}

std::string FieldText(const engine::Weak<engine::InputField>& field) {
  auto* f = field.get();
  return f ? f->text() : std::string();
}

}  // namespace

// The menu wired to the panel wins; the global instance stands in when that reference is unset or
// its object is gone. Callers still test the result for null.
lobby::UserMenu* DepoPanel::Menu() const {
  if (auto* menu = Um.get()) return menu;
  return lobby::UserMenu::Instance();
}

// The order matters: ResetScreen hides the loading cover, so it has to run before the cover is
// shown, and firstImageSet must be false before any picture arrives, or a second opening would
// preselect nothing. The user data refresh is started on the login object, not on this panel, and
// only while that object is active.
void DepoPanel::OnEnable() {
  ResetScreen();
  ClearButtons();
  firstImageSet = false;
  lobby::SetActive(LoadingPanel, true);
  StartRoutine(LoadPaymentMethods());
  if (lobby::Login* login = lobby::Login::Instance(); login && login->isActiveAndEnabled()) {
    login->StartRoutine(login->UserData());
  }
}

void DepoPanel::OnDisable() {
  ClearButtons();
  // The loading cover is the lobby's; a load cut short by closing must not leave it up.
  lobby::SetActive(LoadingPanel, false);
}

// Puts paymenttype and amounts back to 0 along with the visible fields, so neither a method nor an
// amount from an earlier opening carries over into a new request.
void DepoPanel::ResetScreen() {
  ClearField(DepositAmountInput);
  ClearField(LastDigits);
  ClearField(DepositerName);
  SetPlain(DepositAmount, "0");
  SetPlain(BankName, "");
  SetPlain(BankNumber, "");
  SetPlain(SelectedPaymentName, "");
  if (auto* image = ImageToShown.get()) image->sprite = nullptr;
  amounts = 0;
  lobby::SetActive(ErrorPrompt, false);
  lobby::SetActive(LoadingPanel, false);
  session::GlobalValueManager::paymenttype = 0;
}

void DepoPanel::ClearButtons() {
  auto* content = PaymentTypesContent.get();
  if (!content) return;
  // Counts down so that the remaining indexes stay valid even if a child leaves the list as soon
  // as it is destroyed: with three children it visits 2, 1, 0.
  for (int i = content->childCount() - 1; i >= 0; --i) engine::Destroy(content->GetChild(i));
}

engine::Routine DepoPanel::LoadPaymentMethods() {
  if (!services.http) {
    engine::Log::Error("DepoPanel has no HTTP client");
    co_return;
  }
  session::RestCall call;
  call.method = platform::HttpMethod::Get;
  call.path = "api/v1/user/main-balance-transactions/payment-method-details";
  call.contentType = false;

  session::RestReactions on;
  on.onSuccess = [this](const std::string& text) {
    // Missing data, or a missing template or container, is thrown so that it ends in the same
    // catch as a parsing error: cover down, message shown, pop-up closed.
    try {
      DepositRes res = platform::FromJson<DepositRes>(text);
      if (!res.data) throw std::runtime_error("the answer has no data");
      auto* content = PaymentTypesContent.get();
      auto* templ = PaymentTypes.get();
      if (!content || !templ) throw std::runtime_error("the deposit screen has no method buttons");
      int index = 0;
      for (const DepositData& method : *res.data) {
        engine::GameObject* button = engine::Instantiate(*templ, content, false);
        button->name = "PaymentTypes_" + std::to_string(index++);
        // Activated explicitly, so the template itself can stay inactive in the scene.
        button->SetActive(true);
        // ClearButtons may destroy the button while its picture is still loading, so the callback
        // holds it weakly. It also copies method, because res is gone by the time a picture
        // arrives.
        engine::Weak<engine::GameObject> weakButton(button);
        engine::Weak<engine::Image> image(button->GetComponentInChildren<engine::Image>(true));
        StartRoutine(
            LoadPicture(method.imgUrl, image, [this, weakButton, method](engine::SpritePtr sprite) {
              // Arrival order decides, not list order: if the third account's picture comes in
              // before the first one's, the third is preselected and its id stays in paymenttype
              // until a tap changes it.
              if (!firstImageSet) {
                firstImageSet = true;
                if (auto* shown = ImageToShown.get()) shown->sprite = sprite;
                SetPlain(SelectedPaymentName, method.paymentName);
                SetPlain(BankName, method.paymentAdminName);
                SetPlain(BankNumber, method.paymentNumber);
                session::GlobalValueManager::paymenttype = method.id;
              }
              auto* b = weakButton.get();
              if (!b) return;
              auto* data = b->AddComponent<PaymentTypesData>();
              // The one id of the account is passed twice, so id and agid are equal on these
              // buttons.
              data->Initialize(b->GetComponentInChildren<engine::Button>(true), method.id,
                               method.id, sprite, ImageToShown, SelectedPaymentName,
                               method.paymentName, BankName, BankNumber, method.paymentAdminName,
                               method.paymentNumber);
            }));
      }
      // The cover goes down once the buttons exist, without waiting for their pictures.
      lobby::SetActive(LoadingPanel, false);
    } catch (const std::exception& e) {
      lobby::SetActive(LoadingPanel, false);
      ShowPlain(ErrorPrompt, ErrorText, e.what());
      engine::Log::Error(std::string("Failed to parse response: ") + e.what());
      if (auto* menu = Menu()) menu->CloseDepositPopup();
    }
  };
  // The status code is appended to the client's error text: "Not Found" with status 404 reads "Not
  // Found (404)".
  on.onFailure = [this](const platform::HttpResponse& response) {
    lobby::SetActive(LoadingPanel, false);
    ShowPlain(ErrorPrompt, ErrorText,
              response.error + " (" + std::to_string(response.statusCode) + ")");
    if (auto* menu = Menu()) menu->CloseDepositPopup();
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(on));
}

// The parameters are taken by value because the routine outlives the loop that starts it, and
// references would dangle after the first suspension. An empty address, a missing client or a
// failed download ends it without calling completion, so that button never gets its
// PaymentTypesData. The target image is looked up only after the wait, as it may have been
// destroyed meanwhile.
engine::Routine DepoPanel::LoadPicture(std::string url, Ref<engine::Image> target,
                                       std::function<void(engine::SpritePtr)> completion) {
  if (url.empty() || !services.http) co_return;
  platform::TextureResponse picture =
      co_await platform::DownloadTexture(*services.http, url, kPictureTimeLimit);
  if (!picture.ok()) co_return;
  engine::SpritePtr sprite = engine::Sprite::Create(
      url, picture.image->width, picture.image->height, std::move(picture.image->rgba));
  if (auto* image = target.get()) image->sprite = sprite;
  completion(sprite);
}

// Writes the input field as well as amounts, because ConfirmNext reads the field again and
// overwrites amounts with what it finds there.
void DepoPanel::SetDepositAmount(int amount) {
  amounts = amount;
  if (auto* field = DepositAmountInput.get()) field->SetText(std::to_string(amount));
}

// amounts follows the text even when the deposit is refused, and becomes 0 when the text does not
// parse as a 32-bit integer. Acceptance is judged on the text itself: "5000" sets amounts to 5000,
// shows "5000" on the second step and opens it, while "1500" is below the minimum and brings up
// the message.
void DepoPanel::ConfirmNext() {
  const std::string typed = FieldText(DepositAmountInput);
  std::optional<std::int32_t> parsed = ParseInt32(typed);
  amounts = parsed.value_or(0);
  if (AcceptedDeposit(typed)) {
    SetPlain(DepositAmount, typed);
    if (auto* menu = Menu()) menu->DepositSettinngShowPopup2();
  } else {
    ShowBurmese(ErrorPrompt, ErrorText, texts::kDepositMinimum);
  }
}

// Copies what the label shows at that moment, so it follows the selected method; without a label
// the clipboard gets an empty string.
void DepoPanel::CopyName() {
  auto* label = BankName.get();
  engine::Application::SetClipboard(label ? label->text : std::string());
  lobby::SetBurmese(ErrorText, texts::kNameCopied);
}

void DepoPanel::CopyNumber() {
  auto* label = BankNumber.get();
  engine::Application::SetClipboard(label ? label->text : std::string());
  lobby::SetBurmese(ErrorText, texts::kNumberCopied);
}

void DepoPanel::DepositMoney() {
  StartRoutine(SendDeposit());
}

engine::Routine DepoPanel::SendDeposit() {
  if (!services.http) {
    engine::Log::Error("DepoPanel has no HTTP client");
    co_return;
  }
  // Filled by position: "None" goes to accountNumber, the payer's name to accountName and the
  // receipt digits to transactionCode. The last three are all strings, so a swap would compile
  // unnoticed.
  DepositReq request{amounts, session::GlobalValueManager::paymenttype, "None",
                     FieldText(DepositerName), FieldText(LastDigits)};
  session::RestCall call;
  call.method = platform::HttpMethod::Post;
  call.path = "api/v1/user/main-balance-transactions/deposit";
  call.body = platform::ToJson(request);
  call.sendLogPrefix = "Sending POST request to: ";

  session::RestReactions on;
  on.showOverlay = [this] { lobby::SetActive(LoadingPanel, true); };
  // The message panel opens for either outcome and only the text differs. Success also closes the
  // second pop-up and starts the login's polling, since nothing here reads a new balance from the
  // answer.
  on.hideOverlay = [this](session::RestOutcome outcome) {
    lobby::SetActive(LoadingPanel, false);
    lobby::SetActive(ErrorPrompt, true);
    if (outcome == session::RestOutcome::Success) {
      if (auto* menu = Menu()) menu->CloseDepositPopup2();
      lobby::SetBurmese(ErrorText, texts::kDepositSent);
      if (lobby::Login* login = lobby::Login::Instance()) login->StartPolling();
    } else {
      lobby::SetBurmese(ErrorText, texts::kDepositFailed);
    }
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(on));
}

// The parameters run in the order name, holder, number, with the labels in between; holder ends up
// in bankName. The tap listener is added last, when all the fields it reads are set, and is
// skipped for a null button.
void PaymentTypesData::Initialize(engine::Button* b, std::int32_t methodId, std::int32_t agentId,
                                  engine::SpritePtr picture, Ref<engine::Image> image,
                                  Ref<engine::Text> nameLabel, std::string name,
                                  Ref<engine::Text> holderLabel, Ref<engine::Text> numberLabel,
                                  std::string holder, std::string number) {
  button = b;
  id = methodId;
  agid = agentId;
  sprite = std::move(picture);
  targetImage = std::move(image);
  targetName = std::move(nameLabel);
  paymentName = std::move(name);
  bankNameText = std::move(holderLabel);
  bankNumberText = std::move(numberLabel);
  bankName = std::move(holder);
  bankNumber = std::move(number);
  if (b) b->onClick.AddListener(this, [this] { OnButtonClick(); });
}

// Overwrites the same labels, picture and paymenttype that the preselection filled, so the last
// tap decides which method SendDeposit names. Without a sprite the previous picture stays.
void PaymentTypesData::OnButtonClick() {
  session::GlobalValueManager::paymenttype = id;
  if (sprite) {
    if (auto* image = targetImage.get()) image->sprite = sprite;
  }
  SetPlain(targetName, paymentName);
  SetPlain(bankNameText, bankName);
  SetPlain(bankNumberText, bankNumber);
}

}  // namespace wallet
