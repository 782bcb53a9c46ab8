/*
 * Runs the room carousel: it lays the rooms out in a row, keeps redrawing their seats and slides
 * the strip to the chosen room. Start places the rooms first, because MoveToRoom works out the
 * strip's target from their positions. One endless routine refills the seats, while a separate
 * one, held in moveHandle, moves the strip. Pointer presses and releases become swipes, which end
 * in MoveToRoom like the left and right moves.
 */
#include "buffalo/room_selector.h"

#include "buffalo/provider_launch.h"
#include "buffalo/room_rules.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "session/global_value_manager.h"

namespace buffalo {
namespace {

constexpr float kRoomSpacing = 2000;
constexpr float kSeatY = -50;
constexpr float kRoomLoopWait = 10;
constexpr float kRoomFillWait = 0.01f;

engine::RectTransform* RectOf(const engine::Weak<engine::GameObject>& object) {
  engine::GameObject* g = object.get();
  return g ? g->rectTransform() : nullptr;
}

}  // namespace

void RoomSelector::Start() {
  currentRoomIndex = 0;
  PositionRooms();
  StartRoutine(RoomLoop());
  if (IsGsc) LaunchSelectedProviderGame();
}

void RoomSelector::PositionRooms() {
  for (int i = 0; i < roomCount(); ++i) {
    if (auto* rect = RectOf(roomTransforms[i]))
      rect->anchoredPosition = {kRoomSpacing * static_cast<float>(i), rect->anchoredPosition.y};
  }
}

engine::Routine RoomSelector::RoomLoop() {
  while (true) {
    co_await InitializeRooms();
    co_await engine::WaitForSeconds(kRoomLoopWait);
  }
}

engine::Routine RoomSelector::InitializeRooms() {
  for (int i = 0; i < roomCount(); ++i) {
    FillRoom(i);
    // The pause after each room spreads the creation of seats over time instead of building every
    // room at once.
    co_await engine::WaitForSeconds(kRoomFillWait);
  }
}

void RoomSelector::FillRoom(int i) {
  engine::GameObject* seats =
      i < static_cast<int>(roomOccupiedVisuals.size()) ? roomOccupiedVisuals[i].get() : nullptr;
  if (!seats) return;
  // The loop relies on each destroyed child leaving the count at once; with a delayed destroy it
  // would not end.
  while (seats->childCount() > 0)
    engine::DestroyImmediate(seats->GetChild(seats->childCount() - 1));
  // Read again on each fill, so a picture that arrives after one draw can show at the next.
  const engine::SpritePtr gameSprite = session::GlobalValueManager::Instance()
                                           ? session::GlobalValueManager::Instance()->productSprite
                                           : nullptr;
  int ordinary = 0;
  for (int k = 0; k < 4; ++k) {
    const bool alternative = SeatIsAlternative(OthersGame, i, engine::Random::value(), Rommchance);
    engine::GameObject* tmpl = (alternative ? girlsYes[k] : girls[k]).get();
    // A slot without a template stays empty and is not counted as ordinary in the caption.
    if (!tmpl) continue;
    ordinary += alternative ? 0 : 1;
    engine::GameObject* seat = engine::Instantiate(*tmpl, seats);
    seat->SetActive(true);
    if (OthersGame) {
      // A picture that never loaded leaves the seat's own.
      if (auto* image = seat->GetComponent<engine::Image>(); image && gameSprite)
        image->sprite = gameSprite;
      // The seats are new on every fill, so the launcher has to be attached each time.
      AttachGameLauncher(seat);
    }
    if (auto* rect = seat->rectTransform()) rect->anchoredPosition = {slotXPositions[k], kSeatY};
    seat->transform().localScale = {1, 1, 1};
  }
  if (i < static_cast<int>(RoomTexts.size())) {
    if (auto* caption = RoomTexts[i].get()) caption->text = RoomCaption(i, ordinary);
  }
}

void RoomSelector::MoveToRoom(int roomIndex) {
  if (roomIndex < 0 || roomIndex >= roomCount()) return;
  auto* strip = RectOf(containerToMove);
  auto* room = RectOf(roomTransforms[roomIndex]);
  if (!strip || !room) return;
  // Two slides would both write the strip's position, so the running one is stopped; the new one
  // starts from wherever the strip is now.
  if (moveHandle.valid()) StopRoutine(moveHandle);
  // The strip moves opposite to the room's offset: room 2 sits at x = 4000, so the strip goes to
  // -4000.
  moveHandle =
      StartRoutine(Slide(strip->anchoredPosition,
                         engine::Vector2{-room->anchoredPosition.x, -room->anchoredPosition.y}));
  // Set at once rather than when the slide ends, so a second swipe during the slide counts from
  // the new room.
  currentRoomIndex = roomIndex;
}

engine::Routine RoomSelector::Slide(engine::Vector2 from, engine::Vector2 to) {
  for (float elapsed = 0; elapsed < lerpDuration; elapsed += engine::Time::deltaTime()) {
    // The strip is looked up again each frame because it may be gone after a wait. A lerpDuration
    // of 0 skips the loop, and with it this division.
    if (auto* strip = RectOf(containerToMove))
      strip->anchoredPosition = from + (to - from) * (elapsed / lerpDuration);
    co_await engine::NextFrame();
  }
  // The last frame usually falls short of the full duration, so the exact target is set here.
  if (auto* strip = RectOf(containerToMove)) strip->anchoredPosition = to;
  moveHandle = {};
}

void RoomSelector::MoveLeftRoom() {
  if (currentRoomIndex > 0) MoveToRoom(currentRoomIndex - 1);
}

void RoomSelector::MoveRightRoom() {
  if (currentRoomIndex < roomCount() - 1) MoveToRoom(currentRoomIndex + 1);
}

void RoomSelector::OnSwipeLeft() {
  // Dragging left pulls the next room into view, so the swipe and the move have opposite names.
  MoveRightRoom();
}

void RoomSelector::OnSwipeRight() {
  MoveLeftRoom();
}

void RoomSelector::OnPointerDown(engine::PointerEvent& e) {
  startPos = e.position;
}

void RoomSelector::OnPointerUp(engine::PointerEvent& e) {
  const int step = SwipeStep(e.position.x - startPos.x, minSwipeDistance);
  if (step < 0) {
    engine::Log::Info("UI Swipe Right");
    OnSwipeRight();
  } else if (step > 0) {
    engine::Log::Info("UI Swipe Left");
    OnSwipeLeft();
  }
}

}  // namespace buffalo
