/*
 * Puts the shared widgets on a screen by creating their objects and linking the widget components
 * to the images, buttons and sliders they work with. Listeners and effects stored here hold weak
 * references, and do nothing once their target is gone.
 */
#include "scenes/common/widget_parts.h"

#include "art/library.h"
#include "burmese/label_set.h"
#include "scenes/common/scene_parts.h"
#include "widgets/password_toggle.h"
#include "widgets/scene_audio_starter.h"
#include "widgets/toggle_switch.h"

namespace scenes {

using engine::GameObject;

void AddSceneAudio(platform::SettingsStore* settings) {
  auto* starter =
      GameObject::Create("SceneAudioStarter")->AddComponent<widgets::SceneAudioStarter>();
  starter->sceneStartClip = art::Library::Instance().Sound("background");
  starter->buttonClickClip = art::Library::Instance().Sound("click");
  starter->excludeScenes.assign(std::begin(kScenesWithOwnMusic), std::end(kScenesWithOwnMusic));
  starter->settings = settings;
}

// Call this after the screen's buttons exist, since it walks the tree once and a button added
// later stays silent. A second call on the same root would add another listener, and so a second
// click sound, to each button.
void AddButtonClicks(GameObject* root) {
  auto* sound = root->AddComponent<widgets::UIButtonSound>();
  engine::Weak<widgets::UIButtonSound> weak(sound);
  for (engine::Button* button : root->GetComponentsInChildren<engine::Button>(true)) {
    button->onClick.AddListener([weak] {
      if (auto* s = weak.get()) s->PlayClick();
    });
  }
}

// The eye is placed from the field's sizeDelta, so the field needs a fixed size rather than
// stretched anchors. For a 560x80 field the eye is 68x68 at x = 280 - 40 = 240, which leaves 6
// units to the right edge.
void AddPasswordToggle(engine::InputField* field, const std::string& name) {
  GameObject* object = field->gameObject();
  const engine::Vector2 size = object->rectTransform()->sizeDelta;
  GameObject* eye = Ui(name, object, {size.x / 2 - size.y / 2, 0}, {size.y - 12, size.y - 12});
  AddImage(eye, Art("icon_eye"));
  auto* button = eye->AddComponent<engine::Button>();
  auto* toggle = eye->AddComponent<widgets::PasswordToggle>();
  toggle->passwordInputField = field;
  toggle->toggleButton = button;
}

void AddLoadingMessage(GameObject* cover) {
  auto* texts = cover->AddComponent<burmese::LoadingTexts>();
  texts->VersionTextBurmese =
      Label("VersionTextBurmese", cover, {0, -450}, {1400, 50}, 28, {0.85f, 0.85f, 0.85f, 1});
}

// The sprites, knob anchor, CurrentValue and slider value are all set from `on`, so the switch
// looks right before any transition runs. The area is 160 - 72 = 88 wide, so the knob's centre
// travels from -44 to 44 and its edge meets the track's end on either side.
widgets::ToggleSwitch* MakeToggleSwitch(const std::string& name, GameObject* parent,
                                        engine::Vector2 position, bool on) {
  constexpr engine::Vector2 kTrack{160, 72};
  GameObject* object = Ui(name, parent, position, kTrack);
  engine::Image* track = AddImage(object, Art(on ? "switch_bg_on" : "switch_bg_off"));
  // The knob rides from the left end (off) to the right end (on) with the slider's value. The
  // slider sits on the knob's area, not on the switch, so the switch itself stays clickable.
  GameObject* area = Ui("HandleSlideArea", object, {0, 0}, {kTrack.x - kTrack.y, 0});
  auto* slider = area->AddComponent<engine::Slider>();
  slider->SetEnabled(false);  // it keeps the value; the track and knob images draw the switch
  GameObject* knob = Ui("Handle", area, {0, 0}, {kTrack.y, kTrack.y});
  knob->rectTransform()->anchorMin = knob->rectTransform()->anchorMax = {on ? 1.0f : 0.0f, 0.5f};
  engine::Image* knobImage = AddImage(knob, Art(on ? "switch_knob_on" : "switch_knob_off"));
  // Lets a click on the knob reach the track beneath it.
  knobImage->raycastTarget = false;
  auto* toggle = object->AddComponent<widgets::ToggleSwitch>();
  toggle->slider = slider;
  toggle->HandelImage = knobImage;
  toggle->BgImage = track;
  toggle->Onsp = Art("switch_knob_on");
  toggle->Offsp = Art("switch_knob_off");
  toggle->Onbg = Art("switch_bg_on");
  toggle->Offbg = Art("switch_bg_off");
  toggle->CurrentValue = on;
  // Sets the starting position without raising a change event.
  slider->SetValueWithoutNotify(on ? 1.0f : 0.0f);
  engine::Weak<GameObject> weakKnob(knob);
  // Copies the slider's value to the knob's horizontal anchor: 0.25 puts the knob's centre at -22.
  toggle->transitionEffect = [weakKnob, weakSlider = engine::Weak<engine::Slider>(slider)] {
    auto* k = weakKnob.get();
    auto* s = weakSlider.get();
    if (!k || !s) return;
    k->rectTransform()->anchorMin = k->rectTransform()->anchorMax = {s->value(), 0.5f};
  };
  return toggle;
}

}  // namespace scenes
