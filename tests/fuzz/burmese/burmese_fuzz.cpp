// Arbitrary bytes through the display conversion, and valid UTF-8 through both directions and
// escape expansion: nothing may crash or come out ill-formed, and the fast conversion (which
// skips rules and stretches it proves cannot match) must agree with applying every rule.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "burmese/converter.h"
#include "burmese/display.h"
#include "burmese/numbers_to_uni.h"
#include "burmese/utf8.h"
#include "engine/log.h"
#include "platform/regex/regex.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "burmese fuzz: %s\n", what);
    std::abort();
  }
}

// Every rule compiled once and applied to the whole text, with no shortcuts.
class Reference {
 public:
  explicit Reference(const std::vector<burmese::Rule>& rules) {
    for (const burmese::Rule& rule : rules) {
      steps_.push_back({platform::Regex(rule.From), platform::RegexTemplate(rule.To)});
    }
  }
  std::string Apply(std::string_view text) const {
    std::string current(text);
    for (const auto& step : steps_) current = step.regex.ReplaceAll(current, step.replacement);
    return current;
  }

 private:
  struct Step {
    platform::Regex regex;
    platform::RegexTemplate replacement;
  };
  std::vector<Step> steps_;
};

// Random bytes seldom spell Burmese; this reads each byte as a Myanmar character (or one of a
// few separators the rules look at) so that the rules get dense text to work on.
std::string DenseBurmese(std::string_view bytes) {
  static const char* const kOthers[] = {" ",      "\n", "\u200B",  "/",          "x",
                                        "\r",     "\f", "\\u1031", "\U0001F600", "1",
                                        "\u00E9", "\\", "u",       "\u10A0"};
  std::string text;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0xA0) {
      burmese::AppendUtf8(text, 0x1000 + b);
    } else {
      text += kOthers[(b - 0xA0) % (sizeof kOthers / sizeof kOthers[0])];
    }
  }
  return text;
}

void CheckAll(std::string_view text) {
  static const Reference uni(burmese::Converter::UniRules());
  static const Reference zg(burmese::Converter::ZGRules());
  std::string zawgyi = burmese::Converter::Uni2ZG(text);
  std::string unicode = burmese::Converter::ZG2Uni(text);
  std::string expanded = burmese::NumbersToUni::ConvertUnicodeToText(text);
  Check(burmese::IsValidUtf8(zawgyi), "Uni2ZG gave ill-formed UTF-8");
  Check(burmese::IsValidUtf8(unicode), "ZG2Uni gave ill-formed UTF-8");
  Check(burmese::IsValidUtf8(expanded), "escape expansion gave ill-formed UTF-8");
  Check(zawgyi == uni.Apply(text), "Uni2ZG differs from applying every rule");
  Check(unicode == zg.Apply(text), "ZG2Uni differs from applying every rule");
  Check(burmese::Display(text) == burmese::Converter::Uni2ZG(expanded),
        "Display differs from expansion then Uni2ZG");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // What a label shows is well-formed whatever the server sent.
  Check(burmese::IsValidUtf8(burmese::Display(bytes)), "Display gave ill-formed UTF-8");
  if (burmese::IsValidUtf8(bytes)) CheckAll(bytes);
  CheckAll(DenseBurmese(bytes));
  return 0;
}
