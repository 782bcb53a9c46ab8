#include "buffalo/game_address.h"

namespace buffalo {

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

std::string GameServerAddress(std::string_view base, std::string_view userId, std::string_view sign,
                              std::string_view requestTime) {
  std::string address(base);
  address += "/ws?userId=";
  address += PercentEncode(userId);
  address += "&sign=";
  address += PercentEncode(sign);
  address += "&requestTime=";
  address += PercentEncode(requestTime);
  return address;
}

}  // namespace buffalo
