// The cabinet's connection, messages, bets and balances.
#include <functional>

#include "cabinet_fixture.h"

namespace cabinet::testing {
namespace {

using ConnectionTest = CabinetTest;

TEST_F(ConnectionTest, StartsLoadingConnectsToTheConfiguredAddressAndOpens) {
  hub.autoAccept = false;
  t.Seconds(1.2f);
  EXPECT_TRUE(manager->loadingScreen->activeSelf());
  EXPECT_EQ(manager->loadingText->text, "50%");
  ASSERT_NE(server(), nullptr);
  EXPECT_EQ(server()->url(), "ws://game.test/ws?userId=U1&sign=s1&requestTime=1700000000");
  // No connect time-out: the screen waits for the peer.
  t.Seconds(12);
  EXPECT_TRUE(manager->loadingScreen->activeSelf());
  server()->PeerAccept();
  Connect(2500);
  t.Seconds(0.8f);
  EXPECT_TRUE(t.log.Contains("✅ Connected to WebSocket server!"));
  EXPECT_EQ(manager->serverMessages->text, "✅ Connected to WebSocket server!");
  EXPECT_EQ(manager->RemainingBalance->text, "2500");
  EXPECT_EQ(manager->betAmountText->text, "80");
  EXPECT_EQ(manager->TopbetText->text, "80");
  EXPECT_EQ(manager->loadingText->text, "100%");
}

TEST_F(ConnectionTest, ErrorShowsThePanelAndCloseOnlyTheButtons) {
  Connect();
  server()->PeerDrop("reset by peer");
  t.Frames(1);
  EXPECT_TRUE(manager->BadError->activeSelf());
  EXPECT_EQ(manager->BadErrorText->text, "reset by peer");
  EXPECT_TRUE(manager->reconnectButton->activeSelf());
  EXPECT_TRUE(manager->QuitButton->activeSelf());
  EXPECT_EQ(manager->serverMessages->text, "⚠️ WebSocket Connection closed.");

  // A reconnect replaces the connection; the panel stays until the new one opens.
  manager->OnReconnectButtonClicked();
  EXPECT_TRUE(manager->BadError->activeSelf());
  ASSERT_TRUE(t.TickUntil([&] { return !manager->BadError->activeSelf(); }));
  EXPECT_EQ(hub.createdCount(), 2);
  EXPECT_FALSE(manager->reconnectButton->activeSelf());
}

TEST_F(ConnectionTest, InsufficientBalanceInAnyCasePutsTheShownBalanceBack) {
  Connect(1000);
  manager->SentBet();
  t.Frames(1);
  EXPECT_EQ(manager->RemainingBalance->text, "920");
  manager->RemainingBalance->text = "overwritten";
  Send({{"status", 400}, {"message", "INSUFFICIENT balance"}});
  t.Frames(1);
  EXPECT_TRUE(manager->BadError->activeSelf());
  EXPECT_EQ(manager->BadErrorText->text, "INSUFFICIENT balance");
  EXPECT_EQ(manager->RemainingBalance->text, "920");
  EXPECT_TRUE(t.log.Contains("💵 Balance remains: 920"));
  // Another notice leaves the label alone.
  manager->RemainingBalance->text = "overwritten";
  Send({{"status", 400}, {"message", "Insufficient balance!"}});
  t.Frames(1);
  EXPECT_EQ(manager->RemainingBalance->text, "overwritten");
  // The waiting spin is left to its time-out.
  EXPECT_TRUE(manager->waitingForServerResponse);
}

TEST_F(ConnectionTest, NoticesWithoutMessageAndUnknownOrBrokenMessages) {
  Connect();
  Send({{"status", 500}});
  t.Frames(1);
  EXPECT_EQ(manager->BadErrorText->text, "Unknown error");
  Send({{"error", "Session expired"}});
  t.Frames(1);
  EXPECT_EQ(manager->BadErrorText->text, "Session expired");
  Send({{"hello", 1}});
  t.Frames(1);
  EXPECT_TRUE(t.log.Contains("⚠️ Unknown message structure: {\"hello\":1}"));

  // A grid without an inner array fails whole: nothing of the result is applied.
  server()->PeerSendText(R"({"grid":[],"payout":5,"freeGames":8})");
  server()->PeerSendText("not json");
  t.Frames(1);
  EXPECT_TRUE(t.log.Contains("⚠️ Could not parse message as spin result: not json"));
  EXPECT_TRUE(t.log.Contains("Exception: "));
  EXPECT_EQ(manager->howmuchFreegames, 0);
  EXPECT_FALSE(slot->isRolling);
}

TEST_F(ConnectionTest, EightFreeGridsAreQueuedTheWinSavedAndTheRollStarted) {
  Connect();
  Send(FreeBlock(8, 120, 10));
  t.Frames(1);
  EXPECT_EQ(slot->freeGameQueue1.size(), 8u);
  EXPECT_EQ(slot->freeGameQueue1.front().UniqueId, 1);
  EXPECT_EQ(slot->freeGameQueue1.back().UniqueId, 8);
  EXPECT_EQ(settings.GetInt("freegamewin", -1), 120);
  EXPECT_GE(settings.SaveCount(), 1);
  EXPECT_TRUE(slot->enteringFreeGames);
  EXPECT_EQ(manager->accumulatedFreeGameWin, 120);
  EXPECT_EQ(manager->howmuchFreegames, 8);
  EXPECT_TRUE(slot->isRolling);
  EXPECT_TRUE(manager->stopmanyspins);
  EXPECT_TRUE(t.log.Contains("🎁 Starting 8 Free Games Automatically!"));
}

TEST_F(ConnectionTest, ASecondResultsGridsQueueBehindTheFirst) {
  Connect();
  Json first = FreeBlock(3, 0, 1);
  Json second = FreeBlock(2, 0, 1);
  for (auto& grid : second["freeGrids"]) grid["unique"] = grid["unique"].get<int>() + 100;
  Send(first);
  t.Frames(1);
  Send(second);
  t.Frames(1);
  ASSERT_EQ(slot->freeGameQueue1.size(), 5u);
  const int expected[] = {1, 2, 3, 101, 102};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(slot->freeGameQueue1[k].UniqueId, expected[k]);
}

TEST_F(ConnectionTest, BalancePushShowsTheSelectedBalanceTruncated) {
  Connect(1000);
  manager->ChangeGold();
  EXPECT_EQ(manager->IconToChange->sprite, manager->GoldAndMainSprite[1]);
  Send(BalancePush(5000.9, 123.9));
  t.Frames(1);
  EXPECT_EQ(manager->RemainingBalance->text, "123");
  EXPECT_EQ(manager->goldBalance, 123);
  EXPECT_EQ(manager->mainBalance, 5000);
  manager->ChangeMainBalance();
  EXPECT_EQ(manager->RemainingBalance->text, "5000");
  EXPECT_TRUE(t.log.Contains("💰 Balance switched → MAIN_BALANCE"));
}

TEST_F(ConnectionTest, BetsWrapAroundAndGroupsSelect) {
  Connect();
  struct Case {
    const char* group;
    int index;
    void (WebSocketManager::*step)();
    int expected;
  };
  const Case cases[] = {
      {"1C", 4, &WebSocketManager::IncreaseBet, 80},
      {"1C", 0, &WebSocketManager::DecreaseBet, 800},
      {"5C", 1, &WebSocketManager::IncreaseBet, 1600},
      {"50C", 0, &WebSocketManager::DecreaseBet, 40000},
  };
  for (const Case& c : cases) {
    manager->SelectBetGroup(c.group);
    manager->currentIndex = c.index;
    // Not (object->*member)(): g++ 12 with -fsanitize=undefined miscompiles that here.
    std::invoke(c.step, manager);
    EXPECT_EQ(manager->betAmountText->text, std::to_string(c.expected)) << c.group;
    EXPECT_EQ(manager->TopbetText->text, std::to_string(c.expected));
  }
  manager->SelectBetGroup("3C");
  EXPECT_TRUE(t.log.Contains("Bet group 3C does not exist."));
  EXPECT_EQ(manager->currentGroup, "50C");
  manager->SelectBetGroup("10C");
  EXPECT_EQ(manager->QuickSelectAmount->text, "10C");
  manager->MaxBet();
  EXPECT_EQ(manager->BetAmount(), 40000);
  EXPECT_EQ(manager->QuickSelectAmount->text, "50C");
}

TEST_F(ConnectionTest, BetsStayWhileFreeGamesAreQueued) {
  Connect();
  Send(FreeBlock(10, 0, 1));  // ten games: no intro, they wait in the queue
  t.Frames(1);
  ASSERT_TRUE(UntilIdle());
  ASSERT_FALSE(slot->freeGameQueue1.empty());
  EXPECT_FALSE(manager->CanChangeBet());
  manager->MaxBet();
  manager->IncreaseBet();
  manager->SelectBetGroup("20C");
  EXPECT_EQ(manager->BetAmount(), 80);
  EXPECT_EQ(manager->betAmountText->text, "80");
  // The queue waits for the player's press.
  t.Frames(1);
  EXPECT_TRUE(slot->PlayFreeGameButton->activeSelf());
  EXPECT_FALSE(manager->isInForcedFreeSpin);
}

TEST_F(ConnectionTest, MainMenuLeavesWithoutClosingTheConnection) {
  Connect();
  bool lobby = false;
  engine::SceneManager::Register("MainMenu", [&lobby](engine::Scene&) { lobby = true; });
  platform::FakeWebSocket* socket = server();
  manager->MainMenu();
  EXPECT_EQ(socket->closeCode(), 0);
  t.Frames(2);
  EXPECT_TRUE(lobby);
  EXPECT_EQ(WebSocketManager::Instance, nullptr);
}

TEST_F(ConnectionTest, ShutdownClosesTheConnectionThenGoes) {
  Connect();
  manager->waitingForServerResponse = true;
  platform::FakeWebSocket* socket = server();
  manager->Shutdown();
  EXPECT_TRUE(t.log.Contains("🔌 Shutting down WebSocketManager"));
  EXPECT_NE(socket->closeCode(), 0);
  EXPECT_FALSE(manager->waitingForServerResponse);
  t.Frames(2);
  EXPECT_EQ(WebSocketManager::Instance, nullptr);
  // The reels stay on screen without their manager.
  slot->StartRoll();
  t.Seconds(3);
  EXPECT_FALSE(slot->isRolling);
}

}  // namespace
}  // namespace cabinet::testing
