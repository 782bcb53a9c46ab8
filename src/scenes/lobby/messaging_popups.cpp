/*
 * Fills two existing lobby windows, customer service and messages, and adds a warning pop-up on
 * the canvas. BuildMessagingPopups first settles which StompWebSocketClient is in charge, since
 * one client outlives the lobbies while the views are built anew each time. The smaller builders
 * then create the chat, feedback form, notification list and warning, and store their parts in the
 * fields of the components that drive them. Buttons reach those components through weak handles.
 * The client is told to attach its views only after all of them are in place.
 */
#include "scenes/lobby/messaging_popups.h"

#include <string>

#include "engine/ui.h"
#include "messaging/noti_clicker.h"
#include "messaging/read_detail_close.h"
#include "messaging/save_photo.h"
#include "messaging/sent_suggestion.h"
#include "messaging/stomp_web_socket_client.h"
#include "messaging/user_contact.h"
#include "scenes/common/scene_parts.h"

namespace scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using messaging::StompWebSocketClient;

// Both windows are built at the menu's default size and then grown to these sizes by Resize.
constexpr Vector2 kServiceSize{1600, 920};
constexpr Vector2 kMessageSize{1300, 860};
constexpr Color kInk{0.1f, 0.08f, 0.12f, 1};
// Bubble tints that, together with the side a bubble sits on, tell support's messages from the
// player's.
constexpr Color kSupport{0.22f, 0.3f, 0.5f, 1};
constexpr Color kPlayer{0.2f, 0.45f, 0.28f, 1};

// Wraps an operation on a component as a click handler. The target is held weakly and checked at
// each click, so a button that outlives its component does nothing; otherwise the operation
// receives it by reference.
template <class T, class F>
std::function<void()> Call(T* target, F operation) {
  engine::Weak<T> weak(target);
  return [weak, operation] {
    if (T* t = weak.get()) operation(*t);
  };
}

// An empty caption adds no label. BuildWarning relies on this to put its own named labels on the
// buttons.
GameObject* Button(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                   std::string_view sprite, std::function<void()> onClick,
                   const std::string& caption, int fontSize = 28) {
  GameObject* button = PlainButton(name, parent, position, size, sprite, std::move(onClick));
  if (!caption.empty()) Label("Text", button, {0, 0}, size, fontSize, Color::White(), caption);
  return button;
}

// A window grown to `size`, its title and close button moved to the new corners.
void Resize(GameObject* window, Vector2 size, const char* close) {
  // For 1600 by 920 the title moves to y 405 and the close button to 740, 405. Both are looked up
  // by name, and one that is not found is skipped, so a wrong close name leaves that button at its
  // old place inside the larger window.
  window->rectTransform()->sizeDelta = size;
  if (GameObject* title = window->Find("Title")) {
    title->rectTransform()->anchoredPosition = {0, size.y / 2 - 55};
  }
  if (GameObject* button = window->Find(close)) {
    button->rectTransform()->anchoredPosition = {size.x / 2 - 60, size.y / 2 - 55};
  }
}

// Builds a white field with two overlapping texts, the typed one and the hint, both inset by 15 at
// the sides and 5 above and below. The hint can start empty, and the caller chooses its object
// name.
engine::InputField* Input(const std::string& name, GameObject* parent, Vector2 position,
                          Vector2 size, const std::string& hintName, const std::string& hint = {}) {
  GameObject* object = Ui(name, parent, position, size);
  AddImage(object, nullptr, Color::White());
  auto* field = object->AddComponent<engine::InputField>();
  auto* typed = Label("Text", object, {0, 0}, {size.x - 30, size.y - 10}, 28, kInk);
  typed->alignment = engine::TextAnchor::UpperLeft;
  typed->isBurmese = true;
  auto* placeholder = Label(hintName, object, {0, 0}, {size.x - 30, size.y - 10}, 24,
                            {0.45f, 0.45f, 0.45f, 1}, hint);
  placeholder->alignment = engine::TextAnchor::UpperLeft;
  // The field is given both texts explicitly; being its children does not link them.
  field->textComponent = typed;
  field->placeholder = placeholder;
  return field;
}

// A scroll view over `size` whose content grows downwards with its entries.
std::pair<engine::ScrollRect*, GameObject*> ScrollList(const std::string& name,
                                                       const std::string& contentName,
                                                       GameObject* parent, Vector2 position,
                                                       Vector2 size, bool newestAtEnd) {
  GameObject* view = Ui(name, parent, position, size);
  AddImage(view, Art("panel_dark"));
  // Clips entries that have scrolled past the edges of the view.
  view->AddComponent<engine::Mask>();
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  GameObject* content = Ui(contentName, view, {0, 0}, {size.x - 30, size.y});
  auto* rect = content->rectTransform();
  // Anchors and pivot all sit at the top centre, so extra height extends downwards and the first
  // rows keep their place. With a centred pivot the list would grow both ways.
  rect->anchorMin = {0.5f, 1};
  rect->anchorMax = {0.5f, 1};
  rect->pivot = {0.5f, 1};
  rect->anchoredPosition = {0, -10};
  auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
  layout->spacing = 12;
  layout->padding = {10, 10, 10, 10};
  layout->childAlignment = engine::TextAnchor::UpperCenter;
  // The chat passes true and the notification list false, so the two lists lay out their children
  // in opposite orders.
  layout->reverseArrangement = newestAtEnd;
  content->AddComponent<engine::ContentSizeFitter>();
  scroll->content = rect;
  scroll->viewport = view->rectTransform();
  return {scroll, content};
}

// A text bubble: the sizing text on its root (not drawn), the shown text, a picture slot for
// texts that are addresses, and the time.
GameObject* TextBubble(const std::string& name, GameObject* parent, bool support) {
  // Used as a template. Support bubbles shift 150 to the left and player bubbles 150 to the right:
  // the 880 wide background spans -590 to 290 or -290 to 590, both inside the 1200 wide root.
  constexpr Vector2 kSize{1200, 110};
  GameObject* bubble = Ui(name, parent, {0, 0}, kSize);
  auto* sizing = bubble->AddComponent<engine::Text>();
  // A clear colour keeps this text from being seen while it still takes part in the layout; the
  // visible copy is RealText.
  sizing->color = Color::Clear();
  const float x = support ? -150.0f : 150.0f;
  GameObject* back = Ui("Background", bubble, {x, 0}, {880, kSize.y});
  AddImage(back, Art("panel_light"), support ? kSupport : kPlayer);
  auto* real = Label("RealText", bubble, {x, 12}, {840, 70}, 28, Color::White());
  real->alignment = support ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleRight;
  real->isBurmese = true;
  // Lies over the same background as the text and starts hidden, so a bubble shows plain text
  // unless the picture is switched on.
  GameObject* picture = Ui("ChatImage", bubble, {x, 0}, {200, 100});
  AddImage(picture, nullptr)->preserveAspect = true;
  picture->SetActive(false);
  auto* time = Label("Time", bubble, {x, -38}, {840, 30}, 20, {0.85f, 0.85f, 0.85f, 1});
  time->alignment = support ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleRight;
  bubble->SetActive(false);
  return bubble;
}

// The picture is the root's own image, not a child as in TextBubble. The time is 300 wide and
// centred at 450 to either side, so it ends flush with the bubble's edge at 600.
GameObject* PictureBubble(const std::string& name, GameObject* parent, bool support) {
  GameObject* bubble = Ui(name, parent, {0, 0}, {1200, 320});
  AddImage(bubble, nullptr, Color::White())->preserveAspect = true;
  auto* time = Label("Time", bubble, {support ? -450.0f : 450.0f, -140}, {300, 30}, 20, kLight);
  time->alignment = support ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleRight;
  bubble->SetActive(false);
  return bubble;
}

// A dimming cover with a caption, built hidden; whoever holds it switches it on and off.
GameObject* Overlay(const std::string& name, GameObject* parent, const std::string& caption) {
  GameObject* overlay = FullScreen(name, parent);
  AddImage(overlay, nullptr, {0, 0, 0, 0.5f});
  Label("Text", overlay, {0, 0}, {600, 80}, 36, Color::White(), caption);
  overlay->SetActive(false);
  return overlay;
}

// A prompt panel with one text and an OK button that hides it.
std::pair<GameObject*, engine::Text*> Prompt(const std::string& name, GameObject* parent) {
  // Returns the panel to show and the text to set, so one layout serves both the photo and the
  // feedback prompts. OK only hides the panel and leaves the text as it was.
  GameObject* panel = FullScreen(name, parent);
  AddImage(panel, nullptr, kBackdrop);
  GameObject* window = Ui("PromptWindow", panel, {0, 0}, {760, 360});
  AddImage(window, Art("panel_popup"));
  auto* text = Label("PromptText", window, {0, 50}, {680, 200}, 30);
  text->isBurmese = true;
  engine::Weak<GameObject> weak(panel);
  Button(
      "PromptConfirm", window, {0, -120}, {220, 76}, "button_green",
      [weak] {
        if (auto* p = weak.get()) p->SetActive(false);
      },
      "OK");
  panel->SetActive(false);
  return {panel, text};
}

// Wires the chat for two components at once: the client gets the list, the templates and the
// input, and the photo component gets the parts of these that it shares.
void BuildChat(StompWebSocketClient* client, messaging::SavePhoto* photo, GameObject* panel) {
  auto [scroll, content] =
      ScrollList("scrollRect", "TextContent", panel, {0, 60}, {1300, 560}, true);
  // An inactive holder keeps the four originals out of sight even if one of them is switched on.
  // Its size has no effect on that.
  GameObject* templates = Ui("ChatTemplates", panel, {0, 0}, {10, 10});
  templates->SetActive(false);
  client->AdminText = TextBubble("AdminText", templates, true);
  client->UserText = TextBubble("UserText", templates, false);
  client->AdminImageItem = PictureBubble("AdminImageItem", templates, true);
  client->UserImageItem = PictureBubble("UserImageItem", templates, false);
  client->TextContent = content;
  client->scrollRect = scroll;
  engine::InputField* input = Input("CsText", panel, {-110, -290}, {860, 90}, "InputText");
  client->CsText = input;
  Button("SendFromInput", panel, {455, -290}, {200, 90}, "button_green",
         Call(client, [](StompWebSocketClient& c) { c.SendFromInput(); }), "Send");
  Button("AskPermissionGal", panel, {-620, -290}, {140, 90}, "button_blue",
         Call(photo, [](messaging::SavePhoto& p) { p.AskPermissionGal(); }), "Photo", 26);
  // The photo component shares the input's hint text, the player's picture template and the list
  // content. These lines must follow the ones that create them, or it would get empty handles.
  photo->InputText = input->placeholder;
  photo->ImageItem = client->UserImageItem;
  photo->ScrollViewContent = content;
}

// Most labels and hints are made without text and handed to the form by field, so the wording is
// not decided here. Only the two buttons carry a caption.
void BuildFeedback(messaging::SentSuggestion* form, GameObject* panel) {
  form->TopText = Label("TopText", panel, {0, 280}, {1300, 60}, 26, kGold);
  form->MiddleInput = Label("MiddleInput", panel, {0, 225}, {1300, 44}, 24);
  form->ContentInput = Input("ContentInput", panel, {-300, 60}, {700, 220}, "ContentHint");
  form->UploadPhoto = Label("UploadPhoto", panel, {350, 175}, {400, 50}, 24);
  Button("AskPermissionGal", panel, {350, 90}, {260, 130}, "button_blue",
         Call(form, [](messaging::SentSuggestion& f) { f.AskPermissionGal(); }), "+", 60);
  form->Name = Label("Name", panel, {-450, -100}, {300, 50}, 24);
  form->FullNameInput = Input("FullNameInput", panel, {-450, -160}, {400, 70}, "FullNameHint");
  form->MobilePhone = Label("MobilePhone", panel, {0, -100}, {400, 50}, 24);
  form->PhoneInput = Input("PhoneInput", panel, {0, -160}, {400, 70}, "PhoneHint");
  // Restricts the phone field to whole-number input, unlike the two free text fields.
  form->PhoneInput->contentType = engine::ContentType::IntegerNumber;
  form->RedText = Label("RedText", panel, {0, -240}, {1300, 60}, 22, {1, 0.35f, 0.35f, 1});
  Button("UploadFeedback", panel, {450, -160}, {260, 80}, "button_green",
         Call(form, [](messaging::SentSuggestion& f) { f.UploadFeedback(); }), "Send");
}

// Builds the list, one template each for read and unread entries, and the pop-up that shows a
// single message. The client owns the list side, while the detail component gets the pop-up.
void BuildNotifications(StompWebSocketClient* client, messaging::ReadDetailClose* detail,
                        GameObject* window, GameObject* loading) {
  auto [scroll, content] =
      ScrollList("NotificationScroll", "notificationParent", window, {0, -30}, {1150, 700}, false);
  (void)scroll;
  client->notificationParent = content;
  GameObject* templates = Ui("NotificationTemplates", window, {0, 0}, {10, 10});
  templates->SetActive(false);
  // Both templates share one layout and child names, so the same code can fill either. Only the
  // colours, the button sprite and its caption differ: grey with light text for read, gold with
  // dark text for unread.
  auto entry = [&](const std::string& name, bool read) {
    GameObject* e = Ui(name, templates, {0, 0}, {1100, 100});
    AddImage(e, Art("panel_light"),
             read ? Color{0.5f, 0.5f, 0.55f, 1} : Color{0.95f, 0.8f, 0.4f, 1});
    auto* type = Label("NotiType", e, {-200, 15}, {640, 50}, 30, read ? kLight : kInk);
    type->alignment = engine::TextAnchor::MiddleLeft;
    auto* date = Label("Date", e, {-200, -28}, {640, 34}, 22, read ? kLight : kInk);
    date->alignment = engine::TextAnchor::MiddleLeft;
    Button("Read", e, {430, 0}, {200, 76}, read ? "button_blue" : "button_gold", {},
           read ? "Open" : "Read");
    return e;
  };
  client->ReadNotifications = entry("ReadNotifications", true);
  client->UnReadNotifications = entry("UnReadNotifications", false);

  // Nested in the message window, so it cannot be seen once that window is hidden.
  auto [backdrop, popup] =
      MakePopUpPair("ReadDetailPanel", "ReadDetailObject", window, {1000, 600});
  AddImage(popup, Art("panel_popup"));
  auto* text = Label("ContentText", popup, {0, 30}, {880, 420}, 30);
  text->isBurmese = true;
  Button("VipLevelCloseePopup", popup, {0, -230}, {240, 80}, "button_red",
         Call(detail, [](messaging::ReadDetailClose& d) { d.VipLevelCloseePopup(); }), "Close");
  popup->transform().localScale = {0, 0, 1};
  backdrop->SetActive(false);
  detail->ReadDetailObject = popup;
  detail->ReadDetailPanel = backdrop;
  detail->ContentText = text;
  // This is the message window's own overlay, separate from the one the chat and the feedback form
  // share.
  detail->LoadingScreen = loading;
}

// Parented to the canvas instead of the service or message window, so it can appear while both are
// closed.
void BuildWarning(StompWebSocketClient* client, GameObject* canvas) {
  auto [backdrop, window] =
      MakePopUpPair("ErrorPromptPanel", "ErrorPromptObject", canvas, {860, 420});
  AddImage(window, Art("panel_popup"));
  auto* prompt = Label("PromptText", window, {0, 60}, {760, 200}, 32);
  prompt->isBurmese = true;
  // Both buttons are made without a caption; their labels are added below and stored on the
  // client, which can then word them to suit the warning.
  GameObject* retry = Button("OnRetryButton", window, {-180, -130}, {300, 90}, "button_green",
                             Call(client, [](StompWebSocketClient& c) { c.OnRetryButton(); }), "");
  GameObject* cancel =
      Button("WarningClosePopup", window, {180, -130}, {300, 90}, "button_red",
             Call(client, [](StompWebSocketClient& c) { c.WarningClosePopup(); }), "");
  client->ErrorConfirmText =
      Label("ErrorConfirmText", retry, {0, 0}, {300, 90}, 26, Color::White());
  client->ErrorCancelText = Label("ErrorCancelText", cancel, {0, 0}, {300, 90}, 26, Color::White());
  client->PromptText = prompt;
  window->transform().localScale = {0, 0, 1};
  backdrop->SetActive(false);
  client->ErrorPromptObject = window;
  client->ErrorPromptPanel = backdrop;
}

}  // namespace

// Both windows must exist, as they are used without a check. The returned client is the one the
// views were given to, which may be older than this lobby.
StompWebSocketClient* BuildMessagingPopups(GameObject* canvas, GameObject* serviceWindow,
                                           GameObject* messageWindow,
                                           const session::Services& services,
                                           const MessagingPlatform& platform) {
  // The first lobby's client stays for the whole process; a later lobby's copy goes at once and
  // the views below are handed to the one that lives.
  auto* fresh = GameObject::Create("StompWebSocketClient")->AddComponent<StompWebSocketClient>();
  // Asked after the new component is created, so the answer may be an older client, the new one
  // itself or null. Null falls back to the new one.
  StompWebSocketClient* live = StompWebSocketClient::Instance();
  StompWebSocketClient* client = live ? live : fresh;
  // Renewed for every lobby, so a surviving client does not go on with the services of an earlier
  // one.
  client->services = services;
  // The platform hooks are replaced only when supplied; an empty one leaves the client's current
  // choice in place.
  if (platform.webSocketFactory) client->webSocketFactory = platform.webSocketFactory;
  if (platform.clock) client->clock = platform.clock;

  // ---- customer service: chat, feedback, contact links ----
  Resize(serviceWindow, kServiceSize, "CloseServicePopup");
  GameObject* chat = Ui("ChatPanel", serviceWindow, {0, -50}, {1400, 700});
  GameObject* feedback = Ui("FeedbackPanel", serviceWindow, {0, -50}, {1400, 700});
  // The two panels occupy the same area, so one must be hidden. The chat is what the window shows
  // first.
  feedback->SetActive(false);
  engine::Weak<GameObject> chatWeak(chat), feedbackWeak(feedback);
  // Makes the click handler for a tab. True shows the chat and hides the feedback, false does the
  // reverse, so a click always leaves exactly one of them active.
  auto show = [chatWeak, feedbackWeak](bool chatShown) {
    return [chatWeak, feedbackWeak, chatShown] {
      if (auto* c = chatWeak.get()) c->SetActive(chatShown);
      if (auto* f = feedbackWeak.get()) f->SetActive(!chatShown);
    };
  };
  Button("ChatTab", serviceWindow, {-560, 340}, {240, 70}, "button_gold", show(true), "Chat");
  Button("FeedbackTab", serviceWindow, {-300, 340}, {240, 70}, "button_gold", show(false),
         "Feedback");

  auto* contact = serviceWindow->AddComponent<messaging::UserContact>();
  contact->settings = services.settings;
  Button("OpenTelegram", serviceWindow, {300, 340}, {240, 70}, "button_blue",
         Call(contact, [](messaging::UserContact& c) { c.OpenTelegram(); }), "Telegram");
  Button("OpenViber", serviceWindow, {560, 340}, {240, 70}, "button_blue",
         Call(contact, [](messaging::UserContact& c) { c.OpenViber(); }), "Viber");

  // Hangs on the service window, not on a tab, so it can cover either one. The photo component,
  // the client and the feedback form all use it.
  GameObject* chatLoading = Overlay("LoadingScreen", serviceWindow, "Loading...");
  auto* photo = chat->AddComponent<messaging::SavePhoto>();
  photo->services = services;
  photo->gallery = platform.gallery;
  photo->LoadingScreen = chatLoading;
  auto [photoPrompt, photoPromptText] = Prompt("PromptPanel", serviceWindow);
  photo->PromptPanel = photoPrompt;
  photo->PromptText = photoPromptText;
  // Runs before savePhoto is set on the client, so the photo component already has its chat parts
  // when the client receives it.
  BuildChat(client, photo, chat);
  client->savePhoto = photo;
  client->LoadingScreen = chatLoading;

  auto* form = feedback->AddComponent<messaging::SentSuggestion>();
  form->services = services;
  form->gallery = platform.gallery;
  form->LoadingScreen = chatLoading;
  // Sits inside the feedback panel, so switching to the chat hides it too; the photo prompt above
  // belongs to the whole window.
  auto [formPrompt, formPromptText] = Prompt("ErrorPromptPanel", feedback);
  form->ErrorPromptPanel = formPrompt;
  form->PromptText = formPromptText;
  BuildFeedback(form, feedback);

  // ---- messages: the notification list ----
  Resize(messageWindow, kMessageSize, "ImmediateCloseePopup");
  GameObject* noteLoading = Overlay("LoadingScreen", messageWindow, "Loading...");
  auto* detail = messageWindow->AddComponent<messaging::ReadDetailClose>();
  detail->services = services;
  BuildNotifications(client, detail, messageWindow, noteLoading);

  BuildWarning(client, canvas);
  // Comes last because the views must all be set by then. It is skipped when Instance() returned
  // nothing and the new client was used as the fallback.
  if (client == live) client->AttachViews();
  return client;
}

}  // namespace scenes
