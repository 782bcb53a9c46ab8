// Bets and balances: moving through the bet tables, the main/gold choice, and the button groups
// that mark the current choice.
#include <functional>

#include "buffalo/buffalo_amount_selecter.h"
#include "buffalo/gold_money_selector.h"
#include "engine/ui/button.h"
#include "win_helpers.h"

namespace buffalo::testing {
namespace {

using BetsTest = BuffaloTest;

engine::Button* ButtonAt(const std::string& path) {
  engine::GameObject* object = engine::GameObject::FindByPath("BuffaloEverything/" + path, true);
  return object ? object->GetComponent<engine::Button>() : nullptr;
}

TEST_F(BetsTest, BetButtonsWrapAroundTheirGroup) {
  enum Op { Increase, Decrease, Max, Group1C, Group5C, GroupUnknown };
  struct Case {
    const char* name;
    std::vector<Op> ops;
    int bet;
    const char* group;
  };
  const Case cases[] = {
      {"five increases return to the start",
       {Group5C, Increase, Increase, Increase, Increase, Increase},
       400,
       "5C"},
      {"increase from the last wraps to the first", {Group1C, Decrease, Increase}, 80, "1C"},
      {"decrease from the first wraps to the last", {Group1C, Decrease}, 800, "1C"},
      {"max bet", {Group1C, Max}, 40000, "50C"},
      {"max bet then 1C", {Max, Group1C}, 80, "1C"},
      {"an unknown group changes nothing", {Group5C, Increase, GroupUnknown}, 800, "5C"},
  };
  Connect(100000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Op op : c.ops) {
      switch (op) {
        case Increase:
          game->IncreaseBet();
          break;
        case Decrease:
          game->DecreaseBet();
          break;
        case Max:
          game->MaxBet();
          break;
        case Group1C:
          game->SelectBetGroup("1C");
          break;
        case Group5C:
          game->SelectBetGroup("5C");
          break;
        case GroupUnknown:
          game->SelectBetGroup("2C");
          break;
      }
    }
    EXPECT_EQ(game->BetAmount(), c.bet);
    EXPECT_EQ(Label(game->topBetAmountText), std::to_string(c.bet));
    EXPECT_EQ(Label(game->botBetAmountText), std::to_string(c.bet));
    EXPECT_EQ(Label(game->BotquickSelectAmount), c.group);
  }
  EXPECT_TRUE(t.log.Contains("Bet group 2C does not exist."));
}

TEST_F(BetsTest, BetAndBalanceChangesWaitForTheSpinToEnd) {
  Connect(100000);
  Send(BalancePush(1000, 500));
  t.Frames(1);
  game->RequestSpin();
  // Not (object->*member)(): g++ 12 with -fsanitize=undefined miscompiles that here.
  for (auto change : {&BuffaloEverything::IncreaseBet, &BuffaloEverything::DecreaseBet,
                      &BuffaloEverything::MaxBet, &BuffaloEverything::ChangeGold})
    std::invoke(change, game);
  game->SelectBetGroup("20C");
  EXPECT_EQ(game->BetAmount(), 80);
  EXPECT_EQ(game->selectedBalance, BalanceType::MAIN_BALANCE);
  EXPECT_FALSE(game->CanChangeBet());
  Send(Result(PlainGrid(), 0, 920, 500));
  ASSERT_TRUE(t.TickUntil([&] { return !game->isSpinInProgress; }, 600));
  EXPECT_TRUE(game->CanChangeBet());
  game->IncreaseBet();
  EXPECT_EQ(game->BetAmount(), 160);
}

TEST_F(BetsTest, SwitchingToGoldShowsTheTruncatedGoldBalanceAndPaysWithIt) {
  Connect(100000);
  Send(BalancePush(1500.6, 12.9));
  t.Frames(1);
  EXPECT_EQ(Label(game->topRemainingBalance), "1500");
  auto* mainButton = ButtonAt("BottomBar/ChangeMainBalance");
  auto* goldButton = ButtonAt("BottomBar/ChangeGold");
  ASSERT_NE(goldButton, nullptr);
  goldButton->Press();
  EXPECT_EQ(game->selectedBalance, BalanceType::GOLD);
  EXPECT_EQ(Label(game->topRemainingBalance), "12");
  EXPECT_EQ(game->LastPlayerBalance, 12);
  EXPECT_EQ(game->IconToChange->sprite, game->GoldAndMainSprite[1]);
  // The gold button is the marked one of its group.
  auto* goldMark = goldButton->GetComponent<GoldMoneySelector>();
  auto* mainMark = mainButton->GetComponent<GoldMoneySelector>();
  EXPECT_EQ(goldMark->image->sprite, goldMark->blackSprite);
  EXPECT_EQ(mainMark->image->sprite, mainMark->whiteSprite);

  Send(BalancePush(1500, 2000));
  t.Frames(1);
  game->RequestSpin();
  t.Frames(1);
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0]["type"], "GOLD");
  EXPECT_EQ(Label(game->topRemainingBalance), "1920");
  // Mid-spin the main button neither switches nor moves the mark.
  mainButton->Press();
  EXPECT_EQ(game->selectedBalance, BalanceType::GOLD);
  EXPECT_EQ(goldMark->image->sprite, goldMark->blackSprite);

  Send(Result(PlainGrid(), 0, 1500, 1920));
  ASSERT_TRUE(t.TickUntil([&] { return !game->isSpinInProgress; }, 600));
  mainButton->Press();
  EXPECT_EQ(Label(game->topRemainingBalance), "1500");
  EXPECT_EQ(game->IconToChange->sprite, game->GoldAndMainSprite[0]);
  EXPECT_EQ(mainMark->image->sprite, mainMark->blackSprite);
  EXPECT_EQ(goldMark->image->sprite, goldMark->whiteSprite);
}

TEST_F(BetsTest, ButtonGroupsMarkOneMember) {
  t.Frames(1);
  // The main button starts marked.
  ASSERT_EQ(GoldMoneySelector::allButtons.size(), 2u);
  EXPECT_EQ(GoldMoneySelector::allButtons[0]->image->sprite,
            GoldMoneySelector::allButtons[0]->blackSprite);
  EXPECT_EQ(GoldMoneySelector::allButtons[1]->image->sprite,
            GoldMoneySelector::allButtons[1]->whiteSprite);

  // The bet group buttons belong to their group before the hidden list first opens, so the
  // highest bet pressed first moves the one mark.
  const auto marked = [this] {
    std::vector<std::string> names;
    for (const auto& child : game->ChooseAmountList->children()) {
      auto* b = child->GetComponent<BuffaloAmountSelecter>();
      if (b && b->image->sprite == b->blackSprite) names.push_back(child->name);
    }
    return names;
  };
  EXPECT_EQ(marked(), std::vector<std::string>{"SelectBetGroup_1C"});
  ButtonAt("BottomBar/HighestBetIcon")->Press();
  game->ShowChooseListAmount();
  EXPECT_EQ(marked(), std::vector<std::string>{"SelectBetGroup_50C"});
  EXPECT_EQ(BuffaloAmountSelecter::buffaloButtons.size(), 5u);
  ButtonAt("ChooseAmountList/SelectBetGroup_1C")->Press();
  EXPECT_EQ(marked(), std::vector<std::string>{"SelectBetGroup_1C"});
  game->ShowChooseListAmount();
  ButtonAt("ChooseAmountList/SelectBetGroup_10C")->Press();
  EXPECT_EQ(game->BetAmount(), 800);
  EXPECT_EQ(marked(), std::vector<std::string>{"SelectBetGroup_10C"});
  ButtonAt("BottomBar/HighestBetIcon")->Press();
  EXPECT_EQ(marked(), std::vector<std::string>{"SelectBetGroup_50C"});

  // Leaving the screen empties the groups.
  t.LoadScene([](engine::Scene&) {}, "Elsewhere");
  EXPECT_TRUE(GoldMoneySelector::allButtons.empty());
  EXPECT_TRUE(BuffaloAmountSelecter::buffaloButtons.empty());
}

}  // namespace
}  // namespace buffalo::testing
