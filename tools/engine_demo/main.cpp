// engine-demo: ticks a tiny scene headless at a fixed 60 frames a second and prints what
// happened — a routine with waits, a button, a scene load that keeps a persistent object.
#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/singleton.h"
#include "engine/ui.h"

namespace {

// Registers two scene builders, loads the first and ticks until a routine in it has asked for the
// second. That routine waits, blinks a label, taps a button and then requests the load, so the
// whole run is driven from inside the scene. A singleton created in both scenes shows that one
// instance carries over. The exit code is 0 only if the second scene is active and exactly one
// such singleton remains.
void Say(const std::string& line) {
  std::printf("[frame %3lld  t=%5.2fs] %s\n", static_cast<long long>(engine::Time::frameCount()),
              engine::Time::time(), line.c_str());
}

// Survives scene loads: the first one wins, a duplicate in a later scene removes itself.
class Keeper : public engine::Singleton<Keeper> {
 public:
  int scenesSeen = 0;

 protected:
  void OnSingletonAwake() override {
    Say("Keeper is the instance and will outlive scene loads");
    engine::SceneManager::sceneLoaded().AddListener(this, [this](engine::Scene& s) {
      ++scenesSeen;
      Say("Keeper saw scene \"" + s.name() + "\" load (" + std::to_string(scenesSeen) + ")");
    });
  }
};

class Countdown : public engine::Behaviour {
 public:
  engine::Button* button = nullptr;
  engine::Text* label = nullptr;

 protected:
  void Start() override { StartRoutine(Run()); }

  // Each pass flips the alpha across 0.5: starting at 1.0 it goes 0.2, 1.0, 0.2, and the text
  // "0.200000" is cut to "0.20".
  engine::Routine Blink() {
    for (int i = 0; i < 3; ++i) {
      co_await engine::WaitForSeconds(0.1f);
      label->color.a = label->color.a > 0.5f ? 0.2f : 1.0f;
    }
    Say("blinked three times, label alpha " + std::to_string(label->color.a).substr(0, 4));
  }

  engine::Routine Run() {
    Say("routine started on \"" + gameObject()->name + "\"");
    co_await engine::NextFrame();
    Say("one frame later");
    co_await engine::WaitForSeconds(0.5f);
    Say("half a second of frame time later");
    co_await Blink();
    // Lives in the coroutine's frame, so the listener's reference stays valid across the wait
    // below. The listener must be in place before the tap, or the click would go unrecorded and
    // the wait would not end.
    bool clicked = false;
    const auto listener = button->onClick.AddListener([&clicked] { clicked = true; });
    engine::PointerInput pointer;
    pointer.Tap(button->gameObject()->rectTransform()->WorldRect().center());
    co_await engine::WaitUntil([&clicked] { return clicked; });
    button->onClick.RemoveListener(listener);  // it points at this routine's local
    Say("button \"" + button->gameObject()->name + "\" was clicked");
    label->text = "Loading";
    engine::SceneManager::LoadScene("Lobby");
    Say("asked for scene \"Lobby\" (it loads at the end of this frame)");
  }
};

void BuildStart(engine::Scene&) {
  engine::GameObject::Create("Keeper")->AddComponent<Keeper>();
  engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas");
  canvas->rectTransform()->sizeDelta = {1920, 1080};
  engine::GameObject* buttonObject = engine::GameObject::CreateUI("UserLogin", canvas);
  buttonObject->rectTransform()->sizeDelta = {300, 90};
  buttonObject->AddComponent<engine::Image>();
  auto* button = buttonObject->AddComponent<engine::Button>();
  engine::GameObject* labelObject = engine::GameObject::CreateUI("PromptText", canvas);
  auto* label = labelObject->AddComponent<engine::Text>();
  label->text = "Welcome";
  // The component's pointers are filled in here, before its routine first uses them.
  auto* countdown = canvas->AddComponent<Countdown>();
  countdown->button = button;
  countdown->label = label;
}

void BuildLobby(engine::Scene&) {
  engine::GameObject::Create("Keeper")->AddComponent<Keeper>();  // the duplicate
  engine::GameObject::Create("MainCanvas")->tag = "MainCanvas";
}

}  // namespace

int main() {
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  engine::Engine e;
  engine::SceneManager::Register("Start", BuildStart);
  engine::SceneManager::Register("Lobby", BuildLobby);
  engine::SceneManager::LoadScene("Start");
  const float dt = 1.0f / 60.0f;
  int frames = 0;
  // The cap of 600 frames is 10 seconds at this step, while the routine's timed waits add up to
  // about 0.8, so a stuck routine ends the loop instead of hanging it.
  while (engine::SceneManager::activeSceneName() != "Lobby" && frames < 600) {
    e.Tick(dt);
    ++frames;
  }
  // One more frame after the switch, so the duplicate has gone before the objects are counted.
  e.Tick(dt);
  const auto keepers = engine::FindObjectsOfType<Keeper>(true);
  // The size is tested before the first element is read, so an empty result prints "no".
  Say("now in scene \"" + engine::SceneManager::activeSceneName() +
      "\"; Keeper objects: " + std::to_string(keepers.size()) + ", same instance: " +
      (keepers.size() == 1 && keepers[0] == Keeper::Instance() ? "yes" : "no") +
      ", MainCanvas found: " + (engine::GameObject::FindWithTag("MainCanvas") ? "yes" : "no"));
  Say("old scene's PromptText gone: " +
      std::string(engine::GameObject::FindByPath("Canvas/PromptText") ? "no" : "yes"));
  const bool ok = engine::SceneManager::activeSceneName() == "Lobby" && keepers.size() == 1;
  return ok ? 0 : 1;
}
