/*
 * Builds the whole lobby as a tree of objects under one canvas and hands each controller the
 * pieces it works on. The Login and UserMenu components come first, since button handlers and
 * pop-ups refer to them. The screen, the menu's pop-ups, the prompts and the loading cover follow,
 * and their texts, images and panels are stored in the controllers' fields. Object names matter,
 * because the dressing step and other builders look objects up by name or path. The builder is
 * registered under two scene names and runs whenever either is loaded.
 */
#include "scenes/lobby/lobby_scene.h"

#include <functional>
#include <string>

#include "burmese/display.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "lobby/game_catalog_persistence.h"
#include "lobby/lobby_login.h"
#include "lobby/login_page.h"
#include "lobby/user_menu.h"
#include "lobby/vip_controller.h"
#include "platform/settings/settings_store.h"
#include "scenes/common/scene_parts.h"
#include "scenes/lobby/catalog_panels.h"
#include "scenes/lobby/wallet_popups.h"
#include "scenes/common/widget_parts.h"
#include "scenes/lobby/lobby_presentation.h"
#include "scenes/lobby/profile_popups.h"
#include "scenes/lobby/provider_launcher.h"
#include "session/global_value_manager.h"
#include "session/settings_keys.h"

namespace scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using lobby::Login;
using lobby::UserMenu;

constexpr Color kBar{0.1f, 0.06f, 0.16f, 0.92f};
// Sprites avatar_0 to avatar_7; raising this needs the matching art.
constexpr int kProfilePictures = 8;
constexpr int kVipIcons = 7;  // levels 0 to 6

// Adds a caption to PlainButton's result as a child named "Text". DressLobby reaches captions by
// paths ending in that name, such as MainMenuScreen/CopyBannerText/Text, so renaming it would
// silently drop their labels. With an empty caption no child is made, as for the round profile
// button that holds a picture instead.
GameObject* MakeButton(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                       std::string_view sprite, std::function<void()> onClick,
                       std::string_view caption = {}, int fontSize = 30) {
  GameObject* object = PlainButton(name, parent, position, size, sprite, std::move(onClick));
  if (!caption.empty())
    Label("Text", object, {0, 0}, size, fontSize, Color::White(), std::string(caption));
  return object;
}

// A balance line: an icon and the text element the controller fills.
engine::Text* Balance(const std::string& name, GameObject* parent, Vector2 position,
                      std::string_view icon, std::string_view caption) {
  // The box takes the name with "Box" added and the text takes the plain name, so "Amount" gives
  // AmountBox with a child Amount. The text reads "0" until it is first filled.
  GameObject* box = Ui(name + "Box", parent, position, {360, 70});
  AddImage(box, Art("panel_dark"));
  AddImage(Ui("Icon", box, {-145, 0}, {56, 56}), Art(icon));
  Label("Caption", box, {-60, 22}, {140, 26}, 20, kGold, std::string(caption));
  auto* text = Label(name, box, {50, -6}, {220, 50}, 34, Color::White(), "0");
  text->alignment = engine::TextAnchor::MiddleRight;
  return text;
}

// Anchored to the bottom-left corner of the canvas, so positions read as screen coordinates.
void CornerAnchor(GameObject* object) {
  // With both anchors on one point, the object keeps its size and its position is measured from
  // the parent's corner.
  object->rectTransform()->anchorMin = {0, 0};
  object->rectTransform()->anchorMax = {0, 0};
}

// A pair of the menu: its backdrop (hidden) holding its titled window, with a close button
// bound to the pair's close operation.
PopUp MakeMenuPopUp(UserMenu* menu, const UserMenu::Pair& pair, GameObject* canvas,
                    const std::string& title, Vector2 size = {1100, 700}) {
  auto [backdrop, window] = MakePopUpPair(pair.backdropName, pair.contentName, canvas, size);
  // Title and close button follow the window size. The default 1100 by 700 puts the title at y 290
  // with a width of 900, and the button at 490, 290, where its 80 units end 20 short of the right
  // edge.
  Label("Title", window, {0, size.y / 2 - 60}, {size.x - 200, 70}, 44, kGold, title);
  // The handler keeps a weak handle and its own copy of the operation name, so a click after the
  // menu is gone does nothing.
  engine::Weak<UserMenu> weak(menu);
  std::string close = pair.close;
  // The button is named after the close operation, which lets later code find it in the window by
  // that name, as Resize does for the messaging windows.
  MakeButton(
      pair.close, window, {size.x / 2 - 60, size.y / 2 - 60}, {80, 80}, "button_red",
      [weak, close] {
        if (auto* m = weak.get()) m->Invoke(close);
      },
      "X", 36);
  // The pair holds pointers to members, so this fills whichever UserMenu fields belong to it. Code
  // that reads a window from the menu, such as the messaging step, depends on this having run.
  menu->*pair.content = window;
  menu->*pair.backdrop = backdrop;
  // The window starts collapsed in x and y under an inactive backdrop, so nothing of it shows
  // until the menu opens it.
  window->transform().localScale = {0, 0, 1};
  backdrop->SetActive(false);
  return {backdrop, window};
}

// Matches the open operation by exact text. An unknown name yields the first pair, so a mistyped
// row in kTitles would build that pair's window a second time and replace the menu's fields for
// it.
const UserMenu::Pair& PairOpenedBy(std::string_view open) {
  for (const UserMenu::Pair& pair : UserMenu::Pairs())
    if (open == pair.open) return pair;
  return UserMenu::Pairs().front();
}

// Turns an operation name into a click handler. The name is captured by value, and the weak handle
// makes the call a no-op once the menu is destroyed.
std::function<void()> MenuCall(UserMenu* menu, std::string operation) {
  engine::Weak<UserMenu> weak(menu);
  return [weak, operation] {
    if (auto* m = weak.get()) m->Invoke(operation);
  };
}

// Same scheme as MenuCall, but bound to a member function of Login, so a wrong operation fails to
// compile instead of failing at the click.
std::function<void()> LoginCall(Login* login, void (Login::*operation)()) {
  engine::Weak<Login> weak(login);
  return [weak, operation] {
    if (auto* l = weak.get()) (l->*operation)();
  };
}

// Window titles of the pop-ups; the panels of later screens fill their windows themselves.
struct Titled {
  // Must equal the open name of one of UserMenu's pairs, letter for letter.
  const char* open;
  const char* title;
};
// This table decides which pop-ups the lobby builds: one window for each row. The odd spellings
// are lookup keys shared with UserMenu and the label paths, so they cannot be corrected here
// alone.
constexpr Titled kTitles[] = {
    {"DepositSettinngShowPopup", "Deposit"},
    {"DepositSettinngShowPopup2", "Deposit"},
    {"WithdrawlSettinngShowPopup", "Withdraw"},
    {"WithdrawlSettinngShowPopup2", "Withdraw"},
    {"ServiceSettinngShowPopup", "Customer service"},
    {"TransactionSettinngShowPopup", "Transactions"},
    {"UserSettingShowPopup", "Settings"},
    {"UserProfileShowPopup", "Profile"},
    {"ChangeNameShowPopup", "Change name"},
    {"BindAccountShowPopup", "Bind account"},
    {"AcitivityShowPopup", "Activity centre"},
    {"EditProfileShowPopup", "Edit profile"},
    {"BankBoxShowPopup", "Bank box"},
    {"VipLevelShowPopup", "VIP"},
    {"ImmediatehowPopup", "Message"},
    {"DailyBonusPopup", "Bonus"},
    {"PiggyBankPopup", "Daily bonus"},
    {"WeeklyPiggyBankPopup", "Weekly bonus"},
};

// The lobby's own menu buttons, top to bottom in the left column.
struct MenuButton {
  // Serves both as the button's object name and as the operation it invokes.
  const char* open;
  const char* caption;
};
// The order here is the order on screen. DressLobby finds several of these buttons by name under
// MainMenuScreen/Menu and binds its own labels to their captions.
constexpr MenuButton kMenuButtons[] = {
    {"DepositSettinngShowPopup", "Deposit"},
    {"WithdrawlSettinngShowPopup", "Withdraw"},
    {"TransactionSettinngShowPopup", "History"},
    {"ServiceSettinngShowPopup", "Service"},
    {"BankBoxShowPopup", "Bank"},
    {"VipLevelShowPopup", "VIP"},
    {"DailyBonusPopup", "Bonus"},
    {"ImmediatehowPopup", "Messages"},
    {"UserSettingShowPopup", "Settings"},
};

// Lays out the daily half at x -260 and the weekly half at x 260, sets which boxes are visible at
// the start, and gives Login the objects to switch between afterwards.
void BuildBonusBoxes(Login* login, GameObject* window) {
  // Daily: the glowing box with its claim button while a bonus is open, the plain one after.
  Label("DailyCaption", window, {-260, 200}, {460, 60}, 34, kGold, "Daily");
  GameObject* daily = Ui("DailyTurnOverBonusPanel", window, {-260, -20}, {460, 380});
  AddImage(daily, Art("panel_dark"));
  GameObject* box = Ui("BoxMoveAnimation", daily, {0, 40}, {300, 220});
  AddImage(Ui("Coin", box, {0, 40}, {140, 140}), Art("coin"));
  MakeButton("ClaimBonus", box, {0, -80}, {240, 80}, "button_green",
             LoginCall(login, &Login::ClaimBonus), "Claim");
  GameObject* boxNormal = Ui("BoxNormal", daily, {0, 40}, {300, 220});
  // The grey tint dims the same coin picture, so the claimed state needs no art of its own.
  AddImage(Ui("Coin", boxNormal, {0, 40}, {140, 140}), Art("coin"), {0.5f, 0.5f, 0.5f, 1});
  Label("Claimed", boxNormal, {0, -80}, {240, 60}, 30, kLight, "Claimed");
  boxNormal->SetActive(false);
  auto* date = Label("DateText", daily, {0, -150}, {440, 50}, 26);
  // Hides the daily boxes and their date together. The "Daily" caption is a child of the window,
  // not of this panel, so it stays visible.
  daily->SetActive(false);

  Label("WeeklyCaption", window, {260, 200}, {460, 60}, 34, kGold, "Weekly");
  GameObject* weekly = Ui("WeeklyBonus", window, {260, -20}, {460, 380});
  AddImage(weekly, Art("panel_dark"));
  GameObject* weeklyBox = Ui("WeeklyBoxMoveAnimation", weekly, {0, 40}, {300, 220});
  AddImage(Ui("Coin", weeklyBox, {0, 40}, {140, 140}), Art("gold"));
  MakeButton("ClaimWeeklyBonus", weeklyBox, {0, -80}, {240, 80}, "button_green",
             LoginCall(login, &Login::ClaimWeeklyBonus), "Claim");
  // The weekly side starts the other way round: its panel is shown with the plain box, and only
  // the claim box is hidden.
  weeklyBox->SetActive(false);
  GameObject* weeklyNormal = Ui("WeeklyBoxNormal", weekly, {0, 40}, {300, 220});
  AddImage(Ui("Coin", weeklyNormal, {0, 40}, {140, 140}), Art("gold"), {0.5f, 0.5f, 0.5f, 1});
  auto* weeklyDate = Label("WeeklyDateText", weekly, {0, -150}, {440, 50}, 26);

  // Login receives these as fields because it has no other link to the window; the weekly panel
  // itself is not passed on, as only its two boxes and date are.
  login->DailyTurnOverBonusPanel = daily;
  login->BoxMoveAnimation = box;
  login->BoxNormal = boxNormal;
  login->DateText = date;
  login->WeeklyBoxMoveAnimation = weeklyBox;
  login->WeeklyBoxNormal = weeklyNormal;
  login->WeeklyDateText = weeklyDate;
}

// Returns the amount text so that the caller can store it in the right Login field; the daily and
// weekly piggy banks share this layout.
engine::Text* BuildPiggyBank(GameObject* window, const char* textName) {
  AddImage(Ui("Coin", window, {0, 60}, {200, 200}), Art("coin"));
  auto* amount = Label(textName, window, {0, -140}, {600, 90}, 64, kGold, "0.0");
  return amount;
}

// The controller sits on the backdrop rather than the window, which is why the whole pop-up is
// passed in. Both are already hidden when this runs.
void BuildVipPanel(const session::Services& services, const PopUp& popUp) {
  auto* vip = popUp.backdrop->AddComponent<lobby::VipController>();
  vip->settings = services.settings;
  GameObject* window = popUp.window;
  vip->CurrentLevel = Label("CurrentLevel", window, {-330, 200}, {300, 50}, 30);
  vip->CurrentLevel->isBurmese = true;
  GameObject* from = Ui("VipFrom", window, {-330, 110}, {120, 120});
  // Both level pictures start without a sprite; the icons they can show are collected in VipIcons
  // below.
  vip->VipFrom = AddImage(from, nullptr);
  GameObject* to = Ui("VipTo", window, {330, 110}, {120, 120});
  vip->VipTo = AddImage(to, nullptr);
  vip->RequirmentsToNextLevel =
      Label("RequirmentsToNextLevel", window, {0, 110}, {360, 60}, 36, kGold);
  GameObject* none = Ui("Vip0Object", window, {0, -130}, {900, 300});
  Label("Text", none, {0, 0}, {900, 300}, 30, kLight, "Deposit to reach VIP 1");
  GameObject* levels = Ui("Vip1to6", window, {0, -130}, {900, 300});
  // Addresses of the six caption fields, so one loop can fill them. Entry i belongs to level i +
  // 1, and the order must stay that way.
  engine::Weak<engine::Text>* captions[] = {&vip->Vip1, &vip->Vip2, &vip->Vip3,
                                            &vip->Vip4, &vip->Vip5, &vip->Vip6};
  // Cards are 150 apart and 145 wide. The centres run from -375 for VIP 1 to 375 for VIP 6, so the
  // outer edges at 447.5 just fit the 900 wide holder.
  for (int i = 0; i < 6; ++i) {
    // One caption a level, shown side by side as small cards.
    auto* card =
        Label("Vip" + std::to_string(i + 1), levels, {-375.0f + 150.0f * i, 0}, {145, 300}, 14);
    card->isBurmese = true;
    *captions[i] = card;
  }
  vip->Vip0Object = none;
  vip->Vip1to6 = levels;
  // Pushed in level order, so an icon's index is its level: index 0 is vip_0 and index 6 is vip_6.
  for (int i = 0; i < kVipIcons; ++i) vip->VipIcons.push_back(Art("vip_" + std::to_string(i)));
}

}  // namespace

// Expects services to be filled in by the caller. Only the settings store is checked for null
// here, and only for the player's name; everything else is passed on as it is.
lobby::Login* BuildLobbyScene(engine::Scene&, const LobbySceneOptions& options) {
  // Scenes carry their own holder; the first one stays and later ones go.
  GameObject::Create("GlobalValueManager")->AddComponent<session::GlobalValueManager>();
  // The same back key check is also given to DressLobby for the quit panel.
  AddProviderLauncher(options.services, options.backKeyDown);
  UserMenu* menu = GameObject::Create("UserMenu")->AddComponent<UserMenu>();
  Login* login = GameObject::Create("Login")->AddComponent<Login>();
  login->services = options.services;
  login->userMenu = menu;
  // Appended in number order, so a picture's index in the list matches its avatar number.
  for (int i = 0; i < kProfilePictures; ++i)
    login->Profilesprite.push_back(Art("avatar_" + std::to_string(i)));

  GameObject* canvas = GameObject::CreateUI("Canvas");
  // Positions below are offsets from the parent's centre unless CornerAnchor is applied, so the
  // canvas spans -960 to 960 across and -540 to 540 upwards.
  canvas->rectTransform()->sizeDelta = {1920, 1080};

  // ---- the lobby screen ----
  GameObject* screen = FullScreen("MainMenuScreen", canvas);
  AddImage(screen, nullptr, {0.08f, 0.12f, 0.2f, 1});
  login->MainMenuScreen = screen;

  // Centred at 480 with a height of 120, the bar fills the strip from 420 to the top edge at 540.
  GameObject* top = Ui("TopBar", screen, {0, 480}, {1920, 120});
  AddImage(top, nullptr, kBar);
  GameObject* profile = MakeButton("UserProfileShowPopup", top, {-870, 0}, {100, 100},
                                   "panel_light", MenuCall(menu, "UserProfileShowPopup"));
  login->ProfileImage = AddImage(Ui("ProfileImage", profile, {0, 0}, {92, 92}), Art("avatar_0"));
  // Falls back to asterisks when there is no settings store or no stored name. The raw name is
  // kept here because DressLobby runs it through the Burmese conversion later; converting it here
  // as well would do so twice.
  std::string name = options.services.settings
                         ? options.services.settings->GetString(session::keys::UserFullName, "****")
                         : "****";
  Label("UserFullName", top, {-690, 18}, {240, 44}, 28, Color::White(), name)->alignment =
      engine::TextAnchor::MiddleLeft;
  // The level text is a child of the badge, so hiding the badge hides both.
  GameObject* badge = Ui("ProfileVip", top, {-830, -35}, {48, 48});
  AddImage(badge, Art("vip_1"));
  login->ProfileVipLevel = Label("ProfileVipLevel", badge, {40, 0}, {40, 40}, 26, kGold, "0");
  badge->SetActive(false);
  login->ProfileVip = badge;
  // The four balance boxes are 370 apart and 360 wide, which leaves a gap of 10 between
  // neighbours.
  login->Amount = Balance("Amount", top, {-420, 0}, "coin", "Balance");
  login->Gold = Balance("Gold", top, {-50, 0}, "gold", "Gold");
  login->BotBank1 = Balance("BotBank1", top, {320, 0}, "coin", "Bank");
  login->BotGoldbank1 = Balance("BotGoldbank1", top, {690, 0}, "gold", "Bank gold");

  GameObject* banner = Ui("Banner", screen, {60, 380}, {1500, 60});
  AddImage(banner, Art("panel_dark"));
  // Must stay a direct child of the banner: ScrollAnnouncement takes this text's parent as the
  // area to clip to and scroll across.
  login->BannerText1 = Label("BannerText1", banner, {0, 0}, {1460, 56}, 28, Color::White());
  login->BannerText1->alignment = engine::TextAnchor::MiddleLeft;
  // Keeps the announcement on a single line, as the sideways scroll needs.
  login->BannerText1->wrap = false;
  // Its left edge at 810 meets the banner's right edge, 60 plus half of 1500. DressLobby replaces
  // the English caption.
  MakeButton("CopyBannerText", screen, {880, 380}, {140, 60}, "button_blue",
             LoginCall(login, &Login::CopyBannerText), "Copy", 26);

  GameObject* column = Ui("Menu", screen, {-840, -60}, {220, 820});
  // Nine buttons step down by 90 from y 360 to y -360. With a height of 80 they reach 400 either
  // way, inside the column's 410; a tenth would run out of it.
  for (std::size_t i = 0; i < std::size(kMenuButtons); ++i) {
    MakeButton(kMenuButtons[i].open, column, {0, 360.0f - 90.0f * static_cast<float>(i)}, {210, 80},
               "button_gold", MenuCall(menu, kMenuButtons[i].open), kMenuButtons[i].caption, 28);
  }
  MakeButton(
      "Logout", screen, {860, -480}, {170, 70}, "button_red",
      [] {
        // The catalog's tiles wait on their holder for the next lobby of this process.
        if (auto* store = lobby::GameCatalogPersistence::Instance())
          store->MoveBCObjectsToBuffaloRoot();
        // The load comes last, after the tiles have left this lobby, and it also runs when there
        // is no holder to move them to.
        engine::SceneManager::LoadScene(lobby::kLoginScene);
      },
      "Log out", 28);

  BuildCatalogPanels(login, screen, canvas, options.services);

  GameObject* activity = Ui("ActivityCenter", screen, {1092, 220}, {300, 110});
  // Without this, x 1092 would count from the centre and lie beyond the right edge at 960.
  // Measured from the left edge it is 132 right of the centre.
  CornerAnchor(activity);
  MakeButton("AcitivityShowPopup", activity, {0, 0}, {290, 100}, "button_blue",
             MenuCall(menu, "AcitivityShowPopup"), "Activities");
  // Login holds the outer object, so switching it also switches the button inside.
  login->ActivityCenter = activity;
  GameObject* bind = MakeButton("BindAccount", screen, {1092, 90}, {290, 100}, "button_green",
                                MenuCall(menu, "BindAccountShowPopup"), "Bind account");
  CornerAnchor(bind);
  CornerAnchor(MakeButton(
      "SlotCabinet", screen, {1400, 220}, {290, 100}, "button_gold",
      [] { engine::SceneManager::LoadScene("SlotCabinet"); }, "Classic Slots"));
  // Starts hidden, like the set-name button below; Login keeps a handle to each so that it can
  // show them.
  bind->SetActive(false);
  login->BindAccount = bind;
  GameObject* setName = MakeButton("EditUserName", top, {-690, -28}, {180, 44}, "button_blue",
                                   MenuCall(menu, "ChangeNameShowPopup"), "Set name", 22);
  setName->SetActive(false);
  login->EditUserName = setName;
  login->VersionTextBurmese =
      Label("VersionTextBurmese", screen, {-600, -515}, {700, 40}, 22, {0.8f, 0.8f, 0.8f, 1});

  // ---- pop-ups of the menu ----
  for (const Titled& t : kTitles) {
    const UserMenu::Pair& pair = PairOpenedBy(t.open);
    PopUp popUp = MakeMenuPopUp(menu, pair, canvas, t.title);
    // A view makes the comparisons below compare characters; comparing the raw pointers would not
    // be reliable.
    const std::string_view open = t.open;
    if (open == "UserProfileShowPopup") {
      GameObject* w = popUp.window;
      login->ProfileInImage =
          AddImage(Ui("ProfileInImage", w, {-380, 150}, {180, 180}), Art("avatar_0"));
      // The profile's own balance line; the lobby's CurrentBalance is the withdrawal screen's.
      Balance("ProfileBalance", w, {120, 170}, "coin", "Balance");
      // Second copies of the bank figures in the top bar, held in fields of their own so that both
      // places can be updated.
      login->BotBank2 = Balance("BotBank2", w, {120, 80}, "coin", "Bank");
      login->BotGoldbank2 = Balance("BotGoldbank2", w, {120, -10}, "gold", "Bank gold");
      MakeButton("EditProfileShowPopup", w, {-380, -60}, {240, 70}, "button_blue",
                 MenuCall(menu, "EditProfileShowPopup"), "Edit", 28);
      GameObject* bindProfile =
          MakeButton("BindAccountProfile", w, {0, -220}, {320, 80}, "button_green",
                     MenuCall(menu, "BindAccountShowPopup"), "Bind account");
      bindProfile->SetActive(false);
      login->BindAccountProfile = bindProfile;
    } else if (open == "VipLevelShowPopup") {
      BuildVipPanel(options.services, popUp);
    } else if (open == "DailyBonusPopup") {
      BuildBonusBoxes(login, popUp.window);
    } else if (open == "PiggyBankPopup") {
      login->PiggyBankText = BuildPiggyBank(popUp.window, "PiggyBankText");
    } else if (open == "WeeklyPiggyBankPopup") {
      login->WeeklyPiggyBankText = BuildPiggyBank(popUp.window, "WeeklyPiggyBankText");
    }
  }

  // Has to follow the loop above, which sets these two windows on the menu. Before it they would
  // be empty, and the messaging builder uses them without a check.
  BuildMessagingPopups(canvas, menu->ServiceSettingObject.get(), menu->ImmediateObject.get(),
                       options.services, options.messaging);

  // ---- update panel, message prompt, covers ----
  GameObject* update = FullScreen("UpdateGame", canvas);
  AddImage(update, nullptr, kBackdrop);
  GameObject* updateWindow = Ui("UpdateWindow", update, {0, 0}, {900, 520});
  AddImage(updateWindow, Art("panel_popup"));
  login->UpdateMessages = Label("UpdateMessages", updateWindow, {0, 60}, {800, 240}, 34);
  MakeButton("UpdateLink", updateWindow, {0, -170}, {300, 90}, "button_green",
             LoginCall(login, &Login::UpdateLink), "Update");
  update->SetActive(false);
  login->UpdateGame = update;

  // DressLobby looks for ErrorPrompt/ErrorPromptWindow/ErrorConfirm, so these three names must
  // stay in step with that path.
  GameObject* prompt = FullScreen("ErrorPrompt", canvas);
  AddImage(prompt, nullptr, kBackdrop);
  GameObject* promptWindow = Ui("ErrorPromptWindow", prompt, {0, 0}, {800, 400});
  AddImage(promptWindow, Art("panel_popup"));
  login->ErrorText = Label("ErrorText", promptWindow, {0, 50}, {700, 200}, 34);
  engine::Weak<GameObject> promptWeak(prompt);
  MakeButton(
      "ErrorConfirm", promptWindow, {0, -120}, {240, 80}, "button_green",
      [promptWeak] {
        if (auto* p = promptWeak.get()) p->SetActive(false);
      },
      "OK");
  prompt->SetActive(false);
  login->ErrorPrompt = prompt;

  GameObject* loading = FullScreen("LoadingScreen", canvas);
  AddImage(loading, nullptr, {0, 0, 0, 0.5f});
  Label("Text", loading, {0, 0}, {600, 80}, 40, Color::White(), "Loading...");
  loading->SetActive(false);
  login->LoadingScreen = loading;

  // Unlike the panels before it, the cover is left active, so a freshly built lobby starts behind
  // it. Login gets the cover, its bar and its percentage text.
  GameObject* cover = FullScreen("LoginPage", canvas);
  AddImage(cover, nullptr, {0.05f, 0.03f, 0.1f, 1});
  Label("Title", cover, {0, 150}, {1200, 160}, 96, kGold, "Casino");
  LoadingBar bar = MakeLoadingBar(cover, "loaddingBarText");
  login->LoadingBar = bar.slider;
  login->loaddingBarText = bar.percent;
  login->LoginPage = cover;

  BuildWalletPopups(*login, *menu, options.services, canvas);
  AddLoadingMessage(cover);

  BuildProfilePopUps(login, menu, options.services, canvas);
  // Kept last because it finds captions and windows by path and quietly skips what is not there
  // yet.
  DressLobby(login, options.services, canvas, options.backKeyDown);
  return login;
}

// The options are copied into each registered builder, because it runs when the scene loads, long
// after this call has returned. Both names build the same lobby.
void RegisterLobbyScene(LobbySceneOptions options) {
  for (const char* name : {lobby::kLobbyScene, lobby::kLobbySceneFromGames}) {
    engine::SceneManager::Register(
        name, [options](engine::Scene& scene) { BuildLobbyScene(scene, options); });
  }
}

}  // namespace scenes
