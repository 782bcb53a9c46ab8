#pragma once
// Small components of the room and game screens: the seat button into the game (buffalotime),
// the way back to the lobby (RoomHelper), the game screen's landscape lock, service pop-up and
// way back to the rooms (BuffaloLandScape), its drawer (ItemPuller) and its pay-table pages
// (PlaytableChanges).
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "widgets/popup_animation.h"

namespace buffalo {

class buffalotime : public engine::Behaviour {
 public:
  bool IswhiteBuffalo = false;
  void LoadBuffaloAdditive();
  void OpenGame();

 protected:
  void Awake() override;
};

class RoomHelper : public engine::Behaviour {
 public:
  void MainMenu();
};

class BuffaloLandScape : public engine::Behaviour {
 public:
  engine::Weak<engine::GameObject> ServicePopupObject;  // the window that scales
  engine::Weak<engine::GameObject> ServicePopupPanel;   // its backdrop
  float animationDuration = 0.3f;

  void MainMenu();
  void ServiceSettinngShowPopup();
  void CloseServicePopup();

 protected:
  void Start() override;

 private:
  widgets::PopUpAnimations animations_;
};

class ItemPuller : public engine::Behaviour {
 public:
  engine::Weak<engine::GameObject> pullerObject;
  engine::Weak<engine::GameObject> icon;
  float duration = 0.5f;
  bool isOn = false;
  bool isAnimating = false;

  void Toggle();

 protected:
  void Awake() override;

 private:
  engine::Routine Slide(float targetX, bool turnOn);
  bool ready_ = false;
};

class PlaytableChanges : public engine::Behaviour {
 public:
  engine::Weak<engine::GameObject> PlayTable;
  engine::Weak<engine::GameObject> FreeGames;
  bool changes = true;
  void ChangeImages();
};

}  // namespace buffalo
