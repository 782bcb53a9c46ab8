/*
 * Sets the captions of the quit confirmation and opens the stored contact links when their
 * handlers run.
 */
#include "messaging/user_contact.h"

#include "engine/application.h"
#include "engine/log.h"
#include "lobby/element_setters.h"
#include "lobby/login_page_rules.h"
#include "platform/settings/settings_store.h"
#include "session/settings_keys.h"

namespace messaging {

void UserContact::OnEnable() {
  // The captions are set on the first enable only; later enables leave them alone.
  if (shown_) return;
  shown_ = true;
  lobby::SetBurmese(ConfirmQuit, "သေချာပါတယ်။");
  lobby::SetBurmese(CancelQuit, "ပယ်ဖျက်ပါ");
  lobby::SetBurmese(QuitBarText, "ချစ်ရပါသောလူကြီးမင်း ဂိမ်းမှအနားယူတော့မည်ဆိုလျှင် အတည်ပြုသည် ကိုနှိပ်ပေးပါ။");
}

void UserContact::OpenTelegram() {
  // Read on each call, so a link stored later is picked up without a reload.
  const std::string stored = settings ? settings->GetString(session::keys::Telegram, "") : "";
  if (stored.empty()) return;
  // The same rule as the start screen's link: a t.me web link names the user after its last "/".
  std::optional<std::string> link = lobby::TelegramAppLink(stored);
  // A value that yields no app link is opened exactly as stored.
  engine::Application::OpenURL(link ? *link : stored);
}

void UserContact::OpenViber() {
  const std::string stored = settings ? settings->GetString(session::keys::Viber, "") : "";
  engine::Log::Info(stored);
  engine::Application::OpenURL(stored);
}

}  // namespace messaging
