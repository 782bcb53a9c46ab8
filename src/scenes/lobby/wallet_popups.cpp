/*
 * Builds the contents of the wallet pop-ups: deposit, withdrawal with its payout account form,
 * transaction history with a detail pop-up, and the bank box. Each section takes its windows from
 * the user menu and builds nothing if one it requires is missing. Otherwise it puts its controller
 * on the backdrop, makes the widgets and stores them in the controller's fields; buttons then call
 * the controller through weak handles. The sections share the login object's loading cover,
 * prompts and balance labels. Withdrawal has to come before the bank box, because it creates the
 * balance label that the bank box reads from login.
 */
#include "scenes/lobby/wallet_popups.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "lobby/lobby_login.h"
#include "lobby/user_menu.h"
#include "platform/settings/settings_store.h"
#include "scenes/common/scene_parts.h"
#include "session/settings_keys.h"
#include "wallet/bank_card_panel.h"
#include "wallet/bank_panel_controller.h"
#include "wallet/depo_panel.h"
#include "wallet/wallet_label_sets.h"
#include "wallet/withdrawl_burmese.h"
#include "wallet/withdrawl_history.h"

namespace scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Dark text for the white input and drop-down boxes, where the white used elsewhere could not be
// read.
constexpr Color kInk{0.1f, 0.1f, 0.14f, 1};

// Binds a button to an operation of a component that may be gone by the time it is pressed.
template <class T, class F>
std::function<void()> Bound(T* target, F operation) {
  // The weak handle is tested at each press. Taking a callable instead of a member pointer lets a
  // button carry an argument, as the preset amounts do.
  engine::Weak<T> weak(target);
  return [weak, operation] {
    if (T* t = weak.get()) operation(*t);
  };
}

// With no caption the button gets no "Text" child. Callers use that when a controller or label set
// must own the text, and add a label with its own name.
GameObject* Button(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                   std::string_view sprite, std::function<void()> onClick,
                   const std::string& caption = {}, int fontSize = 28) {
  GameObject* button = PlainButton(name, parent, position, size, sprite, std::move(onClick));
  if (!caption.empty()) Label("Text", button, {0, 0}, size, fontSize, Color::White(), caption);
  return button;
}

// The text starts empty: either a component fills it through the returned pointer or the caller
// sets it at once.
engine::Text* Caption(const std::string& name, GameObject* parent, Vector2 position,
                      Vector2 size = {260, 44}, int fontSize = 26) {
  auto* text = Label(name, parent, position, size, fontSize, kGold);
  text->alignment = engine::TextAnchor::MiddleLeft;
  return text;
}

// A read-only value on a dark box. The box takes the name plus "Box" and the label the plain name,
// so a search for the name gives the text.
engine::Text* Value(const std::string& name, GameObject* parent, Vector2 position,
                    Vector2 size = {360, 44}, std::string text = {}) {
  GameObject* box = Ui(name + "Box", parent, position, size);
  AddImage(box, Art("panel_dark"));
  // The label is 20 narrower than its box, which leaves 10 free on each side: a 400-wide box holds
  // a 380-wide text.
  auto* label =
      Label(name, box, {0, 0}, {size.x - 20, size.y}, 28, Color::White(), std::move(text));
  label->alignment = engine::TextAnchor::MiddleLeft;
  // Keeps a long number or name on one line instead of letting it break out of the low box.
  label->wrap = false;
  return label;
}

// Builds an input field from its parts: the white box, the typed text and the hint. The content
// type is the caller's, while the limit of 40 characters is the same for all of them.
engine::InputField* Input(const std::string& name, GameObject* parent, Vector2 position,
                          Vector2 size, engine::ContentType type, const std::string& hint = {}) {
  GameObject* object = Ui(name, parent, position, size);
  AddImage(object, nullptr, Color::White());
  auto* field = object->AddComponent<engine::InputField>();
  field->contentType = type;
  field->characterLimit = 40;
  auto* typed = Label("Text", object, {0, 0}, {size.x - 24, size.y}, 28, kInk);
  typed->alignment = engine::TextAnchor::MiddleLeft;
  typed->wrap = false;
  auto* placeholder =
      Label("Placeholder", object, {0, 0}, {size.x - 24, size.y}, 24, {0.5f, 0.5f, 0.5f, 1}, hint);
  placeholder->alignment = engine::TextAnchor::MiddleLeft;
  // The field is given both labels explicitly; until then they are just two texts lying over each
  // other.
  field->textComponent = typed;
  field->placeholder = placeholder;
  return field;
}

engine::Slider* MakeSlider(const std::string& name, GameObject* parent, Vector2 position,
                           float width) {
  GameObject* object = Ui(name, parent, position, {width, 44});
  return object->AddComponent<engine::Slider>();
}

// The options are left to the caller or the controller; only the box and the caption for the
// current choice are made here.
engine::Dropdown* MakeDropdown(const std::string& name, GameObject* parent, Vector2 position,
                               Vector2 size) {
  GameObject* object = Ui(name, parent, position, size);
  AddImage(object, nullptr, Color::White());
  auto* dropdown = object->AddComponent<engine::Dropdown>();
  // Shifted left and narrowed to keep the right end free. In a 400-wide box the caption is 330
  // wide around -20, so it runs from -185 to 145 and leaves 55 on the right.
  auto* caption = Label("Label", object, {-20, 0}, {size.x - 70, size.y}, 26, kInk);
  caption->alignment = engine::TextAnchor::MiddleLeft;
  dropdown->captionText = caption;
  return dropdown;
}

// ---- deposit ----

void BuildDeposit(lobby::Login& login, lobby::UserMenu& menu, const session::Services& services) {
  // The first two are the windows of the two steps; the backdrop carries the controller for both.
  GameObject* window = menu.DepositSettingObject1.get();
  GameObject* second = menu.DepositSettingObject2.get();
  GameObject* backdrop = menu.DepsoitSettingPanel1.get();
  // Tested before anything is added, so a missing window cannot leave a controller with half its
  // fields set.
  if (!window || !second || !backdrop) return;
  auto* depo = backdrop->AddComponent<wallet::DepoPanel>();
  depo->services = services;
  depo->Um = &menu;
  depo->LoadingPanel = login.LoadingScreen;
  depo->ErrorPrompt = login.ErrorPrompt;
  depo->ErrorText = login.ErrorText;
  // This label set sits on the first window but also receives the second step's captions further
  // down.
  auto* labels = window->AddComponent<wallet::DepoDrawTextToBurmese>();

  // Left: the method buttons and the chosen method's picture.
  GameObject* content = Ui("PaymentTypesContent", window, {-270, 170}, {480, 130});
  // Spaces and centres whatever buttons are put into the content object, so they need no positions
  // of their own.
  auto* row = content->AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = 16;
  row->childAlignment = engine::TextAnchor::MiddleCenter;
  depo->PaymentTypesContent = content;
  // The pattern for a method button. It is a child of the window and not of the content row, so
  // the row's layout does not count it.
  GameObject* templ = Ui("PaymentTypes", window, {-270, 170}, {110, 110});
  AddImage(templ, Art("panel_light"));
  templ->AddComponent<engine::Button>();
  // Switched off so that the pattern itself is not seen or pressed; a copy made from it has to be
  // switched on.
  templ->SetActive(false);
  depo->PaymentTypes = templ;
  GameObject* picture = Ui("ImageToShown", window, {-270, -60}, {260, 260});
  // Starts without a sprite. Keeping the aspect stops a picture that is not square from being
  // stretched to the 260 by 260 frame.
  depo->ImageToShown = AddImage(picture, nullptr);
  depo->ImageToShown->preserveAspect = true;
  depo->SelectedPaymentName =
      Label("SelectedPaymentName", window, {-270, -215}, {420, 44}, 30, Color::White());

  // Right: holder name and number with their copy buttons, the amount and the presets.
  labels->BankAcc = Caption("BankAcc", window, {170, 220});
  depo->BankName = Value("BankName", window, {150, 175}, {400, 50});
  GameObject* copy1 = Button("CopyName", window, {430, 175}, {130, 56}, "button_blue",
                             Bound(depo, [](wallet::DepoPanel& d) { d.CopyName(); }));
  // Added by hand instead of through Button's caption, so that the label set can hold the text and
  // rewrite it.
  labels->Copy1 = Label("Copy1", copy1, {0, 0}, {130, 56}, 24, Color::White());
  labels->BankPhone = Caption("BankPhone", window, {170, 120});
  depo->BankNumber = Value("BankNumber", window, {150, 75}, {400, 50});
  GameObject* copy2 = Button("CopyNumber", window, {430, 75}, {130, 56}, "button_blue",
                             Bound(depo, [](wallet::DepoPanel& d) { d.CopyNumber(); }));
  labels->Copy2 = Label("Copy2", copy2, {0, 0}, {130, 56}, 24, Color::White());
  labels->DepoBalance = Caption("DepoBalance", window, {170, 15});
  // A plain field: a pasted "2,000" reaches the amount rule, which refuses it.
  depo->DepositAmountInput = Input("DepositAmountInput", window, {200, -35}, {500, 60},
                                   engine::ContentType::Standard, "2000+");
  // Each preset names its button and supplies its caption: 5000 gives "SetDepositAmount_5000"
  // showing "5000". The three stand at x = 50, 200 and 350.
  const int presets[] = {5000, 10000, 50000};
  for (int i = 0; i < 3; ++i) {
    // Copied into a constant that the handler captures by value, as the array is gone once this
    // function returns.
    const int amount = presets[i];
    Button("SetDepositAmount_" + std::to_string(amount), window, {50.0f + 150.0f * i, -115},
           {140, 60}, "button_gold",
           Bound(depo, [amount](wallet::DepoPanel& d) { d.SetDepositAmount(amount); }),
           std::to_string(amount), 26);
  }
  Button("ConfirmNext", window, {200, -220}, {300, 80}, "button_green",
         Bound(depo, [](wallet::DepoPanel& d) { d.ConfirmNext(); }), "Next");

  // Second step: the confirmed amount, the payer's name and the receipt digits.
  Caption("DepositAmountCaption", second, {-300, 200}, {260, 44})->text = "Amount";
  // Shows "0" until the controller writes the confirmed amount.
  depo->DepositAmount = Value("DepositAmount", second, {100, 200}, {500, 56}, "0");
  labels->UserName = Caption("UserName", second, {0, 120}, {860, 44});
  depo->DepositerName =
      Input("DepositerName", second, {0, 65}, {860, 60}, engine::ContentType::Standard);
  labels->SixDigits = Caption("SixDigits", second, {0, 0}, {860, 44});
  depo->LastDigits =
      Input("LastDigits", second, {0, -55}, {860, 60}, engine::ContentType::IntegerNumber);
  labels->LongText = Label("LongText", second, {0, -165}, {960, 130}, 20, kLight);
  Button("DepositMoney", second, {0, -280}, {300, 80}, "button_green",
         Bound(depo, [](wallet::DepoPanel& d) { d.DepositMoney(); }), "Deposit");
}

// ---- withdrawal and the payout account ----

void BuildWithdrawal(lobby::Login& login, lobby::UserMenu& menu,
                     const session::Services& services) {
  GameObject* window = menu.WithdrawlSettingObject1.get();
  GameObject* second = menu.WithdrawlSettingObject2.get();
  GameObject* backdrop = menu.WithdrawlSettingPanel1.get();
  GameObject* secondBackdrop = menu.WithdrawlSettingPanel2.get();
  // All four objects are required: the first backdrop carries the withdrawal controller, the
  // second the payout account's.
  if (!window || !second || !backdrop || !secondBackdrop) return;
  auto* w = backdrop->AddComponent<wallet::WithdrawlBurmese>();
  w->services = services;
  w->Um = &menu;
  w->LoadingPanel = login.LoadingScreen;
  w->ErrorPrompt = login.ErrorPrompt;
  w->ErrorText = login.ErrorText;

  w->AmountText = Caption("AmountText", window, {-420, 220}, {200, 44});
  // The lobby's main-balance label lives here: the user-record refresh writes it and the
  // withdrawal maximum is read from it.
  w->CurrentBalance = Value("CurrentBalance", window, {-100, 220}, {400, 50});
  // BuildBankBox passes login.CurrentBalance on to its own controller, so this assignment has to
  // happen before that function runs.
  login.CurrentBalance = w->CurrentBalance;
  w->BankText = Caption("BankText", window, {-420, 150}, {200, 44});
  // Left without options here, unlike the payment drop-down of the account form, which is filled
  // from kMethods.
  w->bankDropdown = MakeDropdown("bankDropdown", window, {-100, 150}, {400, 56});
  w->WithdrawlAmountText = Caption("WithdrawlAmountText", window, {-420, 80}, {260, 44});
  w->Amount = Input("Amount", window, {-100, 80}, {400, 56}, engine::ContentType::IntegerNumber);
  Button("SetMaxWithdraw", window, {200, 80}, {140, 56}, "button_gold",
         Bound(w, [](wallet::WithdrawlBurmese& s) { s.SetMaxWithdraw(); }), "Max", 26);
  // A second way to set the amount beside the input box; the controller holds both and has to keep
  // them in step.
  w->withdrawSlider = MakeSlider("withdrawSlider", window, {-40, 10}, 760);
  w->Name = Caption("Name", window, {-420, -60}, {200, 44});
  w->Phone = Caption("Phone", window, {-420, -120}, {200, 44});
  w->BankPhone = Value("BankPhone", window, {-100, -120}, {400, 50});
  w->bank = Caption("bank", window, {220, -60}, {200, 44});
  // This button calls the user menu, not the withdrawal controller. Its caption is left out
  // because the controller owns it as Confirmbank.
  GameObject* bind =
      Button("WithdrawlSettinngShowPopup2", window, {300, -120}, {200, 60}, "button_blue",
             Bound(&menu, [](lobby::UserMenu& m) { m.WithdrawlSettinngShowPopup2(); }));
  w->Confirmbank = Label("Confirmbank", bind, {0, 0}, {200, 60}, 26, Color::White());
  GameObject* confirm = Button("WithdrawMoney", window, {0, -240}, {320, 80}, "button_green",
                               Bound(w, [](wallet::WithdrawlBurmese& s) { s.WithdrawMoney(); }));
  w->Confrim = Label("Confrim", confirm, {0, 0}, {320, 80}, 30, Color::White());

  // The payout account form.
  auto* card = secondBackdrop->AddComponent<wallet::BankCardPanel>();
  card->services = services;
  card->uM = &menu;
  card->ErrorPrompt = login.ErrorPrompt;
  card->ErrorText = login.ErrorText;
  // Without a settings store the name is empty. It is read once, while the window is being built.
  const std::string holder =
      services.settings ? services.settings->GetString(session::keys::BankName, "") : "";
  // The box stands in the first window but belongs to the account form's controller, so the form
  // has a handle to the name shown there.
  card->BankAccount = Value("BankAccount", window, {-100, -60}, {400, 50}, holder);
  // Four icons, 200 apart, at x = -300, -100, 100 and 300; BankIcons_0 is the one marked as first
  // selected.
  for (int i = 0; i < 4; ++i) {
    GameObject* icon =
        Ui("BankIcons_" + std::to_string(i), second, {-300.0f + 200.0f * i, 200}, {170, 70});
    auto* bankIcon = icon->AddComponent<wallet::BankIcons>();
    bankIcon->whiteSprite = Art("button_grey");
    bankIcon->blackSprite = Art("button_blue");
    // Every icon starts with whiteSprite, even the first; blackSprite is only handed to the
    // component here.
    bankIcon->image = AddImage(icon, bankIcon->whiteSprite);
    bankIcon->firstSelected = i == 0;
  }
  // One list names both the icons and the drop-down options, so icon i and option i mean the same
  // method. Its length must match the four icons, since the loop below indexes it without a check.
  static const std::vector<std::string> kMethods = {"KBZ Pay", "Wave Money", "AYA Pay", "CB Pay"};
  for (int i = 0; i < 4; ++i)
    Label("Name", second->Find("BankIcons_" + std::to_string(i)), {0, 0}, {170, 70}, 24,
          Color::White(), kMethods[static_cast<std::size_t>(i)]);
  card->paymentDropdown = MakeDropdown("paymentDropdown", second, {0, 110}, {600, 56});
  card->paymentDropdown->AddOptions(kMethods);
  Caption("HolderCaption", second, {-420, 40}, {260, 44})->text = "Account name";
  card->BankNameinputField =
      Input("BankNameinputField", second, {100, 40}, {600, 56}, engine::ContentType::Standard);
  Caption("PhoneCaption", second, {-420, -30}, {260, 44})->text = "Phone number";
  card->PhoneNumberinputField = Input("PhoneNumberinputField", second, {100, -30}, {600, 56},
                                      engine::ContentType::IntegerNumber);
  // A line of the form's own, separate from the shared prompt text that the controller holds as
  // ErrorText.
  card->errorText = Label("errorText", second, {0, -130}, {900, 100}, 22, kLight);
  Button("ConfirmBank", second, {0, -250}, {300, 80}, "button_green",
         Bound(card, [](wallet::BankCardPanel& c) { c.ConfirmBank(); }), "Save");
}

// ---- history and its detail pop-up ----

GameObject* HistoryCell(GameObject* row, const std::string& name, float x, float width,
                        Color color = Color::White()) {
  // The text is a child named after the cell, so "Code" holds "CodeText". It is 8 narrower than
  // the cell to keep neighbouring columns apart.
  GameObject* cell = Ui(name, row, {x, 0}, {width, 60});
  Label(name + "Text", cell, {0, 0}, {width - 8, 60}, 24, color);
  return cell;
}

// Unlike the other sections it needs the canvas, because the detail pop-up is placed there and not
// inside the history window.
void BuildHistory(lobby::Login& login, lobby::UserMenu& menu, const session::Services& services,
                  GameObject* canvas) {
  GameObject* window = menu.TransactionSettingObject.get();
  GameObject* backdrop = menu.TransactionSettingPanel.get();
  if (!window || !backdrop) return;
  auto* history = backdrop->AddComponent<wallet::WithdrawlHistory>();
  history->services = services;
  history->LoadingPanel = login.LoadingScreen;

  // Column centres and widths, shared by the headings and the row pattern so that they line up.
  // Each column begins where the last ends: "Card" covers -480 to -320 and "Code" -320 to -140. A
  // change to one width means moving its neighbours.
  const float xs[] = {-400, -230, -60, 110, 280, 430};
  const float widths[] = {160, 180, 160, 180, 160, 140};
  // The last heading is empty because that column holds the details button.
  const char* heads[] = {"Card", "Code", "Amount", "Date", "Status", ""};
  for (int i = 0; i < 6; ++i)
    Label("Head" + std::to_string(i), window, {xs[i], 220}, {widths[i], 44}, 24, kGold, heads[i]);

  GameObject* viewport = Ui("HistoryViewport", window, {0, -60}, {1000, 500});
  AddImage(viewport, Art("panel_dark"));
  // Cuts off rows that scroll past the edges, which would otherwise be drawn over the headings.
  viewport->AddComponent<engine::Mask>();
  GameObject* content = Ui("TransactionContent", viewport, {0, 0}, {1000, 500});
  // Anchors and pivot are all on the top edge, so when the list gets taller it grows downward and
  // its first row stays in place. A width of 0 in sizeDelta means as wide as the viewport, since
  // the anchors span it.
  content->rectTransform()->anchorMin = {0, 1};
  content->rectTransform()->anchorMax = {1, 1};
  content->rectTransform()->pivot = {0.5f, 1};
  content->rectTransform()->anchoredPosition = {0, 0};
  content->rectTransform()->sizeDelta = {0, 500};
  auto* column = content->AddComponent<engine::VerticalLayoutGroup>();
  column->spacing = 6;
  column->padding = {10, 10, 10, 10};
  column->childAlignment = engine::TextAnchor::UpperCenter;
  content->AddComponent<engine::ContentSizeFitter>();
  auto* scroll = viewport->AddComponent<engine::ScrollRect>();
  // Scrolling moves the content inside the viewport, so the component needs both rectangles.
  scroll->content = content->rectTransform();
  scroll->viewport = viewport->rectTransform();
  history->TransactionContent = content;

  // The row pattern, kept outside the content so that neither the column layout nor the scrolling
  // includes it. It is switched off below and handed to the controller as RowTemplate.
  GameObject* templ = Ui("HistoryRow", window, {0, 0}, {980, 64});
  AddImage(templ, Art("panel_light"), {1, 1, 1, 0.25f});
  HistoryCell(templ, "BankCard", xs[0], widths[0]);
  HistoryCell(templ, "Code", xs[1], widths[1]);
  HistoryCell(templ, "Amount", xs[2], widths[2], kGold);
  HistoryCell(templ, "Date", xs[3], widths[3]);
  HistoryCell(templ, "Status", xs[4], widths[4]);
  // Created with an empty handler; the DetailsDataClicker added to the same object is what ties
  // the button to its row's details.
  GameObject* details =
      PlainButton("Details", templ, {xs[5], 0}, {widths[5], 52}, "button_blue", {});
  Label("DetailsText", details, {0, 0}, {widths[5], 52}, 24, Color::White());
  details->AddComponent<wallet::DetailsDataClicker>();
  templ->SetActive(false);
  history->RowTemplate = templ;

  // The detail pop-up, over everything else.
  PopUp detail = MakePopUpPair("WithdrawDetailPanel", "WithdrawDetailObject", canvas, {900, 560});
  // The component sits on an empty object of its own, not in the pop-up, so it stays active while
  // the backdrop is switched off.
  GameObject* listener = Ui("WithdrawlInfoClose", canvas, {0, 0}, {0, 0});
  auto* info = listener->AddComponent<wallet::WithdrawlInfoClose>();
  info->WithdrawDetailObject = detail.window;
  info->WithdrawDetailPanel = detail.backdrop;
  const char* names[] = {"Date", "Status", "Name", "Phone", "Amount"};
  // Addresses of the component's fields, in the same order as names; swapping entries in one list
  // alone would show values in the wrong lines.
  engine::Weak<engine::Text>* fields[] = {&info->Date, &info->Status, &info->Name, &info->Phone,
                                          &info->Amount};
  for (int i = 0; i < 5; ++i) {
    auto* text =
        Label(names[i], detail.window, {0, 190.0f - 80.0f * i}, {800, 60}, 30, Color::White());
    text->alignment = engine::TextAnchor::MiddleLeft;
    *fields[i] = text;
  }
  Button("WithdrawDetaillCloseePopup", detail.window, {390, 220}, {80, 80}, "button_red",
         Bound(info, [](wallet::WithdrawlInfoClose& c) { c.WithdrawDetaillCloseePopup(); }), "X",
         36);
  // The closed state has two parts, a window scaled to nothing and an inactive backdrop, so
  // opening the pop-up has to undo both.
  detail.window->transform().localScale = {0, 0, 1};
  detail.backdrop->SetActive(false);
}

// ---- bank box ----

struct AssetPanel {
  // The parts of one panel that the bank box controller needs; the two captions come back
  // separately through BuildAsset's pointer parameters.
  GameObject* panel;
  engine::Text *current, *bank;
  engine::Slider* slider;
  engine::InputField* input;
};

// Builds the same panel for money and for gold. The name goes into the panel and its "all" and
// "none" buttons, the prefix into the captions, the input and the slider. Both caption pointers
// are written without a check and must not be null.
AssetPanel BuildAsset(GameObject* window, const std::string& name, const std::string& prefix,
                      engine::Text** currentCaption, engine::Text** bankCaption,
                      const std::string& currentName, const std::string& bankName,
                      std::function<void()> all, std::function<void()> none) {
  // Both panels take the same place in the window, so only one of them should be active at a time.
  GameObject* panel = Ui(name, window, {0, -20}, {1000, 400});
  *currentCaption = Caption(prefix + "CurrentBalanceText", panel, {-300, 150}, {400, 44});
  *bankCaption = Caption(prefix + "BankBalanceText", panel, {200, 150}, {400, 44});
  AssetPanel out{panel, nullptr, nullptr, nullptr, nullptr};
  out.current = Value(currentName, panel, {-300, 95}, {360, 56});
  out.bank = Value(bankName, panel, {200, 95}, {360, 56});
  // Any name other than exactly "Money" gets the gold icon.
  AddImage(Ui("Icon", panel, {-20, 95}, {60, 60}), Art(name == "Money" ? "coin" : "gold"));
  out.input =
      Input(prefix + "Input", panel, {-150, -20}, {400, 60}, engine::ContentType::IntegerNumber);
  Button("SetAll" + name, panel, {150, -20}, {150, 60}, "button_gold", std::move(all), "All", 26);
  Button("CancelAll" + name, panel, {320, -20}, {150, 60}, "button_grey", std::move(none), "0", 26);
  out.slider = MakeSlider(prefix + "Slider", panel, {0, -110}, 800);
  return out;
}

void BuildBankBox(lobby::Login& login, lobby::UserMenu& menu, const session::Services& services) {
  GameObject* window = menu.BankBoxObject.get();
  GameObject* backdrop = menu.BankBoxPanel.get();
  // A missing message window does not stop the build; it is dealt with separately at the end.
  if (!window || !backdrop) return;
  auto* bank = backdrop->AddComponent<wallet::BankPanelController>();
  bank->services = services;
  bank->um = &menu;
  // One path for each direction and currency, matching the four tabs below.
  bank->moneyDepositEndpoint = kMoneyToBankPath;
  bank->moneyWithdrawEndpoint = kMoneyFromBankPath;
  bank->goldDepositEndpoint = kGoldToBankPath;
  bank->goldWithdrawEndpoint = kGoldFromBankPath;
  bank->LoadingScreen = login.LoadingScreen;
  bank->Amount = login.Amount;
  bank->GoldText = login.Gold;
  // This is the label that BuildWithdrawal made; before that function has run, login does not have
  // it yet.
  bank->CurrentBalance = login.CurrentBalance;
  bank->BotBank1 = login.BotBank1;
  bank->BotBank2 = login.BotBank2;
  bank->BotGoldbank1 = login.BotGoldbank1;
  bank->BotGoldbank2 = login.BotGoldbank2;
  auto* labels = window->AddComponent<wallet::BankPanelToBurmese>();

  struct Tab {
    const char* name;
    const char* caption;
    void (wallet::BankPanelController::*open)();
  };
  // Money tabs come first, because the loop colours the buttons by index: 0 and 1 gold, 2 and 3
  // blue.
  const Tab tabs[] = {
      {"OpenMainToBankMoney", "Money > Bank", &wallet::BankPanelController::OpenMainToBankMoney},
      {"OpenBankToMainMoney", "Bank > Money", &wallet::BankPanelController::OpenBankToMainMoney},
      {"OpenMainToBankGold", "Gold > Bank", &wallet::BankPanelController::OpenMainToBankGold},
      {"OpenBankToMainGold", "Bank > Gold", &wallet::BankPanelController::OpenBankToMainGold},
  };
  for (int i = 0; i < 4; ++i) {
    // The member pointer is copied for the handler to capture, since the table of tabs ends with
    // this function.
    auto open = tabs[i].open;
    Button(tabs[i].name, window, {-375.0f + 250.0f * i, 210}, {240, 64},
           i < 2 ? "button_gold" : "button_blue",
           Bound(bank, [open](wallet::BankPanelController& b) { (b.*open)(); }), tabs[i].caption,
           24);
  }
  // Both BuildAsset calls write into these two variables, so the money captions must be renamed
  // and stored before the gold call replaces them.
  engine::Text* currentCaption = nullptr;
  engine::Text* bankCaption = nullptr;
  AssetPanel money = BuildAsset(
      window, "Money", "money", &currentCaption, &bankCaption, "currentBalance", "bankBalance",
      Bound(bank, [](wallet::BankPanelController& b) { b.SetAllMoney(); }),
      Bound(bank, [](wallet::BankPanelController& b) { b.CancelAllMoney(); }));
  // BuildAsset named this "moneyCurrentBalanceText"; it now takes the name of the label set's
  // field, with that field's spelling.
  currentCaption->gameObject()->name = "CurrehtBalanceText";
  bankCaption->gameObject()->name = "BankBalanceText";
  labels->CurrehtBalanceText = currentCaption;
  labels->BankBalanceText = bankCaption;
  AssetPanel gold = BuildAsset(
      window, "Gold", "gold", &currentCaption, &bankCaption, "currentGoldBalance",
      "goldBankBalance", Bound(bank, [](wallet::BankPanelController& b) { b.SetAllGold(); }),
      Bound(bank, [](wallet::BankPanelController& b) { b.CancelAllGold(); }));
  currentCaption->gameObject()->name = "GoldCurrentBalanceText";
  bankCaption->gameObject()->name = "GoldBankBalanceText";
  labels->GoldCurrentBalanceText = currentCaption;
  labels->GoldBankBalanceText = bankCaption;
  // The window starts on money. The gold panel is hidden only after all its parts have been made.
  gold.panel->SetActive(false);
  // Placed on the window and not in a panel, so one caption serves both currencies.
  labels->AmountText = Caption("AmountText", window, {-470, -40}, {140, 44});

  bank->Money = money.panel;
  bank->Gold = gold.panel;
  bank->moneySlider = money.slider;
  bank->goldSlider = gold.slider;
  bank->moneyInput = money.input;
  bank->goldInput = gold.input;
  // Only the first letter's case tells two fields apart: currentBalance is the value inside this
  // pop-up, CurrentBalance the lobby's label set above.
  bank->currentBalance = money.current;
  bank->bankBalance = money.bank;
  bank->currentGoldBalance = gold.current;
  bank->goldBankBalance = gold.bank;
  Button("ConfirmChanges", window, {0, -270}, {320, 80}, "button_green",
         Bound(bank, [](wallet::BankPanelController& b) { b.ConfirmChanges(); }), "Confirm");

  // The menu's message pop-up carries the transfer's messages.
  if (GameObject* message = menu.ImmediateObject.get()) {
    // Without the message window PromptText stays unset, while the rest of the bank box is still
    // built.
    bank->PromptText = Label("PromptText", message, {0, 0}, {900, 300}, 34, Color::White());
  }
}

}  // namespace

// The order matters for two of these: BuildWithdrawal puts the balance label into login, and
// BuildBankBox takes it from there.
void BuildWalletPopups(lobby::Login& login, lobby::UserMenu& menu,
                       const session::Services& services, GameObject* canvas) {
  BuildDeposit(login, menu, services);
  BuildWithdrawal(login, menu, services);
  BuildHistory(login, menu, services, canvas);
  BuildBankBox(login, menu, services);
}

}  // namespace scenes
