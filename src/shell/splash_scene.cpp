#include "shell/splash_scene.h"

#include <string>

#include "art/library.h"
#include "burmese/display.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace shell {
namespace {

// Counts taps on the button into the status line.
class SplashController : public engine::Behaviour {
 public:
  engine::Weak<engine::Text> status;
  engine::Weak<engine::Text> greeting;
  int taps = 0;

  void Tapped() {
    ++taps;
    if (auto* s = status.get()) s->text = "Tapped " + std::to_string(taps) + (taps == 1 ? " time" : " times");
  }
  void NameChanged(const std::string& name) {
    if (auto* g = greeting.get()) g->text = name.empty() ? "" : "Hello, " + burmese::Display(name);
  }
};

engine::GameObject* Label(const char* name, engine::GameObject* parent, engine::Vector2 at,
                          engine::Vector2 size, std::string text, int fontSize, engine::Color colour,
                          bool burmese = false) {
  engine::GameObject* g = engine::GameObject::CreateUI(name, parent);
  g->rectTransform()->anchoredPosition = at;
  g->rectTransform()->sizeDelta = size;
  auto* t = g->AddComponent<engine::Text>();
  t->text = std::move(text);
  t->fontSize = fontSize;
  t->color = colour;
  t->isBurmese = burmese;
  t->raycastTarget = false;
  return g;
}

}  // namespace

void BuildSplashScene(engine::Scene&) {
  art::Library& art = art::Library::Instance();
  engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas");
  canvas->rectTransform()->sizeDelta = {1920, 1080};
  canvas->AddComponent<engine::Image>()->color = {0.1f, 0.05f, 0.18f, 1};
  auto* controller = canvas->AddComponent<SplashController>();

  engine::GameObject* panel = engine::GameObject::CreateUI("Panel", canvas);
  panel->rectTransform()->sizeDelta = {1500, 900};
  auto* panelImage = panel->AddComponent<engine::Image>();
  panelImage->sprite = art.Sprite("panel_popup");
  panelImage->type = engine::ImageType::Sliced;

  Label("Title", panel, {0, 330}, {1300, 130}, "Casino", 110, {1, 0.83f, 0.3f, 1});
  // "Welcome" in Burmese, display-converted to Zawgyi like every Burmese label.
  Label("BurmeseLine", panel, {0, 215}, {1300, 90}, burmese::Display("ကြိုဆိုပါသည်"), 56,
        engine::Color::White(), true);

  engine::GameObject* reel = engine::GameObject::CreateUI("Symbols", panel);
  reel->rectTransform()->anchoredPosition = {0, 60};
  reel->rectTransform()->sizeDelta = {1352, 104};
  for (int i = 0; i < 13; ++i) {
    engine::GameObject* s = engine::GameObject::CreateUI(("Symbol_" + std::to_string(i)).c_str(), reel);
    s->rectTransform()->anchoredPosition = {-624.0f + i * 104, 0};
    s->rectTransform()->sizeDelta = {100, 100};
    auto* image = s->AddComponent<engine::Image>();
    image->sprite = art.Symbol(i);
    image->raycastTarget = false;
  }

  engine::GameObject* field = engine::GameObject::CreateUI("NameField", panel);
  field->rectTransform()->anchoredPosition = {0, -90};
  field->rectTransform()->sizeDelta = {700, 90};
  field->AddComponent<engine::Image>()->color = {1, 1, 1, 0.95f};
  auto* input = field->AddComponent<engine::InputField>();
  engine::GameObject* placeholder = Label("Placeholder", field, {0, 0}, {660, 80}, "Your name", 36, {0.5f, 0.5f, 0.55f, 1});
  placeholder->GetComponent<engine::Text>()->alignment = engine::TextAnchor::MiddleLeft;
  engine::GameObject* typed = Label("Text", field, {0, 0}, {660, 80}, "", 36, {0.1f, 0.1f, 0.1f, 1}, true);
  typed->GetComponent<engine::Text>()->alignment = engine::TextAnchor::MiddleLeft;
  input->textComponent = typed->GetComponent<engine::Text>();
  input->placeholder = placeholder->GetComponent<engine::Text>();

  engine::GameObject* greeting = Label("Greeting", panel, {0, -165}, {1300, 60}, "", 36, {0.85f, 0.85f, 1, 1}, true);

  engine::GameObject* button = engine::GameObject::CreateUI("TapButton", panel);
  button->rectTransform()->anchoredPosition = {0, -270};
  button->rectTransform()->sizeDelta = {420, 120};
  auto* buttonImage = button->AddComponent<engine::Image>();
  buttonImage->sprite = art.Sprite("button_green");
  buttonImage->type = engine::ImageType::Sliced;
  auto* tap = button->AddComponent<engine::Button>();
  Label("Text", button, {0, 0}, {400, 110}, "Tap me", 44, engine::Color::White());

  engine::GameObject* status = Label("Status", panel, {0, -375}, {1300, 60}, "Not tapped yet", 34, {1, 1, 1, 0.9f});

  controller->status = status->GetComponent<engine::Text>();
  controller->greeting = greeting->GetComponent<engine::Text>();
  tap->onClick.AddListener([controller = engine::Weak<SplashController>(controller)] {
    if (auto* c = controller.get()) c->Tapped();
  });
  input->onValueChanged.AddListener([controller = engine::Weak<SplashController>(controller)](const std::string& v) {
    if (auto* c = controller.get()) c->NameChanged(v);
  });
}

void RegisterSplashScene() {
  engine::SceneManager::Register(std::string(kSplashScene), BuildSplashScene);
}

}  // namespace shell
