#include "buffalo/gold_money_selector.h"

#include <algorithm>

namespace buffalo {

std::vector<GoldMoneySelector*> GoldMoneySelector::allButtons;

GoldMoneySelector::GoldMoneySelector(const GoldMoneySelector& other)
    : engine::Behaviour(other),
      whiteSprite(other.whiteSprite),
      blackSprite(other.blackSprite),
      firstSelected(other.firstSelected),
      image(other.image) {
  allButtons.push_back(this);
}

void GoldMoneySelector::Leave() {
  std::erase(allButtons, this);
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
