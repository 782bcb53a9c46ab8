#include "lobby/login_page.h"
#include "lobby/login_page_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "burmese/display.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/testing/test_engine.h"
#include "platform/http/fake_http_client.h"
#include "platform/secure/memory_secure_store.h"
#include "platform/settings/file_settings_store.h"
#include "platform/settings/memory_settings_store.h"
#include "scenes/login/login_scene.h"
#include "session/api_manager.h"
#include "session/global_value_manager.h"
#include "session/settings_keys.h"
#include "tests/session/support/http_requests.h"
#include "widgets/popup_animation.h"

namespace lobby {
namespace {

namespace keys = session::keys;
using platform::HttpMethod;
using session::testing::BodyOf;
using session::testing::CountTo;
using session::testing::HeaderOf;
using session::testing::LastTo;

constexpr const char* kLoginPath = "/api/v1/user/auth/login";
constexpr const char* kRegisterPath = "/api/v1/user/auth/register";
constexpr const char* kInfosPath = "/api/v1/user/infos";

const std::string kNoInternet = burmese::Display("အင်တာနက်ချိတ်ဆက်မှု မရှိပါ");
const std::string kWrong = burmese::Display("တစ်ခုခုမှားနေပါသည်");
const std::string kLoginShort = burmese::Display(" 4 မှ 12 ဂဏန်းများ");
const std::string kRegisterShort = burmese::Display("4 မှ 12 ဂဏန်းများ");
const std::string kRejected = burmese::Display("အသုံးပြုသူအမည် (သို့) စကားဝှက်မမှန်ပါ");

constexpr const char* kInfosBody =
    R"({"timestamp":"2026-01-01T00:00:00Z","errorCode":null,"message":"OK","data":{"contacts":[]}})";

class LoginPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session::ServiceConfig config;
    config.apiUrl = "https://api.example.test/";
    config.agentcode = "AG-LOGIN";
    session::GlobalValueManager::Configure(config);
    session::APIManager::Token.clear();
    engine::SceneManager::Register(
        kLobbyScene, [](engine::Scene&) { engine::GameObject::Create("LobbyMarker"); });
  }
  void TearDown() override { session::GlobalValueManager::Configure({}); }

  LoginPage& Build(bool clearAll = false) {
    t.LoadScene(
        [&](engine::Scene& scene) {
          page =
              scenes::BuildLoginScene(scene, {{&settingsStore(), &secure, &http}, clearAll, [this] {
                                                return std::exchange(backPressed, false);
                                              }});
        },
        kLoginScene);
    t.Frames(1);
    return *page;
  }

  // Lets the opening sequence finish (bar, contact information, bar).
  void FinishOpening() { t.Seconds(3.2f); }

  virtual platform::SettingsStore& settingsStore() { return settings; }

  void Type(engine::Weak<engine::InputField> field, const std::string& text) {
    field->SetText(text);
  }
  void FillLogin(const std::string& name, const std::string& password, bool remember) {
    Type(page->User_Name, name);
    Type(page->Password, password);
    page->RememberMeToggle->SetIsOn(remember);
  }
  void FillRegister(const std::string& name, const std::string& password,
                    const std::string& confirmation) {
    Type(page->RegUser_Name, name);
    Type(page->RegPassword, password);
    Type(page->RegConfrirmPassword, confirmation);
  }

  bool Active(const engine::Weak<engine::GameObject>& object) {
    return object && object->activeSelf();
  }
  std::string Prompt() { return Active(page->ErrorPromptPanel) ? page->PromptText->text : ""; }
  int Sent(const char* path) { return CountTo(http, path); }
  int Total() { return static_cast<int>(http.requests().size()); }
  void Respond(HttpMethod method, const char* path, long status, std::string body) {
    http.Script(method, path, session::testing::Answer(status, std::move(body)));
  }
  std::string Token() { return secure.Get(keys::LongLiveTokens).value_or(""); }

  // Declared before the engine: its teardown still stops routines that hold requests.
  platform::MemorySettingsStore settings;
  platform::MemorySecureStore secure;
  platform::FakeHttpClient http;
  engine::testing::TestEngine t;
  LoginPage* page = nullptr;
  bool backPressed = false;
};

TEST_F(LoginPageTest, StartSetsCaptionsAndFillsRememberedCredentials) {
  settings.SetInt(keys::RememberMe, 1);
  settings.SetString(keys::Username, "player01");
  secure.Set(keys::Password, "secret-pass");
  Build();
  EXPECT_EQ(page->User_Name->text(), "player01");
  EXPECT_EQ(page->Password->text(), "secret-pass");
  EXPECT_TRUE(page->RememberMeToggle->isOn());
  // Every caption byte for byte as the screen's texts are written: the same letters with their
  // marks in another order convert to other Zawgyi bytes.
  const struct {
    engine::Weak<engine::Text> LoginPage::*element;
    const char* text;
  } captions[] = {
      {&LoginPage::ConfirmQuit, "သေချာပါတယ်။"},
      {&LoginPage::CancelQuit, "ပယ်ဖျက်ပါ"},
      {&LoginPage::QuitBarText, "ချစ်ရပါသောလူကြီးမင်း ဂိမ်းမှအနားယူတော့မည်ဆိုလျှင် အတည်ပြုသည် ကိုနှိပ်ပေးပါ။"},
      {&LoginPage::accontnameText, "အကောင့်နာမည်"},
      {&LoginPage::accountpasswordText, "အကောင့်စကားဝှက်"},
      {&LoginPage::accountnameInputText, " 4 မှ 12 ဂဏန်းများ"},
      {&LoginPage::AcountPasswordInputText, " 8 မှ 16 ဂဏန်းများ"},
      {&LoginPage::rememberpasswordText, "စကားဝှက်ကိုမှတ်ထားပါ။"},
      {&LoginPage::forgetpasswordText, "စကားဝှက်မေ့နေသည်။"},
      {&LoginPage::RegaccontnameText, "အကောင့်နာမည်"},
      {&LoginPage::RegaccountpasswordText, "အကောင့်စကားဝှက်"},
      {&LoginPage::RegConfirmaccountpasswordText, "စကားဝှက်အတည်ပြုချင်း"},
      {&LoginPage::RegaccountnameInputText, "4 မှ 12 အက္ခရာနှင့်နံပါတ်များ"},
      {&LoginPage::RegAcountPasswordInputText, "8 မှ 12 အက္ခရာနှင့်နံပါတ်များ"},
      {&LoginPage::RegConfirmaccountpasswordInputText, "8 မှ 12 အက္ခရာနှင့်နံပါတ်များ"},
      {&LoginPage::RegisterConfirmText, "သေချာပါတယ်"},
      {&LoginPage::RegConfirmText, "သေချာပါတယ်"},
      {&LoginPage::ConnectingText, "ချိတ်ဆက်နေပါသည်။ ခေတ္တစောင့်ဆိုင်းပေးပါ"},
      {&LoginPage::ErrorConfirmText, "သေချာပါတယ်"},
  };
  for (const auto& c : captions) {
    EXPECT_EQ((page->*c.element)->text, burmese::Display(c.text)) << c.text;
  }
  EXPECT_TRUE(page->CancelQuit->isBurmese);
}

TEST_F(LoginPageTest, WithoutRememberMeTheFieldsStayEmptyAndClearAllWipesTheStore) {
  settings.SetInt(keys::RememberMe, 0);
  settings.SetString(keys::Username, "player01");
  settings.SetString(keys::Telegram, "t.me/x");
  secure.Set(keys::LongLiveTokens, "tok-1");
  Build(/*clearAll=*/true);
  EXPECT_EQ(page->User_Name->text(), "");
  EXPECT_FALSE(page->RememberMeToggle->isOn());
  EXPECT_FALSE(settings.HasKey(keys::Telegram));
  EXPECT_FALSE(settings.Saved().Has(keys::Username));
  EXPECT_EQ(Token(), "");
}

TEST_F(LoginPageTest, LoginChecksNamesLocallyAndSendsLongOnes) {
  struct Case {
    std::string name, password;
    bool sent;
    const char* log;
  } cases[] = {
      {"abc", "password1", false, "Name is required"},
      {"    ", "password1", false, "Name is required"},
      {"abcd", "   ", false, "Phone is required"},
      {"abcd", "abc", false, "Phone is required"},
      {std::string(20, 'n'), "password1", true, nullptr},
  };
  Build();
  FinishOpening();
  for (const auto& c : cases) {
    Respond(HttpMethod::Post, kLoginPath, 401, R"({"message":"bad"})");
    int before = Sent(kLoginPath);
    FillLogin(c.name, c.password, false);
    page->UserLogin();
    t.Frames(2);
    EXPECT_EQ(Sent(kLoginPath) - before, c.sent ? 1 : 0) << c.name;
    if (c.log) {
      EXPECT_TRUE(t.log.Contains(c.log)) << c.name;
      EXPECT_EQ(Prompt(), kLoginShort) << c.name;
    }
  }
  auto request = LastTo(http, kLoginPath);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, HttpMethod::Post);
  EXPECT_EQ(request->url, "https://api.example.test/api/v1/user/auth/login");
  EXPECT_EQ(BodyOf(*request),
            R"({"username":")" + std::string(20, 'n') + R"(","password":"password1"})");
  EXPECT_EQ(HeaderOf(*request, "agentCode"), "AG-LOGIN");
  EXPECT_EQ(HeaderOf(*request, "Content-Type"), "application/json");
  EXPECT_EQ(HeaderOf(*request, "Authorization"), std::nullopt);
}

TEST_F(LoginPageTest, SuccessfulLoginStoresTheTokenAndEntersTheLobby) {
  Build();
  FinishOpening();
  Respond(
      HttpMethod::Post, kLoginPath, 200,
      R"({"token":"tok-abc","tokenExpiredAt":"x","refreshToken":"r","refreshTokenExpiredAt":"y"})");
  FillLogin("player01", "password1", true);
  page->UserLogin();
  EXPECT_TRUE(Active(page->LoginLoading));
  EXPECT_TRUE(Active(page->LoadingScreen));
  t.Frames(3);
  EXPECT_EQ(Token(), "tok-abc");
  EXPECT_EQ(engine::SceneManager::activeSceneName(), kLobbyScene);
}

TEST_F(LoginPageTest, RememberMeIsAppliedBeforeTheAnswerEvenWhenTheLoginFails) {
  Build();
  FinishOpening();
  Respond(HttpMethod::Post, kLoginPath, 401, R"({"message":"wrong"})");
  FillLogin("player01", "password1", true);
  page->UserLogin();
  EXPECT_EQ(settings.Saved().GetString(keys::Username, ""), "player01");
  EXPECT_EQ(secure.Get(keys::Password), "password1");
  EXPECT_EQ(settings.Saved().GetInt(keys::RememberMe, -1), 1);
  t.Frames(3);
  EXPECT_EQ(Prompt(), kRejected);
  EXPECT_EQ(secure.Get(keys::Password), "password1");

  FillLogin("player01", "password1", false);
  page->UserLogin();
  EXPECT_FALSE(settings.Saved().Has(keys::Username));
  EXPECT_EQ(secure.Get(keys::Password), std::nullopt);
  EXPECT_EQ(settings.Saved().GetInt(keys::RememberMe, -1), 0);
}

// What the player sees for each kind of answer; the stored token never changes on failure.
TEST_F(LoginPageTest, LoginAnswersThatFailLeaveTheTokenAndHideBothCovers) {
  struct Case {
    int status;
    const char* body;
    const std::string* prompt;
  } cases[] = {
      {200, "<html><body>502 Bad Gateway</body></html>", &kWrong},
      {502, "<html>gateway</html>", &kWrong},
      {401, R"({"timestamp":"t","errorCode":"AUTH","message":"bad credentials"})", &kRejected},
      {500, R"({"message":"oops"})", &kRejected},
      {200, "", &kWrong},
      {200, "{not json", &kWrong},
      {200, R"({"token":""})", &kWrong},
  };
  secure.Set(keys::LongLiveTokens, "old-token");
  Build();
  FinishOpening();
  for (const auto& c : cases) {
    Respond(HttpMethod::Post, kLoginPath, c.status, c.body);
    FillLogin("player01", "password1", false);
    page->UserLogin();
    t.Frames(3);
    EXPECT_EQ(Prompt(), *c.prompt) << c.status << " " << c.body;
    EXPECT_FALSE(Active(page->LoadingScreen)) << c.body;
    EXPECT_FALSE(Active(page->LoginLoading)) << c.body;
    EXPECT_EQ(Token(), "old-token") << c.body;
    EXPECT_EQ(engine::SceneManager::activeSceneName(), kLoginScene);
    page->ErrorPromptPanel->SetActive(false);
  }
}

TEST_F(LoginPageTest, NoInternetStopsEveryWayInBeforeAnyRequest) {
  Build();
  FinishOpening();
  t.app().reachability = engine::NetworkReachability::NotReachable;
  FillLogin("player01", "password1", true);
  FillRegister("player01", "password1", "password1");
  Type(page->AgentInviteCode, "INV1");
  secure.Set(keys::LongLiveTokens, "tok");
  int before = Total();
  for (auto operation :
       {&LoginPage::UserLogin, &LoginPage::UserRegister, &LoginPage::UserQuitLogin,
        &LoginPage::UserLoginWithAgentCode, &LoginPage::UserLoginWithoutAgentCode}) {
    page->ErrorPromptPanel->SetActive(false);
    // Not (object->*member)(): g++ 12 with -fsanitize=undefined miscompiles that here.
    std::invoke(operation, page);
    t.Frames(2);
    EXPECT_EQ(Prompt(), kNoInternet);
    EXPECT_FALSE(Active(page->LoginLoading));
  }
  EXPECT_EQ(Total(), before);
  EXPECT_FALSE(settings.HasKey(keys::agentInviteCode));
  EXPECT_EQ(engine::SceneManager::activeSceneName(), kLoginScene);
}

TEST_F(LoginPageTest, RegistrationChecksTheFormLocally) {
  struct Case {
    std::string name, password, confirmation;
    std::string prompt;
  } cases[] = {
      {"abc", "password1", "password1", kRegisterShort},
      {"abcd", "pw", "pw", kRegisterShort},
      {"abcd", "password1", "   ", kRegisterShort},
      {"abcd", "password1", "Password1", burmese::Display("နှစ်ကြိမ်ထည့်သောစကားဝှက်မတူပါ")},
  };
  Build();
  FinishOpening();
  for (const auto& c : cases) {
    FillRegister(c.name, c.password, c.confirmation);
    page->UserRegister();
    t.Frames(1);
    EXPECT_EQ(Prompt(), c.prompt) << c.name << "/" << c.confirmation;
    page->ErrorPromptPanel->SetActive(false);
  }
  EXPECT_EQ(Sent(kRegisterPath), 0);
}

TEST_F(LoginPageTest, RegistrationSuccessStoresTokenAndShowsTheServerMessage) {
  Build();
  FinishOpening();
  // An errorCode inside a 2xx envelope does not make the call fail.
  Respond(HttpMethod::Post, kRegisterPath, 200,
          R"({"timestamp":"t","errorCode":"W01","message":"ကြိုဆိုပါတယ်","data":{"token":"tok-new"}})");
  page->RememberMeToggle->SetIsOn(true);
  FillRegister("newplayer", "password1", "password1");
  page->UserRegister();
  t.Frames(3);
  EXPECT_EQ(Token(), "tok-new");
  EXPECT_TRUE(Active(page->RegPanel));
  EXPECT_EQ(page->RegokText->text, burmese::Display("ကြိုဆိုပါတယ်"));
  EXPECT_EQ(settings.Saved().GetString(keys::Username, ""), "newplayer");
  EXPECT_EQ(secure.Get(keys::Password), "password1");
  EXPECT_FALSE(Active(page->LoadingScreen));
  auto request = LastTo(http, kRegisterPath);
  ASSERT_TRUE(request);
  EXPECT_EQ(BodyOf(*request),
            R"({"username":"newplayer","password":"password1","confirmPassword":"password1"})");
  EXPECT_EQ(HeaderOf(*request, "Authorization"), std::nullopt);

  // The new token is stored, so quick login enters the lobby straight away.
  int requests = Total();
  page->UserQuitLogin();
  EXPECT_TRUE(Active(page->LoginLoading));
  t.Frames(1);
  EXPECT_EQ(engine::SceneManager::activeSceneName(), kLobbyScene);
  EXPECT_EQ(Total(), requests);
}

TEST_F(LoginPageTest, RejectedOrUnreadableRegistrationKeepsTheOldToken) {
  struct Case {
    int status;
    const char* body;
  } cases[] = {
      {409, R"({"message":"taken"})"},
      {200, "<!DOCTYPE html><html></html>"},
      {200, ""},
      {200, R"({"message":"ok"})"},  // no data
  };
  secure.Set(keys::LongLiveTokens, "old-token");
  Build();
  FinishOpening();
  for (const auto& c : cases) {
    Respond(HttpMethod::Post, kRegisterPath, c.status, c.body);
    FillRegister("newplayer", "password1", "password1");
    page->UserRegister();
    t.Frames(3);
    EXPECT_EQ(Prompt(), kWrong) << c.body;
    EXPECT_FALSE(Active(page->LoadingScreen));
    EXPECT_FALSE(Active(page->RegPanel));
    EXPECT_EQ(Token(), "old-token");
    page->ErrorPromptPanel->SetActive(false);
  }
}

TEST_F(LoginPageTest, QuickLoginWithoutTokenAsksForAnInviteCode) {
  Build();
  FinishOpening();
  int requests = Total();
  page->UserQuitLogin();
  t.Seconds(0.5f);
  EXPECT_TRUE(Active(page->AgentInviteCodePanel));
  EXPECT_EQ(page->AgentInviteCodeObject->transform().localScale.x, 1.0f);
  EXPECT_EQ(engine::SceneManager::activeSceneName(), kLoginScene);

  page->UserLoginWithAgentCode();
  EXPECT_EQ(Prompt(), burmese::Display("InviteCode ရိုက်ထည့်ပါ"));
  EXPECT_FALSE(settings.HasKey(keys::agentInviteCode));

  Type(page->AgentInviteCode, "INV-42");
  page->UserLoginWithAgentCode();
  EXPECT_EQ(settings.Saved().GetString(keys::agentInviteCode, ""), "INV-42");
  EXPECT_TRUE(t.log.Contains("input agent code is INV-42"));
  EXPECT_TRUE(Active(page->LoginLoading));
  t.Frames(1);
  EXPECT_EQ(engine::SceneManager::activeSceneName(), kLobbyScene);
  EXPECT_EQ(Total(), requests);
}

TEST_F(LoginPageTest, OpeningSequenceMovesTheBarAroundTheContactFetch) {
  Respond(HttpMethod::Get, kInfosPath, 200, kInfosBody);
  Build();
  EXPECT_TRUE(Active(page->LoginLoading));
  t.Seconds(0.6f);
  EXPECT_NEAR(page->LoadingBar->value(), 0.25f, 0.01f);
  EXPECT_EQ(page->loadingPercentText->text,
            std::to_string(int(std::nearbyint(page->LoadingBar->value() * 100))) + "%");
  EXPECT_EQ(Sent(kInfosPath), 0);
  t.Seconds(0.7f);
  EXPECT_EQ(Sent(kInfosPath), 1);
  EXPECT_TRUE(t.log.Contains("Sending request to: https://api.example.test/api/v1/user/infos"));
  t.Frames(2);
  EXPECT_GE(page->LoadingBar->value(), 0.5f);
  t.Seconds(1.8f);
  EXPECT_EQ(page->LoadingBar->value(), 1.0f);
  EXPECT_EQ(page->loadingPercentText->text, "100%");
  EXPECT_FALSE(Active(page->LoginLoading));
  EXPECT_FALSE(t.log.Contains("failed"));
  auto infos = LastTo(http, kInfosPath);
  ASSERT_TRUE(infos);
  EXPECT_EQ(HeaderOf(*infos, "Authorization"), "Bearer ");  // no token yet on a fresh start
  EXPECT_EQ(HeaderOf(*infos, "agentCode"), "AG-LOGIN");
}

TEST_F(LoginPageTest, ContactsFillTelegramAndViberLaterOnesWinning) {
  Respond(HttpMethod::Get, kInfosPath, 200, R"({"data":{"contacts":[
      {"name":"telegram","content":"https://t.me/first"},
      {"name":"Viber","content":"viber://chat?number=1"},
      {"name":"Hotline","content":"viber://chat?number=2"},
      {"name":"TELEGRAM","content":"https://t.me/second"},
      {"name":"Telegram","content":""},
      {"name":"Facebook","content":"https://facebook.com/x"}]}})");
  Build();
  FinishOpening();
  EXPECT_EQ(settings.Saved().GetString(keys::Telegram, ""), "https://t.me/second");
  EXPECT_EQ(settings.Saved().GetString(keys::Viber, ""), "viber://chat?number=2");
  EXPECT_TRUE(t.log.Contains("Telegram saved"));
  EXPECT_TRUE(t.log.Contains("Viber saved"));
  EXPECT_FALSE(Active(page->VersionPanel));

  page->OpenTelegram();
  page->OpenViber();
  ASSERT_EQ(t.app().openedUrls.size(), 2u);
  EXPECT_EQ(t.app().openedUrls[0], "tg://resolve?domain=second");
  EXPECT_EQ(t.app().openedUrls[1], "viber://chat?number=2");
}

TEST_F(LoginPageTest, ContactButtonsDoNothingWithoutAStoredValue) {
  Build();
  FinishOpening();
  page->OpenTelegram();
  settings.SetString(keys::Viber, "   ");
  page->OpenViber();
  EXPECT_TRUE(t.app().openedUrls.empty());
  settings.SetString(keys::Telegram, "casino_help");
  page->OpenTelegram();
  EXPECT_EQ(t.app().openedUrls, std::vector<std::string>{"tg://resolve?domain=casino_help"});
}

TEST_F(LoginPageTest, TelegramFallsBackToTheStoredValueWhenTheAppLinkDoesNotOpen) {
  Build();
  FinishOpening();
  t.app().refusedSchemes = {"tg"};  // no Telegram app on this device
  settings.SetString(keys::Telegram, "https://t.me/casino_help");
  page->OpenTelegram();
  EXPECT_EQ(t.app().refusedUrls, std::vector<std::string>{"tg://resolve?domain=casino_help"});
  EXPECT_EQ(t.app().openedUrls, std::vector<std::string>{"https://t.me/casino_help"});
}

TEST_F(LoginPageTest, ForceUpdateShowsTheUpdatePanelOnlyWhenTrue) {
  struct Case {
    const char* forceUpdate;
    bool shown;
  } cases[] = {{"true", true}, {"false", false}, {"null", false}};
  for (const auto& c : cases) {
    Respond(
        HttpMethod::Get, kInfosPath, 200,
        std::string(
            R"({"data":{"versionSetting":{"title":"Update now","description":"https://update.example.test/","versionCode":"2.1","forceUpdate":)") +
            c.forceUpdate + "}}}");
    Build();
    FinishOpening();
    EXPECT_EQ(Active(page->VersionPanel), c.shown) << c.forceUpdate;
    if (c.shown) {
      EXPECT_EQ(page->Title->text, burmese::Display("Update now"));
      page->OpenUpdate();
      EXPECT_EQ(t.app().openedUrls.back(), "https://update.example.test/");
    }
  }
}

TEST_F(LoginPageTest, ContactFailuresOnlyLog) {
  Respond(HttpMethod::Get, kInfosPath, 401, R"({"message":"no token"})");
  Build();
  FinishOpening();
  EXPECT_TRUE(t.log.Contains("Account generate failed: "));
  EXPECT_TRUE(t.log.Contains("Status Code: 401"));
  EXPECT_FALSE(Active(page->ErrorPromptPanel));
  EXPECT_FALSE(Active(page->LoginLoading));
}

TEST_F(LoginPageTest, BackKeyClosesTheLoginFormThenAsksBeforeQuitting) {
  Build();
  FinishOpening();
  page->AccountLoginPopup();
  t.Seconds(0.4f);
  ASSERT_TRUE(Active(page->LoginPanel));
  auto pressBack = [&] {
    backPressed = true;
    t.Frames(1);
  };
  pressBack();
  EXPECT_FALSE(Active(page->LoginPanel));
  EXPECT_FALSE(Active(page->QuitPanel));
  pressBack();
  EXPECT_TRUE(Active(page->QuitPanel));
  t.Seconds(0.4f);
  pressBack();  // nothing more while the confirmation is open
  EXPECT_TRUE(Active(page->QuitPanel));
  EXPECT_EQ(page->QuitObject->transform().localScale.x, 1.0f);
  EXPECT_FALSE(t.app().quitRequested);
  page->QuitAPP();
  EXPECT_TRUE(t.app().quitRequested);
}

TEST_F(LoginPageTest, PopUpsGrowOnTheSmoothstepCurveToExactlyOne) {
  Build();
  FinishOpening();
  page->ShowRegisterPoUp();
  auto scale = [&] { return page->RegisterObject->transform().localScale.x; };
  EXPECT_TRUE(Active(page->RegisterPanel));
  EXPECT_LT(scale(), 0.01f);
  std::vector<float> seen;
  for (int i = 0; i < 20; ++i) {
    t.Frames(1);
    seen.push_back(scale());
  }
  // 60 frames a second: nine or ten frames of time have passed after the ninth frame.
  EXPECT_GE(seen[8], widgets::PopUpScale(9 / 60.0f, 0.3f) - 1e-4f);
  EXPECT_LE(seen[8], widgets::PopUpScale(10 / 60.0f, 0.3f) + 1e-4f);
  EXPECT_LT(seen[15], 1.0f);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  EXPECT_EQ(seen.back(), 1.0f);

  // A frame longer than the animation jumps straight to full size.
  page->AgentInvitePopup();
  t.engine.Tick(0.5f);
  t.engine.Tick(0.5f);
  EXPECT_EQ(page->AgentInviteCodeObject->transform().localScale.x, 1.0f);
}

// Every line logged while logging in and registering, with every answer kind, is free of the
// passwords and tokens involved.
TEST_F(LoginPageTest, NoPasswordOrTokenEverReachesTheLog) {
  const std::string password = "Pw-7f3a9c";
  const std::string token = "tok-5e1b77d2";
  Build();
  FinishOpening();
  for (int status : {200, 401}) {
    Respond(HttpMethod::Post, kLoginPath, status, R"({"token":")" + token + R"(","message":"x"})");
    FillLogin("player01", password, true);
    page->UserLogin();
    t.Frames(3);
    Build();
    FinishOpening();
    Respond(HttpMethod::Post, kRegisterPath, status,
            R"({"message":"ok","data":{"token":")" + token + R"("}})");
    FillRegister("player02", password, password);
    page->UserRegister();
    t.Frames(3);
    Build();
    FinishOpening();
  }
  ASSERT_GT(t.log.Lines().size(), 5u);
  for (const auto& line : t.log.Lines()) {
    EXPECT_EQ(line.text.find(password), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
  }
  EXPECT_TRUE(
      t.log.Contains("Sending POST request to: https://api.example.test/api/v1/user/auth/login"));
}

// The store on disk: the token and the remembered password live in the secure store only.
class LoginPageOnDiskTest : public LoginPageTest {
 protected:
  void SetUp() override {
    LoginPageTest::SetUp();
    file = std::filesystem::path(t.dataFolder()) / platform::kSettingsFileName;
    disk = std::make_unique<platform::FileSettingsStore>(file);
  }
  void TearDown() override {
    t.LoadScene([](engine::Scene&) {}, "Empty");  // nothing may use the store after it goes
    LoginPageTest::TearDown();
  }
  platform::SettingsStore& settingsStore() override { return *disk; }
  std::filesystem::path file;
  std::unique_ptr<platform::FileSettingsStore> disk;
};

TEST_F(LoginPageOnDiskTest, SettingsFileHoldsNeitherPasswordNorToken) {
  const std::string password = "Pw-disk-91";
  Build();
  FinishOpening();
  Respond(HttpMethod::Post, kRegisterPath, 200,
          R"({"message":"ok","data":{"token":"tok-disk-reg"}})");
  page->RememberMeToggle->SetIsOn(true);
  FillRegister("diskplayer", password, password);
  page->UserRegister();
  t.Frames(3);
  Respond(HttpMethod::Post, kLoginPath, 200, R"({"token":"tok-disk-login"})");
  FillLogin("diskplayer", password, true);
  page->UserLogin();
  t.Frames(3);

  EXPECT_EQ(secure.Get(keys::LongLiveTokens), "tok-disk-login");
  EXPECT_EQ(secure.Get(keys::Password), password);
  std::ifstream in(file);
  std::stringstream content;
  content << in.rdbuf();
  ASSERT_NE(content.str().find("diskplayer"), std::string::npos) << content.str();
  EXPECT_EQ(content.str().find(password), std::string::npos);
  EXPECT_EQ(content.str().find("tok-disk"), std::string::npos);
  EXPECT_EQ(content.str().find("LongLiveTokens"), std::string::npos);
  EXPECT_EQ(content.str().find("\"Password\""), std::string::npos);
}

}  // namespace
}  // namespace lobby
