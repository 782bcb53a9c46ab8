#pragma once
// Label-set components: each writes its screen's fixed texts (burmese/label_sets.h) into the
// text elements it holds, through the display conversion, at the moment its screen names.
// Two of them (BuffaloBurmese, BurmeseMainMenu) follow the "Language" setting.
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "burmese/label_sets.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/sprite.h"
#include "engine/ui.h"

namespace platform {
class SettingsStore;
}

namespace burmese {

class LabelSet : public engine::Behaviour {
 public:
  enum class Moment { Created, Started, Shown };

  // Where "Language" is read; without a store the labels are Burmese.
  const platform::SettingsStore* settings = nullptr;
  // The text elements written, by their field names.
  std::map<std::string, engine::Weak<engine::Text>, std::less<>> elements;

  void Bind(std::string_view field, engine::Text* text) { elements[std::string(field)] = text; }
  engine::Text* Element(std::string_view field) const;
  // Writes every label now, in the language the setting selects.
  void Apply();

 protected:
  struct Table {
    std::span<const FixedLabel> labels;
    bool byLanguage;  // false: Burmese whatever the language
  };
  LabelSet(Moment moment, std::vector<Table> tables)
      : moment_(moment), tables_(std::move(tables)) {}

  void Awake() override;
  void Start() override;
  void OnEnable() override;

 private:
  Moment moment_;
  std::vector<Table> tables_;
};

// The Buffalo game screen, when it starts.
class BuffaloBurmese : public LabelSet {
 public:
  BuffaloBurmese()
      : LabelSet(Moment::Started,
                 {{labels::kBuffaloAlways, false}, {labels::kBuffaloByLanguage, true}}) {}
};

// The lobby's menus, when the screen starts.
class BurmeseMainMenu : public LabelSet {
 public:
  BurmeseMainMenu() : LabelSet(Moment::Started, {{labels::kMainMenu, true}}) {}
};

// The activity centre and the daily bonus panels share their six texts, written when created.
class AcitivityCenterBurmese : public LabelSet {
 public:
  AcitivityCenterBurmese() : LabelSet(Moment::Created, {{labels::kActivityCenter, false}}) {}
};
class DailyBonusBurmese : public LabelSet {
 public:
  DailyBonusBurmese() : LabelSet(Moment::Created, {{labels::kActivityCenter, false}}) {}
};

// The wallet panels' sets, for the wallet screens to carry.
class BankPanelToBurmese : public LabelSet {
 public:
  BankPanelToBurmese() : LabelSet(Moment::Created, {{labels::kBankPanel, false}}) {}
};
class DepoDrawTextToBurmese : public LabelSet {
 public:
  DepoDrawTextToBurmese() : LabelSet(Moment::Created, {{labels::kDepositPanel, false}}) {}
};

// The profile panel: two fixed captions, the stored account values, the VIP picture and the
// two copy buttons.
class ProfileTextToBurmese : public engine::Behaviour {
 public:
  template <class T>
  using Ref = engine::Weak<T>;

  const platform::SettingsStore* settings = nullptr;
  Ref<engine::Text> NameSub, AccNametoBurmese;
  Ref<engine::Text> Amount, Gold, Name, Id, RealName;
  Ref<engine::Image> VipLevel;
  std::vector<engine::SpritePtr> VipIcons;
  Ref<engine::GameObject> PromptPanel;
  Ref<engine::Text> PromptText;

  void CopyName();
  void CopyID();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;

 private:
  void Copy(const Ref<engine::Text>& source, std::string_view prompt);
};

// A loading screen's line: one of three messages, drawn at random each time it shows.
class LoadingTexts : public engine::Behaviour {
 public:
  std::vector<std::string_view> loadingMessages{labels::kLoadingMessages.begin(),
                                                labels::kLoadingMessages.end()};
  engine::Weak<engine::Text> VersionTextBurmese;

  void ShowRandomLoadingText();

 protected:
  void OnEnable() override { ShowRandomLoadingText(); }
};

}  // namespace burmese
