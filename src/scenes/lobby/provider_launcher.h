#pragma once
// The providers' game launcher (lobby::APIManager) as the lobby scene carries it: the first one
// stays for the life of the process, later copies go at once.
#include <functional>

#include "session/services.h"

namespace scenes {

void AddProviderLauncher(const session::Services& services, std::function<bool()> backKeyDown);

}  // namespace scenes
