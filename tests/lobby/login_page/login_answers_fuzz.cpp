// Arbitrary bytes as the start screen's server answers: reading the records and applying the
// contact and link rules must fail only with the JSON error the screens catch.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lobby/login_page_records.h"
#include "lobby/login_page_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    auto info = platform::FromJson<lobby::AllinfoRes>(text);
    if (info.data) {
      for (const auto& contact : info.data->contacts) {
        if (lobby::ClassifyContact(contact.name, contact.content) == lobby::ContactSlot::Telegram) {
          (void)lobby::TelegramAppLink(contact.content);
        }
      }
    }
  } catch (const platform::JsonError&) {
  }
  try {
    (void)platform::FromJson<lobby::RegisterRes>(text);
  } catch (const platform::JsonError&) {
  }
  try {
    (void)platform::FromJson<lobby::LoginRes>(text);
  } catch (const platform::JsonError&) {
  }
  (void)lobby::IsTooShortOrBlank(text);
  return 0;
}
