#include "lobby/contacts.h"

#include "platform/settings/settings_store.h"
#include "session/settings_keys.h"

namespace lobby {

ContactSlot StoreContact(const Contact& contact, platform::SettingsStore* settings) {
  ContactSlot slot = ClassifyContact(contact.name, contact.content);
  if (!settings) return slot;
  if (slot == ContactSlot::Telegram) settings->SetString(session::keys::Telegram, contact.content);
  if (slot == ContactSlot::Viber) settings->SetString(session::keys::Viber, contact.content);
  return slot;
}

}  // namespace lobby
