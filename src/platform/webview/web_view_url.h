#pragma once
// A provider's launch address carries the player's session in its query: what may be logged of
// an address is its scheme, host and path.
#include <string>
#include <string_view>

namespace platform {

// "https://games.example/play/x?token=…#top" → "https://games.example/play/x". User
// information before the host goes as well.
std::string LoggableUrl(std::string_view url);

}  // namespace platform
