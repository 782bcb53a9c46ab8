#pragma once
// MD5 digests, used to name cached files after their address or key (not for security).
#include <string>
#include <string_view>

namespace platform {

// The MD5 of the bytes of `text` (UTF-8 as given) as 32 upper-case hexadecimal digits.
std::string Md5Hex(std::string_view text);

}  // namespace platform
