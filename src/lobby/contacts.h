#pragma once
// The contact channels the server lists, kept in the settings for the contact buttons of both
// screens.
#include "lobby/login_page_records.h"
#include "lobby/login_page_rules.h"

namespace platform {
class SettingsStore;
}

namespace lobby {

// Stores a Telegram or Viber contact under its settings key (the caller saves the store) and
// says which slot it filled; other contacts are left alone. A null store stores nothing.
ContactSlot StoreContact(const Contact& contact, platform::SettingsStore* settings);

}  // namespace lobby
