/*
 * Moves the lobby between pages and leaves it for other scenes. Page changes run as one of two
 * coroutines: one slides two clouds in and then swaps the first page for the second, the other
 * plays a cloud animation and swaps pages at its middle. Weak references are looked up again after
 * a wait, since their objects can go away meanwhile.
 */
#include "widgets/cloud_ui.h"

#include <algorithm>
#include <cmath>

#include "engine/scene.h"
#include "engine/time.h"

namespace widgets {
namespace {

void Show(const engine::Weak<engine::GameObject>& object, bool active) {
  if (auto* o = object.get()) o->SetActive(active);
}

}  // namespace

engine::Routine CloudUi::Slide(engine::Weak<engine::RectTransform> cloud, engine::Vector2 from,
                               engine::Vector2 to) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  // Speed is in units per second: with the defaults the first cloud covers 3500 units in 3.5 s,
  // the second 2500 in 2.5 s.
  const float duration = std::sqrt(dx * dx + dy * dy) / speed;
  if (auto* rect = cloud.get()) rect->anchoredPosition = from;
  float elapsed = 0;
  while (elapsed < duration) {
    co_await engine::NextFrame{};
    elapsed += engine::Time::deltaTime();
    const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
    if (auto* rect = cloud.get()) rect->anchoredPosition = {from.x + dx * t, from.y + dy * t};
  }
  if (auto* rect = cloud.get()) rect->anchoredPosition = to;
}

engine::Routine CloudUi::SlideClouds() {
  Show(CloudPanel, true);
  // Both clouds move at once; the second, with the shorter way, arrives first.
  StartRoutine(Slide(firstCloud, firstCloudStart, firstCloudTarget));
  co_await Slide(secondCloud, secondCloudStart, secondCloudTarget);
  co_await engine::WaitForSeconds(0.5f);
  Show(CloudPanel, false);
  Show(firstPage, false);
  Show(secondPage, true);
}

void CloudUi::LoadSceneBuffalo() {
  StartRoutine(SlideClouds());
}

engine::Routine CloudUi::PlayCloud(engine::Weak<engine::GameObject> target) {
  Show(animationObject, true);
  if (auto* a = animator.get()) a->SetTrigger("CloudAni");
  // The length read below is that of the current state, so CloudAni must have been entered first.
  // Without an animator the wait ends, half stays 0 and the pages still swap.
  co_await engine::WaitUntil([this] {
    auto* a = animator.get();
    return !a || a->IsInState("CloudAni");
  });
  auto* a = animator.get();
  const float half = a ? a->currentStateLength() / 2 : 0;
  co_await engine::WaitForSeconds(half);
  Show(firstPage, false);
  Show(target, true);
  co_await engine::WaitForSeconds(half);
  Show(animationObject, false);
}

void CloudUi::LoadGishing() {
  StartRoutine(PlayCloud(fishingPage));
}
void CloudUi::LoadSecondBuffalo() {
  StartRoutine(PlayCloud(secondPage));
}

void CloudUi::Leave(const std::string& scene) {
  // Has to come before the load. The check matters because calling an empty std::function throws.
  if (moveCatalogAside) moveCatalogAside();
  engine::SceneManager::LoadScene(scene);
}

void CloudUi::LoadBuffaloRoom() {
  Leave("BuffaloChooseRoom");
}
void CloudUi::LoadbuffaloChoose() {
  Leave("BuffaloChooseRoom");
}
void CloudUi::Login() {
  Leave("Login");
}

}  // namespace widgets
