// Bets and balances: the fixed bet tables, the balance the spin is paid from, and showing the
// balances and the win once the reels have stopped.
#include <string>

#include "buffalo/buffalo_everything.h"
#include "buffalo/number_text.h"
#include "engine/log.h"
#include "engine/wiring_lists.h"

namespace buffalo {

int32_t BuffaloEverything::BetAmount() const {
  auto group = betGroups.find(currentGroup);
  if (group == betGroups.end() || currentIndex < 0 || currentIndex >= 5) return 0;
  return group->second[currentIndex];
}

bool BuffaloEverything::CanChangeBet() const { return !isSpinInProgress && !isFreeGameRunning; }

void BuffaloEverything::SelectBetGroup(const std::string& groupName) {
  if (!CanChangeBet()) return;
  if (!betGroups.contains(groupName)) {
    engine::Log::Warning("Bet group " + groupName + " does not exist.");
    return;
  }
  currentGroup = groupName;
  currentIndex = 0;
  SetText(BotquickSelectAmount, groupName);
  UpdateBetText();
}

void BuffaloEverything::IncreaseBet() {
  if (!CanChangeBet()) return;
  currentIndex = (currentIndex + 1) % 5;
  UpdateBetText();
}

void BuffaloEverything::DecreaseBet() {
  if (!CanChangeBet()) return;
  currentIndex = (currentIndex + 4) % 5;
  UpdateBetText();
}

void BuffaloEverything::MaxBet() {
  if (!CanChangeBet()) return;
  currentGroup = "50C";
  currentIndex = 4;
  SetText(BotquickSelectAmount, currentGroup);
  UpdateBetText();
}

void BuffaloEverything::ShowChooseListAmount() {
  if (!CanChangeBet()) return;
  SetActive(ChooseAmountList, true);
}

void BuffaloEverything::UpdateBetText() {
  const std::string bet = std::to_string(BetAmount());
  SetText(topBetAmountText, bet);
  SetText(botBetAmountText, bet);
}

void BuffaloEverything::ChangeMainBalance() {
  if (CanChangeBet()) SetBalanceType(BalanceType::MAIN_BALANCE);
}

void BuffaloEverything::ChangeGold() {
  if (CanChangeBet()) SetBalanceType(BalanceType::GOLD);
}

void BuffaloEverything::SetBalanceType(BalanceType type) {
  selectedBalance = type;
  const auto icon = static_cast<size_t>(type);
  if (IconToChange && icon < GoldAndMainSprite.size())
    IconToChange->sprite = GoldAndMainSprite[icon];
  UpdateRemainingBalance(static_cast<int64_t>(mainBalance), static_cast<int64_t>(goldBalance));
}

void BuffaloEverything::UpdateRemainingBalance(int64_t main, int64_t gold) {
  mainBalance = static_cast<double>(main);
  goldBalance = static_cast<double>(gold);
  LastPlayerBalance = selectedBalance == BalanceType::GOLD ? goldBalance : mainBalance;
  SetText(topRemainingBalance, FormatNumber(LastPlayerBalance));
}

void BuffaloEverything::ApplyPendingBalance() {
  UpdateRemainingBalance(pendingMainBalance, pendingGoldBalance);
  if (waitingToShowWinAmount) {
    SetText(topTotalWinText, WinText(CurrentWinAmount));
    if (!isFreeGameRunning) SetText(botTotalWinAmount, WinText(CurrentWinAmount));
    waitingToShowWinAmount = false;
  }
}

void BuffaloEverything::StopWinMusic() {
  if (!winMusicPlaying) return;
  if (audioSource_) {
    audioSource_->Stop();
    audioSource_->SetLoop(false);
    audioSource_->clip.reset();
  }
  winMusicPlaying = false;
}

}  // namespace buffalo
