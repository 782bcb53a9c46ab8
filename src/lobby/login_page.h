#pragma once
// LoginPage: the start screen ("Login"). Four ways into the lobby: log in, register, continue
// with the stored token, or enter (or skip) an agent invite code so the lobby generates a guest
// account. Every way ends by loading "MainMenu1" behind the LoginLoading cover. The scene
// builder creates the elements and fills the fields below.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "session/services.h"
#include "widgets/popup_animation.h"

namespace session {
struct RestReactions;
}

namespace lobby {

inline constexpr const char* kLoginScene = "Login";
inline constexpr const char* kLobbyScene = "MainMenu1";
// The same lobby under the name the game screens leave for.
inline constexpr const char* kLobbySceneFromGames = "MainMenu";

class LoginPage : public engine::Behaviour {
 public:
  template <class T>
  using Ref = engine::Weak<T>;
  using Object = Ref<engine::GameObject>;

  session::Services services;
  // Whether the platform back key went down this frame; the host provides it.
  std::function<bool()> backKeyDown;

  // Pop-up pairs: the content that scales and the backdrop that is shown with it.
  Object QuitObject, QuitPanel;
  Object LoginObject, LoginPanel;
  Object RegisterObject, RegisterPanel;
  Object RegObject, RegPanel;
  Object AgentInviteCodeObject, AgentInviteCodePanel;
  Object ErrorPromptObject, ErrorPromptPanel;

  Ref<engine::InputField> User_Name, Password;
  Ref<engine::Toggle> RememberMeToggle;
  Ref<engine::InputField> RegUser_Name, RegPassword, RegConfrirmPassword;
  Ref<engine::InputField> AgentInviteCode;

  Ref<engine::Text> PromptText, RegokText, Title;
  Object VersionPanel;
  std::string versionlink;

  Object LoadingScreen;  // while a request is in flight
  Object LoginLoading;   // while the lobby loads, and during the opening sequence
  Ref<engine::Slider> LoadingBar;
  Ref<engine::Text> loadingPercentText;

  float animationDuration = 0.3f;
  // Scene flag: erase the whole settings store when the screen starts.
  bool ClearALl = false;

  // Fixed captions.
  Ref<engine::Text> ConfirmQuit, CancelQuit, QuitBarText;
  Ref<engine::Text> accontnameText, accountpasswordText, accountnameInputText,
      AcountPasswordInputText, rememberpasswordText, forgetpasswordText;
  Ref<engine::Text> RegaccontnameText, RegaccountpasswordText, RegConfirmaccountpasswordText,
      RegaccountnameInputText, RegAcountPasswordInputText, RegConfirmaccountpasswordInputText;
  Ref<engine::Text> RegisterConfirmText, RegConfirmText, ConnectingText, ErrorConfirmText;

  // Operations bound to the screen's controls.
  void AccountLoginPopup();
  void ShowRegisterPoUp();
  void UserLogin();
  void UserRegister();
  void UserQuitLogin();
  void UserLoginWithAgentCode();
  void UserLoginWithoutAgentCode();
  void OpenTelegram();
  void OpenViber();
  void OpenUpdate();
  void QuitAPP();
  // The opening sequence: bar to half, contact information, bar to full, cover hidden.
  engine::Routine AnimateLoading();

  // One press of the platform back key (Update checks for it every frame).
  void OnBackKey();

  // Used by the operations above.
  void ShowErrorPrompt();
  void AgentInvitePopup();
  void ShowRegisterSuccessful();
  void QuitShowPopup();
  engine::Routine AnimatePopUp(Object content, Object backdrop);
  void SaveCredentials(const std::string& accountName, const std::string& password);
  void LoadCredentials();
  void ClearCredentials();
  engine::Routine UserContact();
  void UpdateLoadingText();

 protected:
  void Start() override;
  void Update() override;

 private:
  // ShowErrorPrompt with the message put through the display conversion.
  void Prompt(std::string_view message);
  // The overlay and error prompt the form's requests share.
  session::RestReactions FormReactions();
  void OpenPopUp(const Object& content, const Object& backdrop);
  engine::Routine MoveBar(float start, float duration);
  void SetBar(float value);
  void EnterLobby();
  bool Reachable() const;
  void StoreToken(const std::string& token);

  // The running opening animation of each pop-up, so reopening restarts it.
  widgets::PopUpAnimations popUpAnimations_;
};

}  // namespace lobby
