/*
 * Fills the windows of the user menu's profile pop-ups with widgets and attaches the components
 * that run them. BuildProfilePopUps calls one builder for each window that exists. The profile,
 * picture, name and binding builders take the error prompt and its text from the login object, so
 * those must be set there first; the settings builder needs only the services. Button handlers
 * reach their component through a weak handle, so a press after it is gone does nothing. The
 * language switch stores its choice and then makes the label sets apply themselves again.
 */
#include "scenes/lobby/profile_popups.h"

#include <string>

#include "burmese/display.h"
#include "burmese/label_set.h"
#include "burmese/label_sets.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "lobby/bind_account.h"
#include "lobby/edit_cover.h"
#include "lobby/edit_name_to_burmese.h"
#include "lobby/lobby_login.h"
#include "lobby/profile_icon_selector.h"
#include "lobby/user_menu.h"
#include "platform/settings/settings_store.h"
#include "scenes/common/scene_parts.h"
#include "scenes/common/widget_parts.h"
#include "session/settings_keys.h"
#include "widgets/scene_audio_starter.h"
#include "widgets/toggle_switch.h"

namespace scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace labels = burmese::labels;

// Needs sprites avatar_0 to avatar_7. Both picture grids put four in a row, so 8 fills two rows; a
// ninth picture would start a third.
constexpr int kPictures = 8;  // the lobby's profile pictures, in the same order

// Turns a member function into a click handler. The target is looked up again at each press, so
// the button may outlive the component without calling through a dead pointer.
template <class T>
std::function<void()> Call(T* target, void (T::*operation)()) {
  engine::Weak<T> weak(target);
  return [weak, operation] {
    if (auto* t = weak.get()) (t->*operation)();
  };
}

// A button with a caption element named `captionName` (a controller field or label element).
engine::Text* CaptionedButton(const std::string& name, GameObject* parent, Vector2 position,
                              Vector2 size, std::string_view sprite, std::function<void()> onClick,
                              const std::string& captionName, int fontSize = 30) {
  GameObject* button = PlainButton(name, parent, position, size, sprite, std::move(onClick));
  // The caption is returned, not the button, because controllers keep the text in order to rewrite
  // it.
  return Label(captionName, button, {0, 0}, size, fontSize, Color::White());
}

// Borrowed from the first entry of the deposit panel's label table, so reordering that table
// changes the profile's copy buttons too.
std::string_view CopyCaption() {
  return labels::kDepositPanel[0].burmese;
}  // "Copy"

void BuildProfilePanel(lobby::Login* login, const session::Services& services, GameObject* window) {
  auto* texts = window->AddComponent<burmese::ProfileTextToBurmese>();
  texts->settings = services.settings;
  // Pushed in order, so index i holds the sprite vip_i, from 0 to 6.
  for (int i = 0; i < 7; ++i) texts->VipIcons.push_back(Art("vip_" + std::to_string(i)));
  texts->VipLevel = AddImage(Ui("VipLevel", window, {-290, 230}, {70, 70}), Art("vip_0"));
  // The balance label is not made here but found by path; if the path does not match, Amount stays
  // unset.
  if (GameObject* balance = window->Find("ProfileBalanceBox/ProfileBalance"))
    texts->Amount = balance->GetComponent<engine::Text>();
  texts->PromptPanel = login->ErrorPrompt;
  texts->PromptText = login->ErrorText;

  // One account line: the caption, the value, and the copy operation if the line has one.
  struct Row {
    const char* caption;  // a label element, or empty for the plain "ID"
    const char* value;
    void (burmese::ProfileTextToBurmese::*copy)();
    const char* copyName;
  };
  // The real name has no copy operation. Its null copyName is never read, because the button is
  // built only when copy is set.
  const Row rows[] = {{"NameSub", "Name", &burmese::ProfileTextToBurmese::CopyName, "CopyName"},
                      {"", "Id", &burmese::ProfileTextToBurmese::CopyID, "CopyID"},
                      {"AccNametoBurmese", "RealName", nullptr, nullptr}};
  // Each row steps down by 60, which puts the three at -95, -155 and -215.
  float y = -95;
  for (const Row& row : rows) {
    // An empty caption cannot name an element, so that row becomes "IdCaption" with a fixed "ID"
    // and is not handed to the label component.
    engine::Text* caption = row.caption[0]
                                ? Label(row.caption, window, {-20, y}, {200, 50}, 24, kGold)
                                : Label("IdCaption", window, {-20, y}, {200, 50}, 24, kGold, "ID");
    caption->alignment = engine::TextAnchor::MiddleLeft;
    auto* value = Label(row.value, window, {200, y}, {230, 50}, 26, Color::White());
    value->alignment = engine::TextAnchor::MiddleLeft;
    if (row.copy) {
      engine::Text* copy = CaptionedButton(row.copyName, window, {410, y}, {130, 50}, "button_blue",
                                           Call(texts, row.copy), "Text", 22);
      copy->text = burmese::Display(CopyCaption());
      copy->isBurmese = true;
    }
    // Wrapping in string_view compares the characters; comparing the bare const char* values would
    // compare addresses.
    if (std::string_view(row.caption) == "NameSub") texts->NameSub = caption;
    if (std::string_view(row.caption) == "AccNametoBurmese") texts->AccNametoBurmese = caption;
    if (std::string_view(row.value) == "Name") texts->Name = value;
    if (std::string_view(row.value) == "Id") texts->Id = value;
    if (std::string_view(row.value) == "RealName") texts->RealName = value;
    y -= 60;
  }
  // The bind prompt sits under the edit button, out of the account rows' way.
  if (auto* bind = login->BindAccountProfile.get())
    bind->rectTransform()->anchoredPosition = {-380, -150};

  // The device-only icon: a small picture that opens its chooser over the panel.
  auto* selector = window->AddComponent<lobby::ProfileIconSelector>();
  selector->services = services;
  // Built with an empty handler because the chooser it opens does not exist yet; the listener is
  // added once the chooser is complete.
  GameObject* icon =
      PlainButton("UserProfileIcon", window, {-440, -270}, {90, 90}, "panel_light", {});
  selector->ProfileImage = AddImage(Ui("ProfileImage", icon, {0, 0}, {80, 80}), Art("avatar_0"));
  GameObject* chooser = Ui("SelectImagePanel", window, {0, -40}, {1000, 460});
  AddImage(chooser, Art("panel_dark"));
  for (int i = 0; i < kPictures; ++i) {
    // The integer division i / 4 gives the row and i % 4 the column. Picture 5 is column 1, row 1:
    // x = -330 + 220 = -110, y = 100 - 200 = -100.
    const Vector2 at{-330.0f + 220.0f * (i % 4), 100.0f - 200.0f * static_cast<float>(i / 4)};
    engine::Weak<lobby::ProfileIconSelector> weak(selector);
    GameObject* choice = PlainButton("OnIconClicked_" + std::to_string(i), chooser, at, {170, 170},
                                     "avatar_" + std::to_string(i), [weak, i] {
                                       if (auto* s = weak.get()) s->OnIconClicked(i);
                                     });
    // Kept in the same order as the index passed to OnIconClicked, so entry i is the button that
    // reports i.
    selector->iconImages.push_back(choice->GetComponent<engine::Image>());
  }
  chooser->SetActive(false);
  selector->SelectImagePanel = chooser;
  engine::Weak<GameObject> weakChooser(chooser);
  icon->GetComponent<engine::Button>()->onClick.AddListener([weakChooser] {
    if (auto* c = weakChooser.get()) c->SetActive(true);
  });
}

// The picture dialog: a preview on the left, the grid on the right. SelectIcon takes an index into
// iconImages, so sprites and buttons have to be made in the same order.
void BuildEditCover(lobby::Login* login, lobby::UserMenu* menu, const session::Services& services,
                    GameObject* window) {
  auto* cover = window->AddComponent<lobby::EditCover>();
  cover->services = services;
  cover->um = menu;
  for (int i = 0; i < kPictures; ++i)
    cover->iconImages.push_back(Art("avatar_" + std::to_string(i)));
  cover->EditText = Label("EditText", window, {0, 215}, {900, 50}, 30, kLight);
  GameObject* frame = Ui("Preview", window, {-330, 20}, {280, 280});
  AddImage(frame, Art("panel_light"));
  cover->ProfileImage = AddImage(Ui("ProfileImage", frame, {0, 0}, {250, 250}), Art("avatar_0"));
  for (int i = 0; i < kPictures; ++i) {
    // Picture 6 is column 2, row 1: x = 20 + 280 = 300, y = 90 - 150 = -60.
    const Vector2 at{20.0f + 140.0f * (i % 4), 90.0f - 150.0f * static_cast<float>(i / 4)};
    engine::Weak<lobby::EditCover> weak(cover);
    PlainButton("SelectIcon_" + std::to_string(i), window, at, {125, 125},
                "avatar_" + std::to_string(i), [weak, i] {
                  if (auto* c = weak.get()) c->SelectIcon(i);
                });
  }
  cover->ButtonClickText =
      CaptionedButton("ConfirmSelection", window, {0, -250}, {340, 90}, "button_green",
                      Call(cover, &lobby::EditCover::ConfirmSelection), "ButtonClickText");
  // These images and prompts come from the login object, not from this window, so login must hold
  // them before the builder runs.
  cover->PfImage = login->ProfileImage;
  cover->ProfileInImage = login->ProfileInImage;
  cover->LoadingScreen = login->LoadingScreen;
  cover->ErrorPrompt = login->ErrorPrompt;
  cover->ErrorText = login->ErrorText;
}

void BuildChangeName(lobby::Login* login, lobby::UserMenu* menu, const session::Services& services,
                     GameObject* window, GameObject* canvas) {
  auto* name = window->AddComponent<lobby::EditNameToBurmese>();
  name->services = services;
  name->um = menu;
  name->login = login;
  name->NewNameTop = Label("NewNameTop", window, {0, 170}, {900, 60}, 34, kGold);
  name->NameInput = InputBox("NameInput", window, {0, 60}, "NameInputText",
                             engine::ContentType::Standard, {720, 90});
  name->NameInput->characterLimit = 16;
  // NameInputText is the box's placeholder, that is, the hint and not what the player types.
  name->NameInputText = name->NameInput->placeholder;
  name->Onetime = Label("Onetime", window, {0, -50}, {900, 60}, 28, kLight);
  CaptionedButton("UpdateName", window, {0, -220}, {340, 90}, "button_green",
                  Call(name, &lobby::EditNameToBurmese::UpdateName), "Text")
      ->text = "OK";
  // The name in the lobby's top bar is found by path; renaming any part of that path leaves
  // FullName unset without an error.
  if (GameObject* full = canvas->Find("MainMenuScreen/TopBar/UserFullName"))
    name->FullName = full->GetComponent<engine::Text>();
  name->EditNameObj = login->EditUserName;
  name->LoadingPanel = login->LoadingScreen;
  name->ErrorPrompt = login->ErrorPrompt;
  name->ErrorText = login->ErrorText;
}

void BuildBindAccount(lobby::Login* login, lobby::UserMenu* menu, const session::Services& services,
                      GameObject* window) {
  auto* bind = window->AddComponent<lobby::BindAccount>();
  bind->services = services;
  bind->um = menu;
  // One input line: its caption, the box, the name of the hint inside the box, the kind of text
  // and the height in the window.
  struct Field {
    const char* caption;
    const char* input;
    const char* hint;
    engine::ContentType type;
    float y;
  };
  const Field fields[] = {
      {"NameText", "Name", "NameBoxText", engine::ContentType::Alphanumeric, 170},
      {"PasswordText", "Password", "PasswordBoxText", engine::ContentType::Password, 50},
      {"ConfirmPasswordText", "ConfirmPassword", "ConfirmPasswordBoxText",
       engine::ContentType::Password, -70},
  };
  for (const Field& f : fields) {
    auto* caption = Label(f.caption, window, {-340, f.y}, {300, 70}, 28, kGold);
    auto* input = InputBox(f.input, window, {150, f.y}, f.hint, f.type, {600, 84});
    // Both password boxes stop at 16 characters, the account name at 12.
    input->characterLimit = f.type == engine::ContentType::Password ? 16 : 12;
    if (f.type == engine::ContentType::Password)
      AddPasswordToggle(input, std::string(f.input) + "Toggle");
    // The last branch takes whatever is neither "Name" nor "Password", so a fourth table row would
    // overwrite the confirmation fields unless it gets a branch of its own.
    const std::string_view field = f.input;
    if (field == "Name") {
      bind->NameText = caption, bind->Name = input, bind->NameBoxText = input->placeholder;
    } else if (field == "Password") {
      bind->PasswordText = caption, bind->Password = input,
      bind->PasswordBoxText = input->placeholder;
    } else {
      bind->ConfirmPasswordText = caption, bind->ConfirmPassword = input;
      bind->ConfirmPasswordBoxText = input->placeholder;
    }
  }
  // Despite its name, ConfirmButton receives the button's caption text.
  bind->ConfirmButton = CaptionedButton("UserBind", window, {0, -230}, {340, 90}, "button_green",
                                        Call(bind, &lobby::BindAccount::UserBind), "ConfirmButton");
  bind->LoadingScreen = login->LoadingScreen;
  bind->ErrorPrompt = login->ErrorPrompt;
  bind->ErrorText = login->ErrorText;
  bind->BindAccountMain = login->BindAccount;
  bind->BindAccountProfile = login->BindAccountProfile;
}

// Music and clicks are stored by the scene audio ("...Disabled" = 1 when off); the language
// switch writes "Language" ("1" Burmese, "0" English) and rewrites the label sets at once.
void BuildSettings(const session::Services& services, GameObject* window) {
  platform::SettingsStore* settings = services.settings;
  auto* sound = window->AddComponent<widgets::UIButtonSound>();
  // Makes a caption and its switch but returns only the switch; the caption can be found later as
  // the switch's name plus "Caption".
  auto row = [&](const char* name, const char* caption, float y, bool on) {
    Label(std::string(name) + "Caption", window, {-160, y}, {420, 70}, 34, kLight, caption)
        ->alignment = engine::TextAnchor::MiddleLeft;
    return MakeToggleSwitch(name, window, {260, y}, on);
  };
  // A missing key reads as 0 and a missing store gives false, so sound counts as on until it has
  // been switched off.
  auto disabled = [settings](std::string_view key) {
    return settings && settings->GetInt(key, 0) == 1;
  };
  engine::Weak<widgets::UIButtonSound> weak(sound);
  // Wraps an audio operation with the weak handle, as Call does, for use as a switch listener.
  auto forward = [weak](void (widgets::UIButtonSound::*op)()) {
    return [weak, op] {
      if (auto* s = weak.get()) (s->*op)();
    };
  };
  widgets::ToggleSwitch* music =
      row("MusicSwitch", "Music", 150, !disabled(widgets::SceneAudioStarter::AUDIO_DISABLED_KEY));
  music->onToggleOn.AddListener(forward(&widgets::UIButtonSound::EnableMusic));
  music->onToggleOff.AddListener(forward(&widgets::UIButtonSound::DisableMusic));
  widgets::ToggleSwitch* clicks =
      row("ClickSwitch", "Click sounds", 30,
          !disabled(widgets::SceneAudioStarter::BUTTON_AUDIO_DISABLED_KEY));
  clicks->onToggleOn.AddListener(forward(&widgets::UIButtonSound::EnableButtonSound));
  clicks->onToggleOff.AddListener(forward(&widgets::UIButtonSound::DisableButtonSound));

  // Burmese is the default: it is chosen without a store and also when no language has been saved
  // yet.
  const bool burmese = !settings || !settings->HasKey(session::keys::Language) ||
                       burmese::SelectsBurmese(settings->GetString(session::keys::Language, "1"));
  widgets::ToggleSwitch* language = row("LanguageSwitch", "Language: Myanmar", -90, burmese);
  // Relies on the name put together in row(); the two must change together, since the result is
  // used without a check.
  engine::Text* languageCaption =
      window->Find("LanguageSwitchCaption")->GetComponent<engine::Text>();
  engine::Weak<engine::Text> weakCaption(languageCaption);
  // Builds the listener for either position; toBurmese is fixed when the listener is made.
  auto choose = [settings, weakCaption](bool toBurmese) {
    return [settings, weakCaption, toBurmese] {
      if (settings) {
        // Stored before the label sets run Apply, so a set that reads the setting there sees the
        // new choice.
        settings->SetString(session::keys::Language, toBurmese ? "1" : "0");
        settings->Save();
      }
      if (auto* c = weakCaption.get())
        c->text = toBurmese ? "Language: Myanmar" : "Language: English";
      for (auto* set : engine::FindObjectsOfType<burmese::LabelSet>(true)) set->Apply();
    };
  };
  // row() was given the Myanmar caption, so a stored choice of English has to correct it here.
  if (!burmese) languageCaption->text = "Language: English";
  language->onToggleOn.AddListener(choose(true));
  language->onToggleOff.AddListener(choose(false));

  // The diagnostic route check has its own screen.
  GameObject* routeCheck = PlainButton("RouteCheck", window, {0, -220}, {440, 80}, "button_blue",
                                       [] { engine::SceneManager::LoadScene("RouteCheck"); });
  Label("Text", routeCheck, {0, 0}, {440, 80}, 30, Color::White(), "Network route check");
}

}  // namespace

// The builders do not depend on one another, and a missing window skips only its own. Both login
// and menu must be non-null.
void BuildProfilePopUps(lobby::Login* login, lobby::UserMenu* menu,
                        const session::Services& services, GameObject* canvas) {
  if (auto* w = menu->UserprofileObject.get()) BuildProfilePanel(login, services, w);
  if (auto* w = menu->EditProfileObject.get()) BuildEditCover(login, menu, services, w);
  if (auto* w = menu->ChangeNameObject.get()) BuildChangeName(login, menu, services, w, canvas);
  if (auto* w = menu->BindAccountObject.get()) BuildBindAccount(login, menu, services, w);
  if (auto* w = menu->UserSettingObject.get()) BuildSettings(services, w);
}

}  // namespace scenes
