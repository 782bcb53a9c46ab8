#pragma once
// The lobby's ways into the Buffalo games: BuffaloLoadSceneClicker opens a room choice (the
// white-buffalo one with isWhiteBuffalo), MainPage and CloudUi are the lobby menu's shortcuts.
// Each parks the catalog first, as every way out of the lobby does.
#include "engine/component.h"

namespace buffalo {

class BuffaloLoadSceneClicker : public engine::Behaviour {
 public:
  bool isWhiteBuffalo = false;
  void OnClick();

 protected:
  void Start() override;
};

class MainPage : public engine::Behaviour {
 public:
  void LoadbuffaloChoose();
};

class CloudUi : public engine::Behaviour {
 public:
  void LoadBuffaloRoom();
};

// Parks the catalog's tiles on the persistent holder (logged when there is none).
void MoveCatalogAside();

}  // namespace buffalo
