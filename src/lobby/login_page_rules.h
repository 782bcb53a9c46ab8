#pragma once
// The start screen's decisions that need no scene: form checks, contact and link rules, and the
// curve of its loading bar. Kept apart so they can be checked one case at a time.
#include <optional>
#include <string>
#include <string_view>

namespace lobby {

// A name or password the form refuses before sending: empty, only white space, or fewer than
// four UTF-16 code units. There is no upper limit; the form's hints are advice only.
bool IsTooShortOrBlank(std::string_view text);

// Which contact setting a server contact fills, if any. A name of "Telegram" (any letter case)
// wins over the Viber rules; an empty content fills nothing.
enum class ContactSlot { None, Telegram, Viber };
ContactSlot ClassifyContact(std::string_view name, std::string_view content);

// The Telegram app link for a stored value: a public short link ("t.me/<name>") becomes the
// link for the text after its last "/", anything else is taken as the bare name. Returns
// nothing when no name can be formed, so the caller falls back to the stored value.
std::optional<std::string> TelegramAppLink(std::string_view stored);

// Loading-bar value while moving half of the bar from `start` over `duration` seconds.
float LoadingBarValue(float start, float elapsed, float duration);

// "NN%" for a bar value, halves rounded to the even neighbour.
std::string LoadingPercentText(float value);

}  // namespace lobby
