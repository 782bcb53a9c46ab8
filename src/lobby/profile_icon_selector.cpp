#include "lobby/profile_icon_selector.h"

#include <string>

#include "engine/log.h"
#include "lobby/element_setters.h"
#include "platform/settings/settings_store.h"
#include "session/settings_keys.h"

namespace lobby {

void ProfileIconSelector::OnEnable() {
  if (shown_) return;
  shown_ = true;
  Show(services.settings ? services.settings->GetInt(session::keys::UserProfileIcon, 0) : 0);
}

void ProfileIconSelector::Show(int index) {
  // A stored index outside the set (an older build's) leaves the picture as it is.
  if (index < 0 || static_cast<std::size_t>(index) >= iconImages.size()) return;
  auto* icon = iconImages[index].get();
  if (auto* image = ProfileImage.get(); image && icon) image->sprite = icon->sprite;
}

void ProfileIconSelector::OnIconClicked(int index) {
  for (auto& icon : iconImages)
    if (auto* image = icon.get()) image->color = kNormal;
  if (index >= 0 && static_cast<std::size_t>(index) < iconImages.size()) {
    if (auto* image = iconImages[index].get()) image->color = kSelected;
  }
  selectedIndex = index;
  if (services.settings) {
    services.settings->SetInt(session::keys::UserProfileIcon, index);
    services.settings->Save();
  }
  Show(index);
  SetActive(SelectImagePanel, false);
  engine::Log::Info("Selected icon index: " + std::to_string(index));
}

}  // namespace lobby
