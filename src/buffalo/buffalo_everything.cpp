// The controller's lifecycle and the small helpers its concerns share.
#include "buffalo/buffalo_everything.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/wiring_lists.h"

namespace buffalo {

BuffaloEverything* BuffaloEverything::Instance = nullptr;

BuffaloEverything::BuffaloEverything() {
  betGroups = {
      {"1C", {80, 160, 320, 480, 800}},
      {"5C", {400, 800, 1600, 2400, 4000}},
      {"10C", {800, 1600, 3200, 4800, 8000}},
      {"20C", {1600, 3200, 6400, 9600, 16000}},
      {"50C", {4000, 8000, 16000, 24000, 40000}},
  };
}

void BuffaloEverything::Awake() {
  Instance = this;
  audioSource_ = gameObject()->GetComponent<engine::AudioSource>();
  if (!audioSource_) audioSource_ = gameObject()->AddComponent<engine::AudioSource>();
}

void BuffaloEverything::Start() {
  InitIcons();
  StartRoutine(LoadingAndConnect());
  SetActive(CancelAutoSpin, false);
}

void BuffaloEverything::Update() {
  // Socket events are queued on the I/O thread and handled here, on the main thread.
  if (websocket) websocket->DispatchMessageQueue();
}

void BuffaloEverything::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  // The routines go first: one of them awaits the connection that is dropped next.
  StopAllRoutines();
  websocket.reset();
}

void BuffaloEverything::MainMenu() { engine::SceneManager::LoadScene("MainMenu"); }

void BuffaloEverything::PlayOnce(const AudioClipPtr& clip) {
  if (clip && audioSource_) audioSource_->PlayOneShot(clip);
}

}  // namespace buffalo
