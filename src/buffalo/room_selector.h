#pragma once
// RoomSelector: the room carousel of the room-choice screens and of the gate scene. Rooms sit
// 2000 units apart on a strip that slides to show one; each room has four seats whose
// occupancy is drawn again every 10 seconds. A horizontal drag of at least 50 units moves one
// room. For provider games (OthersGame) the seats show the chosen game's picture, and IsGsc
// starts that game's launch as the screen opens.
#include <array>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/pointer.h"
#include "engine/ui.h"

namespace buffalo {

class RoomSelector : public engine::Behaviour,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler {
 public:
  template <class T>
  using Ref = engine::Weak<T>;

  std::vector<Ref<engine::GameObject>> roomTransforms;
  Ref<engine::GameObject> containerToMove;
  std::vector<Ref<engine::GameObject>> roomOccupiedVisuals;
  std::vector<Ref<engine::Text>> RoomTexts;
  std::array<Ref<engine::GameObject>, 4> girls, girlsYes;
  float lerpDuration = 0.5f;
  float Rommchance = 0.1f;
  std::array<float, 4> slotXPositions{-600, -200, 200, 600};
  float minSwipeDistance = 50;
  bool OthersGame = false;
  bool IsGsc = false;
  int currentRoomIndex = 0;
  engine::RoutineHandle moveHandle;
  engine::Vector2 startPos;

  void PositionRooms();
  engine::Routine InitializeRooms();
  engine::Routine RoomLoop();
  void MoveToRoom(int roomIndex);
  void MoveLeftRoom();
  void MoveRightRoom();
  void OnSwipeLeft();
  void OnSwipeRight();
  void OnPointerDown(engine::PointerEvent& e) override;
  void OnPointerUp(engine::PointerEvent& e) override;

  int roomCount() const { return static_cast<int>(roomTransforms.size()); }

 protected:
  void Start() override;

 private:
  void FillRoom(int roomIndex);
  engine::Routine Slide(engine::Vector2 from, engine::Vector2 to);
};

}  // namespace buffalo
