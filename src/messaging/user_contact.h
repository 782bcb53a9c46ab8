#pragma once
// UserContact: the lobby's contact links (the operator's Telegram and Viber contacts, from the
// settings the lobby's contact load wrote) and the captions of its quit confirmation.
#include "engine/component.h"
#include "engine/ui.h"

namespace platform {
class SettingsStore;
}

namespace messaging {

class UserContact : public engine::Behaviour {
 public:
  platform::SettingsStore* settings = nullptr;
  engine::Weak<engine::Text> ConfirmQuit, CancelQuit, QuitBarText;

  void OpenTelegram();
  void OpenViber();

 protected:
  void OnEnable() override;

 private:
  bool shown_ = false;
};

}  // namespace messaging
