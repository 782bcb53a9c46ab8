/*
 * Builds the start screen as a tree of UI objects under one canvas and hands the pieces to the
 * LoginPage component on that canvas. The local helpers make labels, buttons, inputs and pop-ups;
 * the builder places them and stores the ones the page drives in its fields. Clicks go the other
 * way, through handlers that look the page up weakly and call one of its methods. Creation order
 * matters: the error prompt, the request cover and the opening cover come after the forms so that
 * they lie over them. A small behaviour added last starts the opening animation.
 */
#include "scenes/login/login_scene.h"

#include <functional>
#include <memory>
#include <string>

#include "burmese/display.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "lobby/login_page.h"
#include "scenes/common/scene_parts.h"
#include "session/global_value_manager.h"

namespace scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using lobby::LoginPage;

constexpr Color kInk{0.12f, 0.08f, 0.05f, 1};  // on the white input fields

// A Burmese label whose text is fixed here rather than by the controller.
engine::Text* BurmeseLabel(const std::string& name, GameObject* parent, Vector2 position,
                           Vector2 size, int fontSize, std::string_view text,
                           Color color = kLight) {
  // The literal goes through burmese::Display before it is stored, so callers pass plain text and
  // the label holds the converted form.
  auto* label = Label(name, parent, position, size, fontSize, color, burmese::Display(text));
  label->isBurmese = true;
  return label;
}

// A button whose caption is the child `captionName` (a controller field when it has one).
GameObject* MakeButton(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                       std::string_view sprite, std::function<void()> onClick,
                       const std::string& captionName = "Text", std::string_view caption = {},
                       bool burmeseCaption = true) {
  // The caption is a child as large as the button and centred on it. With no caption given, the
  // child is still made, empty, so that the page can fill it later.
  GameObject* object = PlainButton(name, parent, position, size, sprite, std::move(onClick));
  // Latin captions such as "Telegram" or "X" pass false here and skip both the conversion and the
  // Burmese flag.
  if (burmeseCaption) {
    BurmeseLabel(captionName, object, {0, 0}, size, 34, caption, Color::White());
  } else {
    Label(captionName, object, {0, 0}, size, 34, Color::White(), std::string(caption));
  }
  return object;
}

// The caption text of a button made above, for the controller field of the same name.
engine::Text* CaptionOf(GameObject* button, const std::string& captionName) {
  // The name must be the one given to MakeButton, because the result of Find is used unchecked.
  return button->Find(captionName)->GetComponent<engine::Text>();
}

// An input field with its typed-text child and its hint child `placeholderName`.
engine::InputField* MakeInput(const std::string& name, GameObject* parent, Vector2 position,
                              const std::string& placeholderName, engine::ContentType type) {
  // Both text children are 30 narrower than the field, 530 against 560, which leaves a margin of
  // 15 at each side.
  constexpr Vector2 kSize{560, 80};
  GameObject* object = Ui(name, parent, position, kSize);
  AddImage(object, nullptr, Color::White());
  auto* field = object->AddComponent<engine::InputField>();
  field->contentType = type;
  auto* typed = Label("Text", object, {0, 0}, {kSize.x - 30, kSize.y}, 30, kInk);
  typed->alignment = engine::TextAnchor::MiddleLeft;
  // Keeps a long entry on one line instead of breaking it inside the 80 high box.
  typed->wrap = false;
  auto* hint =
      Label(placeholderName, object, {0, 0}, {kSize.x - 30, kSize.y}, 26, {0.45f, 0.45f, 0.45f, 1});
  hint->alignment = engine::TextAnchor::MiddleLeft;
  // Callers read the hint back through field->placeholder, so it has to be set before the field is
  // returned.
  field->textComponent = typed;
  field->placeholder = hint;
  return field;
}

// Makes a hidden backdrop and window pair, with a corner button that hides the backdrop again.
// Passing false for closable leaves that button out, for prompts that must be answered with their
// own buttons.
PopUp MakePopUp(const std::string& backdropName, const std::string& windowName, GameObject* canvas,
                Vector2 windowSize, bool closable = true) {
  auto [backdrop, window] = MakePopUpPair(backdropName, windowName, canvas, windowSize);
  if (closable) {
    // The handler holds the backdrop weakly, so a click that comes after it is destroyed does
    // nothing. The button's centre lies 50 in from the window's top right corner: in a window of
    // 1100 by 700 that is {500, 300}, and its 80 wide square ends 10 short of the edge.
    engine::Weak<GameObject> weak(backdrop);
    MakeButton(
        "Close", window, {windowSize.x / 2 - 50, windowSize.y / 2 - 50}, {80, 80}, "button_red",
        [weak] {
          if (auto* b = weak.get()) b->SetActive(false);
        },
        "Text", "X", false);
  }
  // Pop-ups start hidden; showing one means activating the backdrop.
  backdrop->SetActive(false);
  return {backdrop, window};
}

// Starts the opening sequence once the scene runs (the screen's own start does not).
class LoginOpening : public engine::Behaviour {
 public:
  // Filled in by the builder right after the component is added, and read only in Start.
  engine::Weak<LoginPage> page;

 protected:
  void Start() override {
    // The routine is started on the page, not on this behaviour, so it belongs to the page.
    if (auto* p = page.get()) p->StartRoutine(p->AnimateLoading());
  }
};

}  // namespace

LoginPage* BuildLoginScene(engine::Scene&, const LoginSceneOptions& options) {
  GameObject::Create("GlobalValueManager")->AddComponent<session::GlobalValueManager>();

  GameObject* canvas = Ui("Canvas", nullptr, {0, 0}, {1920, 1080});
  auto* page = canvas->AddComponent<LoginPage>();
  page->services = options.services;
  // Has to be set during the build, because the page acts on it when it starts.
  page->ClearALl = options.clearAll;
  page->backKeyDown = options.backKeyDown;
  engine::Weak<LoginPage> self(page);
  // Turns a page method without arguments into a click handler. The page is looked up at the
  // moment of the click, so a handler that outlives it does nothing.
  auto call = [self](void (LoginPage::*operation)()) {
    return [self, operation] {
      if (auto* p = self.get()) (p->*operation)();
    };
  };

  AddImage(FullScreen("Background", canvas), nullptr, {0.16f, 0.05f, 0.12f, 1});
  GameObject* logo = Ui("Logo", canvas, {0, 250}, {760, 260});
  AddImage(logo, Art("panel_dark"));
  Label("LogoText", logo, {0, 20}, {720, 160}, 110, kGold, "CASINO");
  BurmeseLabel("LogoSubtitle", logo, {0, -80}, {720, 60}, 36, "ကံကောင်းပါစေ", kGold);

  // The ways in.
  MakeButton("UserQuitLogin", canvas, {-480, -230}, {400, 130}, "button_green",
             call(&LoginPage::UserQuitLogin), "Text", "အမြန်ဝင်ရန်");
  // The three entry buttons are 400 wide with centres 480 apart, which leaves gaps of 80 and a row
  // from -680 to 680.
  MakeButton("AccountLoginPopup", canvas, {0, -230}, {400, 130}, "button_blue",
             call(&LoginPage::AccountLoginPopup), "Text", "အကောင့်ဝင်ရန်");
  MakeButton("ShowRegisterPoUp", canvas, {480, -230}, {400, 130}, "button_gold",
             call(&LoginPage::ShowRegisterPoUp), "Text", "အကောင့်ဖွင့်ရန်");

  // Contact channels, top right.
  MakeButton("OpenTelegram", canvas, {700, 450}, {220, 90}, "button_blue",
             call(&LoginPage::OpenTelegram), "Text", "Telegram", false);
  MakeButton("OpenViber", canvas, {460, 450}, {220, 90}, "button_blue", call(&LoginPage::OpenViber),
             "Text", "Viber", false);

  // Forced update: no way past it but the update button.
  GameObject* version = FullScreen("VersionPanel", canvas);
  AddImage(version, nullptr, kBackdrop);
  // This window is put together by hand and gets no close button, and the update button's handler
  // does not hide the panel.
  GameObject* versionWindow = Ui("VersionWindow", version, {0, 0}, {1000, 560});
  AddImage(versionWindow, Art("panel_popup"));
  page->Title = Label("Title", versionWindow, {0, 80}, {880, 260}, 36);
  // The text stays empty here, so BurmeseLabel is not used and the flag is set directly.
  page->Title->isBurmese = true;
  MakeButton("OpenUpdate", versionWindow, {0, -180}, {400, 110}, "button_green",
             call(&LoginPage::OpenUpdate), "Text", "အပ်ဒိတ်လုပ်ရန်");
  version->SetActive(false);
  page->VersionPanel = version;

  // Login form.
  PopUp login = MakePopUp("LoginPanel", "LoginObject", canvas, {1100, 700});
  // The page gets both halves of each pop-up: the backdrop, which switches the whole on and off,
  // and the window inside it.
  page->LoginPanel = login.backdrop;
  page->LoginObject = login.window;
  // In a row the label spans -490 to -190 and the input -150 to 410, so a wider label has only 40
  // to grow into.
  page->accontnameText = Label("accontnameText", login.window, {-340, 190}, {300, 70}, 32);
  page->User_Name = MakeInput("User_Name", login.window, {130, 190}, "accountnameInputText",
                              engine::ContentType::Standard);
  // The same text object as the input's own placeholder, not a copy; a change through either
  // pointer shows in the field.
  page->accountnameInputText = page->User_Name->placeholder;
  page->accountpasswordText = Label("accountpasswordText", login.window, {-340, 70}, {300, 70}, 32);
  page->Password = MakeInput("Password", login.window, {130, 70}, "AcountPasswordInputText",
                             engine::ContentType::Password);
  page->AcountPasswordInputText = page->Password->placeholder;
  GameObject* remember = Ui("RememberMeToggle", login.window, {-320, -50}, {70, 70});
  // Gives the toggle a 70 by 70 graphic that is itself invisible.
  AddImage(remember, nullptr, Color::Clear());
  page->RememberMeToggle = remember->AddComponent<engine::Toggle>();
  page->rememberpasswordText =
      Label("rememberpasswordText", login.window, {-90, -50}, {380, 70}, 28);
  page->forgetpasswordText =
      Label("forgetpasswordText", login.window, {290, -50}, {340, 70}, 28, {0.55f, 0.75f, 1.0f, 1});
  MakeButton("UserLogin", login.window, {0, -210}, {420, 120}, "button_green",
             call(&LoginPage::UserLogin), "Text", "အကောင့်ဝင်ရန်");

  // Registration form.
  PopUp reg = MakePopUp("RegisterPanel", "RegisterObject", canvas, {1100, 760});
  page->RegisterPanel = reg.backdrop;
  page->RegisterObject = reg.window;
  // The rows are 120 apart, at 220, 100 and -20, as in the login form. A further row would need a
  // taller window or a lower button.
  page->RegaccontnameText = Label("RegaccontnameText", reg.window, {-340, 220}, {300, 70}, 30);
  page->RegUser_Name = MakeInput("RegUser_Name", reg.window, {130, 220}, "RegaccountnameInputText",
                                 engine::ContentType::Standard);
  page->RegaccountnameInputText = page->RegUser_Name->placeholder;
  page->RegaccountpasswordText =
      Label("RegaccountpasswordText", reg.window, {-340, 100}, {300, 70}, 30);
  page->RegPassword = MakeInput("RegPassword", reg.window, {130, 100}, "RegAcountPasswordInputText",
                                engine::ContentType::Password);
  page->RegAcountPasswordInputText = page->RegPassword->placeholder;
  page->RegConfirmaccountpasswordText =
      Label("RegConfirmaccountpasswordText", reg.window, {-340, -20}, {300, 70}, 30);
  page->RegConfrirmPassword =
      MakeInput("RegConfrirmPassword", reg.window, {130, -20}, "RegConfirmaccountpasswordInputText",
                engine::ContentType::Password);
  page->RegConfirmaccountpasswordInputText = page->RegConfrirmPassword->placeholder;
  // The caption's name appears twice, once to create the child and once to find it, and both must
  // change together. The caption itself is left empty for the page.
  page->RegisterConfirmText =
      CaptionOf(MakeButton("UserRegister", reg.window, {0, -220}, {420, 120}, "button_gold",
                           call(&LoginPage::UserRegister), "RegisterConfirmText"),
                "RegisterConfirmText");

  // Registration success: the confirm button leads on to the lobby with the new token.
  PopUp regOk = MakePopUp("RegPanel", "RegObject", canvas, {900, 520});
  page->RegPanel = regOk.backdrop;
  page->RegObject = regOk.window;
  page->RegokText = Label("RegokText", regOk.window, {0, 60}, {780, 220}, 36);
  page->RegConfirmText = CaptionOf(
      MakeButton("UserLoginWithoutAgentCode", regOk.window, {0, -160}, {380, 110}, "button_green",
                 call(&LoginPage::UserLoginWithoutAgentCode), "RegConfirmText"),
      "RegConfirmText");

  // Agent invite code, for a first entry without an account.
  PopUp invite = MakePopUp("AgentInviteCodePanel", "AgentInviteCodeObject", canvas, {1000, 560});
  page->AgentInviteCodePanel = invite.backdrop;
  page->AgentInviteCodeObject = invite.window;
  Label("InviteCodeTitle", invite.window, {0, 170}, {800, 70}, 36, kLight, "InviteCode");
  page->AgentInviteCode = MakeInput("AgentInviteCode", invite.window, {0, 50}, "Placeholder",
                                    engine::ContentType::Standard);
  // The page has no field of its own for this hint, so its text is fixed here.
  page->AgentInviteCode->placeholder->text = "InviteCode";
  MakeButton("UserLoginWithAgentCode", invite.window, {-210, -150}, {380, 110}, "button_green",
             call(&LoginPage::UserLoginWithAgentCode), "Text", "သေချာပါတယ်");
  // Runs the same page method as the confirm button of the registration success pop-up, so a
  // change to that method affects both.
  MakeButton("UserLoginWithoutAgentCode", invite.window, {210, -150}, {380, 110}, "button_grey",
             call(&LoginPage::UserLoginWithoutAgentCode), "Text", "ကျော်မည်");

  // Quit confirmation for the back key.
  PopUp quit = MakePopUp("QuitPanel", "QuitObject", canvas, {1000, 520}, false);
  // Built without the corner button, so the prompt offers just its two choices.
  page->QuitPanel = quit.backdrop;
  page->QuitObject = quit.window;
  page->QuitBarText = Label("QuitBarText", quit.window, {0, 70}, {860, 240}, 34);
  page->ConfirmQuit = CaptionOf(MakeButton("QuitAPP", quit.window, {-210, -160}, {380, 110},
                                           "button_red", call(&LoginPage::QuitAPP), "ConfirmQuit"),
                                "ConfirmQuit");
  engine::Weak<GameObject> quitBackdrop(quit.backdrop);
  // Cancelling only hides the prompt and does not go through the page, hence the separate weak
  // reference to the backdrop.
  page->CancelQuit = CaptionOf(MakeButton(
                                   "Cancel", quit.window, {210, -160}, {380, 110}, "button_grey",
                                   [quitBackdrop] {
                                     if (auto* b = quitBackdrop.get()) b->SetActive(false);
                                   },
                                   "CancelQuit"),
                               "CancelQuit");

  // Error prompt, above the forms.
  PopUp error = MakePopUp("ErrorPromptPanel", "ErrorPromptObject", canvas, {900, 480}, false);
  page->ErrorPromptPanel = error.backdrop;
  page->ErrorPromptObject = error.window;
  page->PromptText = Label("PromptText", error.window, {0, 60}, {800, 220}, 36);
  page->PromptText->isBurmese = true;
  engine::Weak<GameObject> errorBackdrop(error.backdrop);
  // Confirming only hides the prompt; whatever form was open beneath it is left as it was.
  page->ErrorConfirmText =
      CaptionOf(MakeButton(
                    "ErrorConfirm", error.window, {0, -150}, {380, 110}, "button_green",
                    [errorBackdrop] {
                      if (auto* b = errorBackdrop.get()) b->SetActive(false);
                    },
                    "ErrorConfirmText"),
                "ErrorConfirmText");

  // While a request is in flight.
  GameObject* loadingScreen = FullScreen("LoadingScreen", canvas);
  AddImage(loadingScreen, nullptr, kBackdrop);
  page->ConnectingText =
      Label("ConnectingText", loadingScreen, {0, 0}, {1200, 120}, 40, Color::White());
  // Hidden until the page switches it on through the pointer stored next.
  loadingScreen->SetActive(false);
  page->LoadingScreen = loadingScreen;

  // The opening cover, and the cover while the lobby loads.
  GameObject* cover = FullScreen("LoginLoading", canvas);
  // Unlike the panels before it, this cover is left active, so the screen opens behind it.
  AddImage(cover, nullptr, {0.1f, 0.03f, 0.08f, 1});
  Label("LoadingLogo", cover, {0, 150}, {900, 200}, 110, kGold, "CASINO");
  LoadingBar bar = MakeLoadingBar(cover, "loadingPercentText");
  page->LoadingBar = bar.slider;
  page->loadingPercentText = bar.percent;
  page->LoginLoading = cover;

  // Added once the page's fields are filled, since the animation it starts runs on that page.
  auto* opening = canvas->AddComponent<LoginOpening>();
  opening->page = page;
  return page;
}

// The options are captured by value, so the caller's copy may go away. Every run of the builder
// gets the same values, clearAll included.
void RegisterLoginScene(LoginSceneOptions options) {
  engine::SceneManager::Register(
      lobby::kLoginScene, [options](engine::Scene& scene) { BuildLoginScene(scene, options); });
}

}  // namespace scenes
