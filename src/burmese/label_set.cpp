/*
 * Fills text elements with fixed labels, stored account values and prompts. A LabelSet calls Apply
 * from just one of its three lifecycle hooks, the one that matches moment_; Apply reads the
 * language once, then walks the tables and writes each label whose element is bound. The profile
 * panel instead spreads its work: captions on Awake, account values on Start, the VIP picture on
 * each OnEnable. Text reaches the elements through Write, which sets isBurmese together with the
 * text and ignores an element that is gone.
 */
#include "burmese/label_set.h"

#include "burmese/display.h"
#include "engine/application.h"
#include "engine/random.h"
#include "platform/settings/settings_store.h"
#include "session/settings_keys.h"

namespace burmese {
namespace {

bool StoreSelectsBurmese(const platform::SettingsStore* settings) {
  // A missing store and a missing key are both passed on as no value, which selects Burmese.
  if (!settings || !settings->HasKey(session::keys::Language)) return SelectsBurmese(std::nullopt);
  return SelectsBurmese(settings->GetString(session::keys::Language, "1"));
}

void Write(const engine::Weak<engine::Text>& text, std::string value, bool isBurmese) {
  if (auto* t = text.get()) {
    t->text = std::move(value);
    t->isBurmese = isBurmese;
  }
}

}  // namespace

engine::Text* LabelSet::Element(std::string_view field) const {
  auto it = elements.find(field);
  return it == elements.end() ? nullptr : it->second.get();
}

void LabelSet::Apply() {
  const bool burmese = StoreSelectsBurmese(settings);
  for (const Table& table : tables_) {
    // A table that does not follow the language counts as Burmese even when the setting picks
    // English, so one set can mix both kinds.
    const bool inBurmese = burmese || !table.byLanguage;
    for (const FixedLabel& label : table.labels) {
      auto it = elements.find(label.element);
      if (it == elements.end()) continue;
      // No value means the label has no text in this language; the element then keeps what it
      // already shows.
      if (auto text = LabelText(label, inBurmese)) Write(it->second, std::move(*text), inBurmese);
    }
  }
}

void LabelSet::Awake() {
  if (moment_ == Moment::Created) Apply();
}

void LabelSet::Start() {
  if (moment_ == Moment::Started) Apply();
}

void LabelSet::OnEnable() {
  if (moment_ == Moment::Shown) Apply();
}

void ProfileTextToBurmese::Awake() {
  for (const FixedLabel& label : labels::kProfilePanel) {
    // There are just two captions, so a name other than NameSub is taken to mean AccNametoBurmese.
    // A further row in the table would need its own case here.
    const auto& text = label.element == "NameSub" ? NameSub : AccNametoBurmese;
    Write(text, Display(label.burmese), true);
  }
}

void ProfileTextToBurmese::Start() {
  auto stored = [this](std::string_view key, std::string_view fallback) {
    return settings ? settings->GetString(key, fallback) : std::string(fallback);
  };
  // Stored account values are shown as they are, without the conversion.
  Write(Amount, stored(session::keys::UserBalance, labels::kDefaultBalance), false);
  Write(Gold, stored(session::keys::UserGold, labels::kDefaultGold), false);
  Write(Name, stored(session::keys::UserFullName, labels::kDefaultName), false);
  Write(Id, stored(session::keys::UserId, labels::kDefaultId), false);
  Write(RealName, stored(session::keys::UserName, labels::kDefaultRealName), false);
}

void ProfileTextToBurmese::OnEnable() {
  // Without a store the level is 0, which selects the first icon.
  const int level = settings ? settings->GetInt(session::keys::CurrentLevel, 0) : 0;
  // A level without a picture leaves the one shown before.
  if (level < 0 || static_cast<std::size_t>(level) >= VipIcons.size()) return;
  if (auto* image = VipLevel.get()) image->sprite = VipIcons[level];
}

void ProfileTextToBurmese::Copy(const Ref<engine::Text>& source, std::string_view prompt) {
  auto* text = source.get();
  // Copies the text the element holds now, not a fresh read of the settings.
  engine::Application::SetClipboard(text ? text->text : std::string());
  if (auto* panel = PromptPanel.get()) panel->SetActive(true);
  Write(PromptText, Display(prompt), true);
}

void ProfileTextToBurmese::CopyName() {
  Copy(Name, labels::kCopyNamePrompt);
}
void ProfileTextToBurmese::CopyID() {
  Copy(Id, labels::kCopyIdPrompt);
}

void LoadingTexts::ShowRandomLoadingText() {
  // An empty list leaves no index to draw, so the element keeps its text.
  if (loadingMessages.empty()) return;
  const int pick = engine::Random::Range(0, static_cast<int>(loadingMessages.size()));
  Write(VersionTextBurmese, Display(loadingMessages[pick]), true);
}

}  // namespace burmese
