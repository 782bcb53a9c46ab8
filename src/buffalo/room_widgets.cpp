/*
 * Holds the small widgets around the rooms and the game screen: scene buttons, the landscape
 * setup, the service popup, a sliding drawer and the pay-table switch. The drawer is the one with
 * state to guard: Awake must find its parts before Toggle will act, and Slide releases the lock
 * that Toggle takes. The popup's opening and closing both go through animations_.
 */
#include "buffalo/room_widgets.h"

#include <algorithm>

#include "buffalo/scene_names.h"
#include "buffalo/set_landscape.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/ui/button.h"

namespace buffalo {
namespace {

constexpr float kDrawerClosedX = 32.5f;
constexpr float kDrawerOpenX = 155;

// The drawer's x: its anchored position on a UI object, else its local position.
float DrawerX(engine::GameObject* drawer) {
  if (auto* rect = drawer->rectTransform()) return rect->anchoredPosition.x;
  return drawer->transform().localPosition().x;
}

void SetDrawerX(engine::GameObject* drawer, float x) {
  if (auto* rect = drawer->rectTransform()) {
    rect->anchoredPosition.x = x;
    return;
  }
  engine::Vector3 p = drawer->transform().localPosition();
  drawer->transform().SetLocalPosition({x, p.y, p.z});
}

void SetIconTurn(engine::GameObject* icon, bool open) {
  // The icon is turned half round about its y axis when the drawer is closed, and faces 0 degrees
  // when it is open.
  if (icon) icon->transform().localEulerAngles = {0, open ? 0.0f : 180.0f, 0};
}

}  // namespace

// ---- buffalotime ----

void buffalotime::Awake() {
  auto* button = gameObject()->GetComponentInChildren<engine::Button>(true);
  if (!button) {
    engine::Log::Error("buffalotime on " + gameObject()->name + " has no button");
    return;
  }
  // The listener holds a weak reference, so a click that comes after this component is gone does
  // nothing.
  engine::Weak<buffalotime> self(this);
  button->onClick.AddListener(this, [self] {
    if (auto* b = self.get()) b->OpenGame();
  });
}

void buffalotime::OpenGame() {
  if (IswhiteBuffalo) {
    engine::SceneManager::LoadScene(scenes::kWhiteBuffalo);
  } else {
    LoadBuffaloAdditive();
  }
}

void buffalotime::LoadBuffaloAdditive() {
  // Passes just the scene's name, as the other scene changes here do, with no additive mode.
  engine::SceneManager::LoadScene(scenes::kBuffalo);
}

void RoomHelper::MainMenu() {
  engine::SceneManager::LoadScene(scenes::kMainMenu);
}

// ---- the game screen ----

void BuffaloLandScape::Start() {
  engine::Screen::SetAutorotateToPortrait(false);
  engine::Screen::SetAutorotateToPortraitUpsideDown(false);
  engine::Screen::SetAutorotateToLandscapeLeft(true);
  engine::Screen::SetAutorotateToLandscapeRight(true);
  engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
}

void BuffaloLandScape::MainMenu() {
  // Goes back to the room choice, unlike RoomHelper::MainMenu, which loads the main menu.
  engine::SceneManager::LoadScene(scenes::kBuffaloChooseRoom);
}

void BuffaloLandScape::ServiceSettinngShowPopup() {
  animations_.Run(
      *this, ServicePopupObject.get(),
      widgets::OpenPopUpAnimation(ServicePopupObject, ServicePopupPanel, animationDuration));
}

void BuffaloLandScape::CloseServicePopup() {
  animations_.Run(
      *this, ServicePopupObject.get(),
      widgets::ClosePopUpAnimation(ServicePopupObject, ServicePopupPanel, animationDuration));
}

// ---- drawer ----

void ItemPuller::Awake() {
  if (!pullerObject || !icon) {
    engine::Log::Error("PullerObject or Icon not assigned!");
    return;
  }
  // Set only once both parts are present; Toggle ignores presses without it.
  ready_ = true;
  isOn = false;
  SetDrawerX(pullerObject.get(), kDrawerClosedX);
  SetIconTurn(icon.get(), false);
}

void ItemPuller::Toggle() {
  // Presses during a slide are dropped, not queued. isOn changes only when the slide ends, so
  // until then it still holds the old state.
  if (!ready_ || isAnimating) return;
  const bool target = !isOn;
  SetIconTurn(icon.get(), target);
  // Taken before the slide starts because Slide clears it at its end; set afterwards, it could
  // lock the drawer if the slide had already finished.
  isAnimating = true;
  StartRoutine(Slide(target ? kDrawerOpenX : kDrawerClosedX, target));
}

engine::Routine ItemPuller::Slide(float targetX, bool turnOn) {
  // Starts from the drawer's actual place. If the drawer is gone the target stands in, and place
  // then does nothing.
  const float startX = pullerObject ? DrawerX(pullerObject.get()) : targetX;
  auto place = [this, startX, targetX](float s) {
    // Here s = 0 is the start and 1 the target: opening from 32.5 to 155, s = 0.5 gives 93.75. A
    // value above 1 would carry the drawer past its target.
    if (auto* drawer = pullerObject.get()) SetDrawerX(drawer, startX + (targetX - startX) * s);
  };
  for (float elapsed = 0; elapsed < duration; elapsed += engine::Time::deltaTime()) {
    place(widgets::PopUpScale(elapsed, duration));
    co_await engine::NextFrame();
  }
  // The loop can end short of the full duration, so the drawer is put exactly on its target before
  // the state is updated.
  place(1);
  isOn = turnOn;
  isAnimating = false;
}

// ---- pay table ----

void PlaytableChanges::ChangeImages() {
  // The flag says what this call shows: true brings up the pay table and hides the free games
  // page, false does the reverse. Flipping it afterwards makes the next call swap them.
  if (auto* table = PlayTable.get()) table->SetActive(changes);
  if (auto* free = FreeGames.get()) free->SetActive(!changes);
  changes = !changes;
}

}  // namespace buffalo
