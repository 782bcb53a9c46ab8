#include "burmese/display.h"

#include "burmese/utf8.h"
#include "burmese/validated.h"
#include "engine/log.h"

namespace burmese {

std::string Display(std::string_view text) {
  if (!IsValidUtf8(text)) {
    engine::Log::Warning("Burmese display text is not valid UTF-8; bad bytes shown as U+FFFD");
    std::string repaired = RepairUtf8(text);
    return detail::Uni2ZGValidated(detail::ConvertUnicodeToTextValidated(repaired));
  }
  // Expansion keeps text well-formed (surrogates never come out), so it is checked only once.
  return detail::Uni2ZGValidated(detail::ConvertUnicodeToTextValidated(text));
}

bool ContainsMyanmar(std::string_view text) {
  // U+1000..U+109F are E1 80 80 .. E1 82 9F in UTF-8.
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) != 0xE1) continue;
    const unsigned char second = static_cast<unsigned char>(text[i + 1]);
    if (second >= 0x80 && second <= 0x82) return true;
  }
  return false;
}

}  // namespace burmese
