// The game-server connection and the messages it carries.
#include "buffalo_fixture.h"

namespace buffalo::testing {
namespace {

using ProtocolTest = BuffaloTest;

TEST_F(ProtocolTest, ConnectsWithTheStoredCredentialsAndShowsTheLoadingBar) {
  t.Frames(1);
  EXPECT_TRUE(game->loadingScreen->activeSelf());
  EXPECT_EQ(Label(game->topRemainingBalance), "2500");  // the lobby's until the server's comes
  t.Seconds(0.5f);
  EXPECT_EQ(Label(game->loadingText), "25%");
  EXPECT_EQ(server(), nullptr);  // connecting starts after the first half of the bar
  Connect();
  EXPECT_EQ(server()->url(), "ws://game.test/ws?userId=U1&sign=s1&requestTime=1700000000");
  EXPECT_EQ(Label(game->loadingText), "100%");
  EXPECT_TRUE(t.log.Contains("✅ Connected To Server"));
  EXPECT_EQ(Label(game->errorText), "✅ Connected to WebSocket server!");
  EXPECT_FALSE(game->errorPanel->activeSelf());
  EXPECT_EQ(Label(game->topBetAmountText), "80");
}

TEST_F(ProtocolTest, EmptyUserIdStillSendsTheKey) {
  settings.DeleteKey("UserId");
  Connect();
  EXPECT_EQ(server()->url(), "ws://game.test/ws?userId=&sign=s1&requestTime=1700000000");
}

TEST_F(ProtocolTest, ConnectTimeoutOffersReconnectAndReconnectOpensANewConnection) {
  hub.autoAccept = false;
  t.Frames(1);
  t.Seconds(1.0f + 9.9f);
  EXPECT_TRUE(game->loadingScreen->activeSelf());
  EXPECT_FALSE(game->reconnectPanel->activeSelf());
  t.Seconds(0.2f);
  EXPECT_TRUE(t.log.Contains("❌ Reconnect Timeout"));
  EXPECT_TRUE(game->reconnectPanel->activeSelf());
  EXPECT_FALSE(game->loadingScreen->activeSelf());

  hub.autoAccept = true;
  game->Reconnect();
  EXPECT_FALSE(game->reconnectPanel->activeSelf());
  EXPECT_TRUE(game->loadingScreen->activeSelf());
  EXPECT_EQ(Label(game->loadingText), "0%");
  ASSERT_TRUE(t.TickUntil([&] { return !game->loadingScreen->activeSelf(); }, 600));
  EXPECT_EQ(hub.createdCount(), 2);
  EXPECT_EQ(hub.sockets().size(), 1u);  // the old connection was dropped
  EXPECT_EQ(game->websocket->State(), platform::WebSocketState::Open);
}

TEST_F(ProtocolTest, TransportErrorShowsReconnectAndCloseOnlyLogs) {
  Connect();
  server()->PeerClose();
  t.Frames(1);
  EXPECT_TRUE(t.log.Contains("⚠️ Connection Closed"));
  EXPECT_FALSE(game->reconnectPanel->activeSelf());
  Build();  // a fresh screen, then a broken connection
  Connect();
  server()->PeerDrop("reset");
  t.Frames(1);
  EXPECT_TRUE(t.log.Contains("❌ WebSocket Error: reset"));
  EXPECT_TRUE(game->reconnectPanel->activeSelf());
}

TEST_F(ProtocolTest, ClassificationOrder) {
  Connect(1000);
  struct Case {
    const char* name;
    Json message;
    bool result;          // stored as a spin result
    const char* panel;    // error panel text, nullptr when the panel stays hidden
    const char* balance;  // top balance label afterwards
    const char* log;
  };
  const Case cases[] = {
      {"status beats grid",
       {{"status", 500}, {"message", "busy"}, {"grid", PlainGrid()}},
       false,
       "busy",
       "1000",
       "❌ Server Error: busy"},
      {"status without message",
       {{"status", "x"}},
       false,
       "Unknown Error",
       "1000",
       "❌ Server Error: Unknown Error"},
      {"error key",
       {{"error", "bad sign"}, {"grid", PlainGrid()}},
       false,
       "bad sign",
       "1000",
       "❌ Server Error: bad sign"},
      {"null error",
       {{"error", nullptr}},
       false,
       "Unknown Error",
       "1000",
       "❌ Server Error: Unknown Error"},
      {"grid", Result(PlainGrid(), 0, 900), true, nullptr, "1000", "💰 Win: 0"},
      {"data push", BalancePush(750, 3), false, nullptr, "750", "🔄 Balance Updated: 750"},
      {"unknown", {{"hello", 1}}, false, nullptr, "1000", "⚠️ Unknown Message Type: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->HasSpinResult = false;
    game->errorPanel->SetActive(false);
    game->UpdateRemainingBalance(1000, 0);
    t.log.sink().Clear();
    Send(c.message);
    t.Frames(1);
    EXPECT_EQ(game->HasSpinResult, c.result);
    EXPECT_EQ(game->errorPanel->activeSelf(), c.panel != nullptr);
    if (c.panel) {
      EXPECT_EQ(Label(game->errorText), c.panel);
    }
    EXPECT_EQ(Label(game->topRemainingBalance), c.balance);
    EXPECT_TRUE(t.log.Contains(c.log));
    EXPECT_TRUE(t.log.Contains("📩 Received message: "));
  }
}

TEST_F(ProtocolTest, InsufficientBalanceInAnyLetterCaseRestoresTheShownBalance) {
  Connect(1000);
  struct Case {
    const char* text;
    bool restores;
  };
  const Case cases[] = {{"Insufficient balance", true},
                        {"INSUFFICIENT BALANCE", true},
                        {"insufficient Balance", true},
                        {"Insufficient balance!", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    game->topRemainingBalance->text = "920";  // as after a spin's deduction
    game->mainBalance = 5;
    Send({{"status", 400}, {"message", c.text}});
    t.Frames(1);
    EXPECT_EQ(Label(game->topRemainingBalance), c.restores ? "1000" : "920");
    EXPECT_EQ(game->mainBalance, c.restores ? 1000 : 5);
    EXPECT_EQ(Label(game->errorText), c.text);
  }
}

TEST_F(ProtocolTest, ResultIsStoredZeroBasedWithHeldBackBalances) {
  Connect(1000);
  Grid grid = PlainGrid();
  grid[0] = {13, 12, 11, 1};
  Send(Result(grid, 12.5, 1500.9, 7.99, {{"1", {{"count", 3}, {"rowCount", 3}}}}));
  t.Frames(1);
  ASSERT_TRUE(game->HasSpinResult);
  EXPECT_EQ(game->LatestMatrix.At(0, 0), 12);
  EXPECT_EQ(game->LatestMatrix.At(0, 2), 10);
  EXPECT_EQ(game->LatestMatrix.At(4, 3), 0);
  EXPECT_EQ(game->pendingMainBalance, 1500);
  EXPECT_EQ(game->pendingGoldBalance, 7);
  EXPECT_TRUE(game->waitingToShowWinAmount);
  EXPECT_DOUBLE_EQ(game->CurrentWinAmount, 12.5);
  EXPECT_DOUBLE_EQ(game->BSMWinAmount, 12.5);
  EXPECT_EQ(game->CurrentSymbolMatches.at("1").rowCount, 3);
  EXPECT_EQ(Label(game->topRemainingBalance), "1000");  // shown once the reels stop
  EXPECT_TRUE(t.log.Contains("SERVER RESULT -> FreeGames=0 FreeGrids=0"));
}

TEST_F(ProtocolTest, NullOrMissingSymbolMatchesGiveAnEmptyMapAndNoWins) {
  Connect(1000);
  Json missing = Result(PlainGrid());
  missing.erase("symbolMatches");
  for (const Json& result : {Result(PlainGrid(), 0, 1000, 0, nullptr), missing}) {
    game->CurrentSymbolMatches = {{"1", {1, 5}}};
    game->RequestSpin();
    Send(result);
    t.Seconds(2.5f);
    EXPECT_TRUE(game->CurrentSymbolMatches.empty());
    ASSERT_EQ(game->finalEffectStates.size(), 20u);
    EXPECT_EQ(std::count(game->finalEffectStates.begin(), game->finalEffectStates.end(), true), 0);
    for (auto* effect : game->symbolEffects) EXPECT_FALSE(effect->activeSelf());
    EXPECT_FALSE(game->isSpinInProgress);
  }
}

TEST_F(ProtocolTest, FreeGridsAreQueuedInOrderUnlessFreeGamesAreRunning) {
  Connect(1000);
  Json result = Result(PlainGrid(), 4);
  result["freeGames"] = 3;
  for (int k = 0; k < 3; ++k) {
    Grid grid = PlainGrid();
    grid[2][1] = 2 + k;
    result["freeGrids"].push_back({{"unique", 7 + k},
                                   {"grid", grid},
                                   {"payout", 1.5 * k},
                                   {"rate", 2},
                                   {"SymbolMatches", {{"13", {{"count", 1}, {"rowCount", 5}}}}},
                                   {"multiplierNumbers", {3, 2}}});
  }
  game->currentFreeGameIndex = 5;
  game->totalFreeGameWin = 9;
  Send(result);
  t.Frames(1);
  ASSERT_EQ(game->pendingFreeGames.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    const FreeGameData& game_k = game->pendingFreeGames[k];
    EXPECT_EQ(game_k.UniqueId, 7 + k);
    EXPECT_EQ(game_k.Grid.At(2, 1), 1 + k);  // 0-based
    EXPECT_FLOAT_EQ(game_k.Payout, 1.5f * k);
    EXPECT_EQ(game_k.SymbolMatches.at("13").rowCount, 5);
    EXPECT_EQ(game_k.multiplierNumbers, (std::vector<int32_t>{3, 2}));
  }
  EXPECT_EQ(game->totalFreeGameCount, 3);
  EXPECT_EQ(game->currentFreeGameIndex, 0);
  EXPECT_EQ(game->totalFreeGameWin, 0);
  EXPECT_TRUE(t.log.Contains("SERVER RESULT -> FreeGames=3 FreeGrids=3"));

  // While free games play, a new result leaves the queue and its counters alone.
  game->isFreeGameRunning = true;
  game->pendingFreeGames.pop_front();
  game->currentFreeGameIndex = 1;
  Json other = Result(PlainGrid(), 1);
  other["freeGames"] = 8;
  other["freeGrids"] = Json::array({result["freeGrids"][0]});
  Send(other);
  t.Frames(1);
  EXPECT_EQ(game->pendingFreeGames.size(), 2u);
  EXPECT_EQ(game->pendingFreeGames.front().UniqueId, 8);
  EXPECT_EQ(game->totalFreeGameCount, 3);
  EXPECT_EQ(game->currentFreeGameIndex, 1);
  EXPECT_TRUE(t.log.Contains(
      "Received spin result while free games are running. Queue preserved. Current Queue=2"));
}

TEST_F(ProtocolTest, BalancePushTruncatesAndShowsTheSelectedBalanceAtOnce) {
  Connect(1000);
  Send(BalancePush(1500.6, 12.9));
  t.Frames(1);
  EXPECT_EQ(game->mainBalance, 1500);
  EXPECT_EQ(game->goldBalance, 12);
  EXPECT_EQ(Label(game->topRemainingBalance), "1500");
  game->SetBalanceType(BalanceType::GOLD);
  EXPECT_EQ(Label(game->topRemainingBalance), "12");
  Send(BalancePush(1500.6, 44.2));
  t.Frames(1);
  EXPECT_EQ(Label(game->topRemainingBalance), "44");
  EXPECT_EQ(game->LastPlayerBalance, 44);
}

TEST_F(ProtocolTest, MalformedMessagesLogAParseErrorAndChangeNothing) {
  Connect(1000);
  Send(Result(PlainGrid(), 3, 1000));
  t.Frames(1);
  const int before = game->LatestMatrix.At(0, 0);
  // Results that would show or pay something other than what the server decided.
  Json noUserData = Result(PlainGrid(), 3, 1000);
  noUserData.erase("userData");
  Json nullUserData = Result(PlainGrid(), 3, 1000);
  nullUserData["userData"] = nullptr;
  const auto withCell = [](int symbol) {
    Grid grid = PlainGrid();
    grid[2][3] = symbol;
    return Result(grid, 3, 1000).dump();
  };
  Json badFreeGrid = Result(PlainGrid(), 3, 1000);
  badFreeGrid["freeGames"] = 2;
  badFreeGrid["freeGrids"] = {{{"grid", PlainGrid()}}, {{"grid", Grid(5, std::vector<int>(3, 1))}}};
  const std::string cases[] = {
      noUserData.dump(),
      nullUserData.dump(),
      Result(Grid(5, std::vector<int>(3, 1)), 3, 1000).dump(),  // 5 x 3
      Result(Grid(4, std::vector<int>(4, 1)), 3, 1000).dump(),  // 4 x 4
      Result(Grid(6, std::vector<int>(4, 1)), 3, 1000).dump(),  // 6 x 4
      withCell(0),
      withCell(-1),
      withCell(99),
      withCell(14),
      badFreeGrid.dump(),
      "not json at all",
      "[1,2,3]",
      R"({"grid": []})",
      R"({"grid": [[1,2,3,4],[1]]})",
      R"({"grid": "x"})",
      R"({"grid": [[1,1,1,1]], "payout": "lots"})",
      R"({"data": 5})",
      R"({"data": null})",
      R"({"data": {"amount": 1, "gold": 2}, "other": 3})",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    t.log.sink().Clear();
    game->HasSpinResult = false;
    server()->PeerSendText(text);
    t.Frames(1);
    EXPECT_TRUE(t.log.Contains("❌ Parse Error: "));
    const auto lines = t.log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, text);
    EXPECT_EQ(lines.back().level, engine::LogLevel::Error);
    EXPECT_FALSE(game->HasSpinResult);
    EXPECT_EQ(game->LatestMatrix.At(0, 0), before);
    EXPECT_EQ(Label(game->topRemainingBalance), "1000");
    EXPECT_EQ(game->mainBalance, 1000);
  }
}

TEST_F(ProtocolTest, SendsTheSpinRequestOnlyOnAnOpenConnection) {
  Connect(1000);
  game->SendSpinRequest("U9", 160);
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(server()->sent()[0].Text(),
            R"({"event":"spin","userId":"U9","bet":160,"type":"MAIN_BALANCE"})");
  EXPECT_TRUE(t.log.Contains(R"(🎰 Sending: {"event":"spin")"));
  game->SetBalanceType(BalanceType::GOLD);
  game->SendSpinRequest("U9", 80);
  EXPECT_EQ(Requests().back()["type"], "GOLD");
  server()->PeerClose();
  t.Frames(1);
  game->SendSpinRequest("U9", 80);
  EXPECT_TRUE(t.log.Contains("❌ WebSocket Not Open"));
  game->websocket.reset();
  game->SendSpinRequest("U9", 80);
  EXPECT_TRUE(t.log.Contains("❌ WebSocket NULL"));
}

TEST_F(ProtocolTest, TheSignatureNeverReachesTheLog) {
  settings.SetString("Sign", "SECRET-SIGNATURE");
  Connect(1000);
  game->RequestSpin();
  Send(Result(PlainGrid()));
  t.Seconds(3);
  for (const auto& line : t.log.Lines())
    EXPECT_EQ(line.text.find("SECRET-SIGNATURE"), std::string::npos) << line.text;
}

}  // namespace
}  // namespace buffalo::testing
