#include "lobby/catalog_rules.h"

namespace lobby {

bool IsJackpotTile(const GetSlotContent& entry) {
  return !entry.jackpotLogoImageUrl.empty() || !entry.jackpotBarBigImageUrl.empty() ||
         !entry.jackpotBarSmallImageUrl.empty();
}

float RoomChanceOf(const GetSlotContent& entry) {
  return entry.roomChance ? static_cast<float>(*entry.roomChance) : kDefaultRoomChance;
}

float CounterStepOf(const GetSlotContent& entry) {
  return entry.amountIncreaseTimer ? static_cast<float>(*entry.amountIncreaseTimer)
                                   : kDefaultCounterStep;
}

std::string ThousandsText(std::int64_t value) {
  const bool negative = value < 0;
  // Through unsigned, so the most negative value has a magnitude too.
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

bool IsWebPictureAddress(std::string_view address) {
  return address.starts_with("http");
}

}  // namespace lobby
