#include "buffalo/buffalo_amount_selecter.h"

#include <algorithm>

namespace buffalo {

std::vector<BuffaloAmountSelecter*> BuffaloAmountSelecter::buffaloButtons;

BuffaloAmountSelecter::BuffaloAmountSelecter(const BuffaloAmountSelecter& other)
    : engine::Behaviour(other),
      whiteSprite(other.whiteSprite),
      blackSprite(other.blackSprite),
      image(other.image) {
  buffaloButtons.push_back(this);
}

void BuffaloAmountSelecter::Leave() {
  std::erase(buffaloButtons, this);
}

void BuffaloAmountSelecter::OnClick() {
  for (BuffaloAmountSelecter* button : buffaloButtons)
    if (button->image) button->image->sprite = button->whiteSprite;
  if (image) image->sprite = blackSprite;
}

}  // namespace buffalo
