#include "buffalo/buffalo_amount_selecter.h"

#include <algorithm>

namespace buffalo {

std::vector<BuffaloAmountSelecter*> BuffaloAmountSelecter::buffaloButtons;

void BuffaloAmountSelecter::Awake() {
  buffaloButtons.push_back(this);
}

void BuffaloAmountSelecter::OnDestroy() {
  buffaloButtons.erase(std::remove(buffaloButtons.begin(), buffaloButtons.end(), this),
                       buffaloButtons.end());
}

void BuffaloAmountSelecter::OnClick() {
  for (BuffaloAmountSelecter* button : buffaloButtons)
    if (button->image) button->image->sprite = button->whiteSprite;
  if (image) image->sprite = blackSprite;
}

}  // namespace buffalo
