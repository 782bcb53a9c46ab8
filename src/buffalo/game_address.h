#pragma once
// The game server's connection address, built from the stored credentials.
#include <string>
#include <string_view>

namespace buffalo {

// RFC 3986 percent-encoding: unreserved characters stay, every other byte becomes %XX.
std::string PercentEncode(std::string_view text);

// base + "/ws?userId=..&sign=..&requestTime=..". The values are percent-encoded so a stored
// credential can never add query keys or break the address.
std::string GameServerAddress(std::string_view base, std::string_view userId, std::string_view sign,
                              std::string_view requestTime);

}  // namespace buffalo
