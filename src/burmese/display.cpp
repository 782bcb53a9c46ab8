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

}  // namespace burmese
