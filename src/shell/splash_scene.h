#pragma once
// The shell's own small scene, shown when no start screen is registered: the title, a Burmese
// line in the Zawgyi font, the reel symbols, a name field and a button that changes a text.
#include <string_view>

#include "engine/scene.h"

namespace shell {

inline constexpr std::string_view kSplashScene = "Splash";

void BuildSplashScene(engine::Scene& scene);
void RegisterSplashScene();

}  // namespace shell
