#pragma once
// The room carousel's rules, apart from its screen.
#include <string>

namespace buffalo {

// Whether seat draw `draw` (uniform in [0, 1)) of room `roomIndex` (0-based) is an alternative
// seat. Provider-game carousels keep their first eight rooms ordinary.
bool SeatIsAlternative(bool othersGame, int roomIndex, float draw, float chance);

// " {room}    (  {ordinarySeats} / 4  )", the room number counted from 1.
std::string RoomCaption(int roomIndex, int ordinarySeats);

// -1 moves to the previous room (a drag to the right), +1 to the next, 0 stays.
int SwipeStep(float dragX, float minSwipeDistance);

}  // namespace buffalo
