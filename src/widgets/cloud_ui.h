#pragma once
// CloudUi: the lobby's page transitions. Two clouds slide in from both sides to cover the swap
// of pages, or an animated cloud plays over it; three more operations leave for other scenes,
// moving the catalog objects aside first.
#include <functional>
#include <string>

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/transform.h"

namespace widgets {

class CloudUi : public engine::Behaviour {
 public:
  float speed = 1000;
  engine::Vector2 firstCloudStart{-3000, 0}, secondCloudStart{3000, 0};
  engine::Vector2 firstCloudTarget{500, 0}, secondCloudTarget{500, 0};
  engine::Weak<engine::GameObject> CloudPanel;
  engine::Weak<engine::RectTransform> firstCloud, secondCloud;
  engine::Weak<engine::GameObject> firstPage, secondPage, fishingPage;
  engine::Weak<engine::GameObject> animationObject;
  engine::Weak<engine::Animator> animator;
  // The catalog's "move its objects aside before leaving"; empty when the lobby has no catalog.
  std::function<void()> moveCatalogAside;

  void LoadSceneBuffalo();
  void LoadGishing();
  void LoadSecondBuffalo();
  void LoadBuffaloRoom();
  void LoadbuffaloChoose();
  void Login();

 private:
  engine::Routine Slide(engine::Weak<engine::RectTransform> cloud, engine::Vector2 from,
                        engine::Vector2 to);
  engine::Routine SlideClouds();
  engine::Routine PlayCloud(engine::Weak<engine::GameObject> target);
  void Leave(const std::string& scene);
};

}  // namespace widgets
