#pragma once
// WithdrawlHistory: the list of the player's withdrawal requests, one row each, rebuilt every
// time the history is shown. A row's details button (DetailsDataClicker) raises a class-wide
// event that the detail pop-up (WithdrawlInfoClose) listens to while it is enabled.
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/signal.h"
#include "engine/ui.h"
#include "session/services.h"
#include "widgets/popup_animation.h"

namespace wallet {

struct TransactionContent;

class WithdrawlHistory : public engine::Behaviour {
 public:
  template <class T>
  using Ref = engine::Weak<T>;

  session::Services services;

  Ref<engine::GameObject> RowTemplate;
  Ref<engine::GameObject> TransactionContent;  // container of the rows
  Ref<engine::GameObject> LoadingPanel;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine LoadHistory();
  void FillRow(engine::GameObject& row, const wallet::TransactionContent& entry);
  void ClearRows();
};

class DetailsDataClicker : public engine::Behaviour {
 public:
  // Date, status, name, phone, amount of the row whose details were asked for.
  static inline engine::Signal<const std::string&, const std::string&, const std::string&,
                               const std::string&, const std::string&>
      OnClicked;

  engine::Weak<engine::Button> button;
  std::string date, status, name, phone, amount;

  void Initialize(std::string date, std::string status, std::string name, std::string phone,
                  std::string amount);
  void HandleClick();
};

class WithdrawlInfoClose : public engine::Behaviour {
 public:
  template <class T>
  using Ref = engine::Weak<T>;

  Ref<engine::GameObject> WithdrawDetailObject, WithdrawDetailPanel;
  Ref<engine::Text> Date, Status, Name, Phone, Amount;
  float animationDuration = 0.3f;

  void WithdrawDetaillCloseePopup();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show(const std::string& date, const std::string& status, const std::string& name,
            const std::string& phone, const std::string& amount);

  engine::ListenerId listener_ = 0;
  widgets::PopUpAnimations animations_;
};

}  // namespace wallet
