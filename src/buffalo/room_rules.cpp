/*
 * Stateless rules that decide a seat's kind, a room's caption and the direction of a swipe.
 */
#include "buffalo/room_rules.h"

#include <cmath>

namespace buffalo {

bool SeatIsAlternative(bool othersGame, int roomIndex, float draw, float chance) {
  return (!othersGame || roomIndex > 7) && draw < chance;
}

std::string RoomCaption(int roomIndex, int ordinarySeats) {
  return " " + std::to_string(roomIndex + 1) + "    (  " + std::to_string(ordinarySeats) +
         " / 4  )";
}

int SwipeStep(float dragX, float minSwipeDistance) {
  // A drag of exactly the minimum counts: with 50, a drag of 50 gives -1 and 49 gives 0.
  if (std::fabs(dragX) < minSwipeDistance) return 0;
  return dragX > 0 ? -1 : 1;
}

}  // namespace buffalo
