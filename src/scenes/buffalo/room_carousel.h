#pragma once
// The room carousel every room screen shares: the swipe surface with its RoomSelector, the strip
// of rooms with their captions and seat parents, the four ordinary and four alternative seat
// templates, and the arrows either side.
#include <functional>

#include "engine/game_object.h"

namespace buffalo {
class RoomSelector;
}

namespace scenes {

struct RoomCarouselOptions {
  int rooms = 6;
  // Called on each seat template once built (true for the alternative ones), to add what a
  // seat does in this screen.
  std::function<void(engine::GameObject* seat, bool alternative)> decorateSeat;
};

// Builds the carousel under `root` and returns its selector, not yet started.
buffalo::RoomSelector* BuildRoomCarousel(engine::GameObject* root,
                                         const RoomCarouselOptions& options);

}  // namespace scenes
