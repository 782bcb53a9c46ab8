/*
 * Builds the room carousel: a full-screen surface that takes the drags, a strip with one panel per
 * room, a hidden set of seat templates and two arrow buttons. The RoomSelector sits on the surface
 * and receives the templates and the room parts in arrays that share an index. The arrows call it
 * through a weak reference.
 */
#include "scenes/buffalo/room_carousel.h"

#include <string>

#include "buffalo/room_selector.h"
#include "engine/ui.h"
#include "scenes/common/scene_parts.h"

namespace scenes {
namespace {

using engine::GameObject;

constexpr engine::Vector2 kSeatSize{300, 340};

GameObject* SeatTemplate(const std::string& name, GameObject* parent, const char* art) {
  GameObject* seat = Ui(name, parent, {0, 0}, kSeatSize);
  AddImage(seat, Art(art));
  seat->AddComponent<engine::Button>();
  return seat;
}

}  // namespace

buffalo::RoomSelector* BuildRoomCarousel(GameObject* root, const RoomCarouselOptions& options) {
  // The swipe surface: drags that start between the seats reach the selector.
  GameObject* surface = FullScreen("RoomSelector", root);
  // Fully transparent, so it draws nothing, yet it gives the surface an area for the pointer to
  // hit.
  AddImage(surface, nullptr, {0, 0, 0, 0});
  GameObject* strip = Ui("containerToMove", surface, {0, 0}, {1920, 1080});

  GameObject* templates = Ui("SeatTemplates", root, {0, 0}, kSeatSize);
  std::array<GameObject*, 4> ordinary{}, alternative{};
  for (int k = 0; k < 4; ++k) {
    ordinary[k] = SeatTemplate("girls_" + std::to_string(k), templates, "seat");
    alternative[k] = SeatTemplate("girlsYes_" + std::to_string(k), templates, "seat_taken");
    // A player's badge, so a taken seat still reads as taken under a game's picture.
    AddImage(Ui("TakenBadge", alternative[k], {110, 130}, {90, 90}),
             Art("avatar_" + std::to_string(k)));
    // The hook is optional. It runs after the badge is in place, so what it adds comes on top, and
    // it sees the ordinary seat before the alternative one.
    if (options.decorateSeat) {
      options.decorateSeat(ordinary[k], false);
      options.decorateSeat(alternative[k], true);
    }
  }
  // Hiding the parent leaves each template's own active flag on, so a copy placed under a visible
  // parent can show.
  templates->SetActive(false);

  auto* selector = surface->AddComponent<buffalo::RoomSelector>();
  selector->containerToMove = strip;
  for (int k = 0; k < 4; ++k) {
    selector->girls[k] = ordinary[k];
    selector->girlsYes[k] = alternative[k];
  }
  // The rooms all start at the same spot on the strip; spacing them out is left to the selector. A
  // count of zero adds none.
  for (int i = 0; i < options.rooms; ++i) {
    const std::string n = std::to_string(i);
    GameObject* room = Ui("roomTransforms_" + n, strip, {0, 0}, {1700, 820});
    AddImage(room, Art("panel_dark"), {1, 1, 1, 0.85f});
    GameObject* banner = Ui("RoomBanner", room, {0, 330}, {760, 100});
    AddImage(banner, Art("panel_light"));
    auto* caption =
        Label("RoomTexts_" + n, banner, {0, 0}, {740, 90}, 48, {0.25f, 0.12f, 0.05f, 1});
    // Keeps a long caption on one line.
    caption->wrap = false;
    GameObject* seats = Ui("roomOccupiedVisuals_" + n, room, {0, 0}, {1700, 500});
    // These three lists must grow together, since index i stands for the same room in each.
    selector->roomTransforms.emplace_back(room);
    selector->roomOccupiedVisuals.emplace_back(seats);
    selector->RoomTexts.emplace_back(caption);
  }

  engine::Weak<buffalo::RoomSelector> weak(selector);
  PlainButton("MoveLeftRoom", root, {-880, -20}, {110, 160}, "button_blue", [weak] {
    if (auto* s = weak.get()) s->MoveLeftRoom();
  });
  // The arrow is looked up by name to get its caption, so this has to follow its creation.
  Label("Text", root->Find("MoveLeftRoom"), {0, 0}, {110, 160}, 64, engine::Color::White(), "<");
  PlainButton("MoveRightRoom", root, {880, -20}, {110, 160}, "button_blue", [weak] {
    if (auto* s = weak.get()) s->MoveRightRoom();
  });
  Label("Text", root->Find("MoveRightRoom"), {0, 0}, {110, 160}, 64, engine::Color::White(), ">");
  return selector;
}

}  // namespace scenes
