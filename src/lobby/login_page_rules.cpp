#include "lobby/login_page_rules.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/text/utf.h"

namespace lobby {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

bool IsTooShortOrBlank(std::string_view text) {
  return platform::IsBlank(text) || platform::Utf16Length(text) < 4;
}

ContactSlot ClassifyContact(std::string_view name, std::string_view content) {
  if (content.empty()) return ContactSlot::None;
  if (EqualsIgnoringCase(name, "Telegram")) return ContactSlot::Telegram;
  if (EqualsIgnoringCase(name, "Viber") || content.find("viber://") != std::string_view::npos) {
    return ContactSlot::Viber;
  }
  return ContactSlot::None;
}

std::optional<std::string> TelegramAppLink(std::string_view stored) {
  constexpr std::string_view kPrefix = "tg://resolve?domain=";
  std::string_view name = stored;
  if (stored.find("t.me/") != std::string_view::npos) {
    name = stored.substr(stored.rfind('/') + 1);
  }
  if (name.empty()) return std::nullopt;
  return std::string(kPrefix) + std::string(name);
}

float LoadingBarValue(float start, float elapsed, float duration) {
  float t = duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
  return start + 0.5f * t;
}

std::string LoadingPercentText(float value) {
  // nearbyint follows the default rounding mode, which rounds halves to even.
  return std::to_string(static_cast<long>(std::nearbyint(value * 100.0f))) + "%";
}

}  // namespace lobby
