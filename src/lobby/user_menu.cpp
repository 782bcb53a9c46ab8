#include "lobby/user_menu.h"

#include "widgets/popup_animation.h"

namespace lobby {

const std::vector<UserMenu::Pair>& UserMenu::Pairs() {
  static const std::vector<Pair> pairs = {
      {"DepositSettingObject1", "DepsoitSettingPanel1", "DepositSettinngShowPopup",
       "CloseDepositPopup", &UserMenu::DepositSettingObject1, &UserMenu::DepsoitSettingPanel1},
      {"DepositSettingObject2", "DepsoitSettingPanel2", "DepositSettinngShowPopup2",
       "CloseDepositPopup2", &UserMenu::DepositSettingObject2, &UserMenu::DepsoitSettingPanel2},
      {"WithdrawlSettingObject1", "WithdrawlSettingPanel1", "WithdrawlSettinngShowPopup",
       "CloseWithdrawlPopup", &UserMenu::WithdrawlSettingObject1,
       &UserMenu::WithdrawlSettingPanel1},
      {"WithdrawlSettingObject2", "WithdrawlSettingPanel2", "WithdrawlSettinngShowPopup2",
       "CloseWithdrawlPopup2", &UserMenu::WithdrawlSettingObject2,
       &UserMenu::WithdrawlSettingPanel2},
      {"ServiceSettingObject", "ServiceSettingPanel", "ServiceSettinngShowPopup",
       "CloseServicePopup", &UserMenu::ServiceSettingObject, &UserMenu::ServiceSettingPanel},
      {"TransactionSettingObject", "TransactionSettingPanel", "TransactionSettinngShowPopup",
       "CloseTransactionPopup", &UserMenu::TransactionSettingObject,
       &UserMenu::TransactionSettingPanel},
      {"UserSettingObject", "UserSettingPanel", "UserSettingShowPopup", "CloseSettingPopup",
       &UserMenu::UserSettingObject, &UserMenu::UserSettingPanel},
      {"UserprofileObject", "UserprofilePanel", "UserProfileShowPopup", "CloseProfilePopup",
       &UserMenu::UserprofileObject, &UserMenu::UserprofilePanel},
      {"ChangeNameObject", "ChangeNamePanel", "ChangeNameShowPopup", "CloseChangeNamePopup",
       &UserMenu::ChangeNameObject, &UserMenu::ChangeNamePanel},
      {"BindAccountObject", "BindAccountPanel", "BindAccountShowPopup", "CloseBindAccountPopup",
       &UserMenu::BindAccountObject, &UserMenu::BindAccountPanel},
      {"ActivityCenterObject", "ActivityCenterPanel", "AcitivityShowPopup", "AcitivityCloseePopup",
       &UserMenu::ActivityCenterObject, &UserMenu::ActivityCenterPanel},
      {"EditProfileObject", "EditProfilePanel", "EditProfileShowPopup", "EditProfileCloseePopup",
       &UserMenu::EditProfileObject, &UserMenu::EditProfilePanel},
      {"BankBoxObject", "BankBoxPanel", "BankBoxShowPopup", "BankBoxCloseePopup",
       &UserMenu::BankBoxObject, &UserMenu::BankBoxPanel},
      {"VipLevelObject", "VipLevelPanel", "VipLevelShowPopup", "VipLevelCloseePopup",
       &UserMenu::VipLevelObject, &UserMenu::VipLevelPanel},
      {"ImmediateObject", "ImmediatePanel", "ImmediatehowPopup", "ImmediateCloseePopup",
       &UserMenu::ImmediateObject, &UserMenu::ImmediatePanel},
      {"DailyBonusObject", "DailyBonusPanel", "DailyBonusPopup", "DailyBonusCloseePopup",
       &UserMenu::DailyBonusObject, &UserMenu::DailyBonusPanel},
      {"PiggyBankObject", "PiggyBankPanel", "PiggyBankPopup", "PiggyBankCloseePopup",
       &UserMenu::PiggyBankObject, &UserMenu::PiggyBankPanel},
      {"WeeklyPiggyBankObject", "WeeklyPiggyBankPanel", "WeeklyPiggyBankPopup",
       "WeeklyPiggyBankCloseePopup", &UserMenu::WeeklyPiggyBankObject,
       &UserMenu::WeeklyPiggyBankPanel},
  };
  return pairs;
}

bool UserMenu::Invoke(std::string_view operation) {
  for (const Pair& pair : Pairs()) {
    if (operation == pair.open) {
      Open(this->*pair.content, this->*pair.backdrop);
      return true;
    }
    if (operation == pair.close) {
      Close(this->*pair.content, this->*pair.backdrop);
      return true;
    }
  }
  return false;
}

bool UserMenu::IsOpen(const Object& backdrop) {
  auto* b = backdrop.get();
  return b && b->activeSelf();
}

void UserMenu::Run(const Object& content, engine::Routine animation) {
  animations_.Run(*this, content.get(), std::move(animation));
}

void UserMenu::Open(const Object& content, const Object& backdrop) {
  widgets::SetPopUpScale(content, 0);
  Run(content, widgets::OpenPopUpAnimation(content, backdrop, animationDuration));
}

void UserMenu::Close(const Object& content, const Object& backdrop) {
  Run(content, widgets::ClosePopUpAnimation(content, backdrop, animationDuration));
}

bool UserMenu::IsAnimating(const engine::GameObject* content) const {
  return animations_.IsAnimating(*this, content);
}

engine::Routine UserMenu::OpenAndWait(Object content, Object backdrop) {
  Open(content, backdrop);
  const engine::GameObject* key = content.get();
  engine::Weak<UserMenu> self(this);
  co_await engine::WaitWhile([&self, key] { return self && self->IsAnimating(key); });
}

}  // namespace lobby
