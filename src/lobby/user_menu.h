#pragma once
// UserMenu: the lobby's one owner of its pop-up panels. Each pop-up is a pair of a window (the
// content, scaled by the animation) and a backdrop (shown while the pop-up is open), with one
// open and one close operation; the lobby's buttons and other screens call them. A second menu
// in the same scene destroys itself; the menu goes with its scene.
#include <string_view>
#include <utility>
#include <vector>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/singleton.h"
#include "widgets/popup_animation.h"

namespace lobby {

class UserMenu : public engine::Singleton<UserMenu> {
 public:
  using Object = engine::Weak<engine::GameObject>;

  float animationDuration = 0.3f;

  Object DepositSettingObject1, DepsoitSettingPanel1;
  Object DepositSettingObject2, DepsoitSettingPanel2;
  Object WithdrawlSettingObject1, WithdrawlSettingPanel1;
  Object WithdrawlSettingObject2, WithdrawlSettingPanel2;
  Object ServiceSettingObject, ServiceSettingPanel;
  Object TransactionSettingObject, TransactionSettingPanel;
  Object UserSettingObject, UserSettingPanel;
  Object UserprofileObject, UserprofilePanel;
  Object ChangeNameObject, ChangeNamePanel;
  Object BindAccountObject, BindAccountPanel;
  Object ActivityCenterObject, ActivityCenterPanel;
  Object EditProfileObject, EditProfilePanel;
  Object BankBoxObject, BankBoxPanel;
  Object VipLevelObject, VipLevelPanel;
  Object ImmediateObject, ImmediatePanel;
  Object DailyBonusObject, DailyBonusPanel;
  Object PiggyBankObject, PiggyBankPanel;
  Object WeeklyPiggyBankObject, WeeklyPiggyBankPanel;

  void DepositSettinngShowPopup() { Open(DepositSettingObject1, DepsoitSettingPanel1); }
  void CloseDepositPopup() { Close(DepositSettingObject1, DepsoitSettingPanel1); }
  void DepositSettinngShowPopup2() { Open(DepositSettingObject2, DepsoitSettingPanel2); }
  void CloseDepositPopup2() { Close(DepositSettingObject2, DepsoitSettingPanel2); }
  void WithdrawlSettinngShowPopup() { Open(WithdrawlSettingObject1, WithdrawlSettingPanel1); }
  void CloseWithdrawlPopup() { Close(WithdrawlSettingObject1, WithdrawlSettingPanel1); }
  void WithdrawlSettinngShowPopup2() { Open(WithdrawlSettingObject2, WithdrawlSettingPanel2); }
  void CloseWithdrawlPopup2() { Close(WithdrawlSettingObject2, WithdrawlSettingPanel2); }
  void ServiceSettinngShowPopup() { Open(ServiceSettingObject, ServiceSettingPanel); }
  void CloseServicePopup() { Close(ServiceSettingObject, ServiceSettingPanel); }
  void TransactionSettinngShowPopup() { Open(TransactionSettingObject, TransactionSettingPanel); }
  void CloseTransactionPopup() { Close(TransactionSettingObject, TransactionSettingPanel); }
  void UserSettingShowPopup() { Open(UserSettingObject, UserSettingPanel); }
  void CloseSettingPopup() { Close(UserSettingObject, UserSettingPanel); }
  void UserProfileShowPopup() { Open(UserprofileObject, UserprofilePanel); }
  void CloseProfilePopup() { Close(UserprofileObject, UserprofilePanel); }
  void ChangeNameShowPopup() { Open(ChangeNameObject, ChangeNamePanel); }
  void CloseChangeNamePopup() { Close(ChangeNameObject, ChangeNamePanel); }
  void BindAccountShowPopup() { Open(BindAccountObject, BindAccountPanel); }
  void CloseBindAccountPopup() { Close(BindAccountObject, BindAccountPanel); }
  void AcitivityShowPopup() { Open(ActivityCenterObject, ActivityCenterPanel); }
  void AcitivityCloseePopup() { Close(ActivityCenterObject, ActivityCenterPanel); }
  void EditProfileShowPopup() { Open(EditProfileObject, EditProfilePanel); }
  void EditProfileCloseePopup() { Close(EditProfileObject, EditProfilePanel); }
  void BankBoxShowPopup() { Open(BankBoxObject, BankBoxPanel); }
  void BankBoxCloseePopup() { Close(BankBoxObject, BankBoxPanel); }
  void VipLevelShowPopup() { Open(VipLevelObject, VipLevelPanel); }
  void VipLevelCloseePopup() { Close(VipLevelObject, VipLevelPanel); }
  void ImmediatehowPopup() { Open(ImmediateObject, ImmediatePanel); }
  void ImmediateCloseePopup() { Close(ImmediateObject, ImmediatePanel); }
  void DailyBonusPopup() { Open(DailyBonusObject, DailyBonusPanel); }
  void DailyBonusCloseePopup() { Close(DailyBonusObject, DailyBonusPanel); }
  // The two piggy-bank openings can be awaited: they end once the window is fully open.
  engine::Routine PiggyBankPopup() { return OpenAndWait(PiggyBankObject, PiggyBankPanel); }
  void PiggyBankCloseePopup() { Close(PiggyBankObject, PiggyBankPanel); }
  engine::Routine WeeklyPiggyBankPopup() {
    return OpenAndWait(WeeklyPiggyBankObject, WeeklyPiggyBankPanel);
  }
  void WeeklyPiggyBankCloseePopup() { Close(WeeklyPiggyBankObject, WeeklyPiggyBankPanel); }

  // Every pair by its pop-up's content name and backdrop name, with its open and close
  // operations, for scene builders that wire one button per operation.
  struct Pair {
    const char* contentName;
    const char* backdropName;
    const char* open;
    const char* close;
    Object UserMenu::*content;
    Object UserMenu::*backdrop;
  };
  static const std::vector<Pair>& Pairs();
  // Runs the named open or close operation; false for a name that is neither.
  bool Invoke(std::string_view operation);

  // A pop-up is open while its backdrop is active.
  static bool IsOpen(const Object& backdrop);

 protected:
  bool persistent() const override { return false; }

 private:
  void Open(const Object& content, const Object& backdrop);
  void Close(const Object& content, const Object& backdrop);
  engine::Routine OpenAndWait(Object content, Object backdrop);
  void Run(const Object& content, engine::Routine animation);
  bool IsAnimating(const engine::GameObject* content) const;

  // The running animation of each window, so a new one replaces it instead of fighting it.
  widgets::PopUpAnimations animations_;
};

}  // namespace lobby
