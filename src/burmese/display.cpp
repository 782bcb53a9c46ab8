#include "burmese/display.h"

#include "burmese/converter.h"
#include "burmese/numbers_to_uni.h"
#include "burmese/utf8.h"
#include "engine/log.h"

namespace burmese {

std::string Display(std::string_view text) {
  if (!IsValidUtf8(text)) {
    engine::Log::Warning("Burmese display text is not valid UTF-8; bad bytes shown as U+FFFD");
    std::string repaired = RepairUtf8(text);
    return Converter::Uni2ZG(NumbersToUni::ConvertUnicodeToText(repaired));
  }
  return Converter::Uni2ZG(NumbersToUni::ConvertUnicodeToText(text));
}

}  // namespace burmese
