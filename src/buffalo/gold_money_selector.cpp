#include "buffalo/gold_money_selector.h"

#include <algorithm>

namespace buffalo {

std::vector<GoldMoneySelector*> GoldMoneySelector::allButtons;

void GoldMoneySelector::Awake() {
  allButtons.push_back(this);
}

void GoldMoneySelector::OnDestroy() {
  allButtons.erase(std::remove(allButtons.begin(), allButtons.end(), this), allButtons.end());
}

void GoldMoneySelector::Start() {
  if (firstSelected) OnClick();
}

void GoldMoneySelector::OnClick() {
  for (GoldMoneySelector* button : allButtons)
    if (button->image) button->image->sprite = button->whiteSprite;
  SetBlack();
}

void GoldMoneySelector::SetBlack() {
  if (image) image->sprite = blackSprite;
}

}  // namespace buffalo
