// The room screens: the carousel's seats, captions, slides and swipes, the gate's hand-over,
// the white rooms' launch, and the small widgets of the room and game screens.
#include <gtest/gtest.h>

#include <string>

#include "buffalo/buffalo_load_scene_clicker.h"
#include "buffalo/buffalo_room.h"
#include "buffalo/room_rules.h"
#include "buffalo/room_selector.h"
#include "buffalo/room_widgets.h"
#include "engine/testing/test_engine.h"
#include "engine/ui.h"
#include "platform/http/fake_http_client.h"
#include "platform/settings/memory_settings_store.h"
#include "scenes/buffalo/buffalo_room_scene.h"
#include "session/api_manager.h"
#include "session/global_value_manager.h"

namespace buffalo {
namespace {

using engine::GameObject;
using session::GlobalValueManager;

TEST(RoomRulesTest, ProviderRoomsKeepTheirFirstEightRoomsOrdinary) {
  struct Case {
    bool othersGame;
    int room;
    float draw, chance;
    bool alternative;
  } cases[] = {
      {true, 0, 0.0f, 1.0f, false},   {true, 7, 0.0f, 1.0f, false},  {true, 8, 0.0f, 1.0f, true},
      {true, 8, 0.1f, 0.1f, false},   {false, 0, 0.05f, 0.1f, true}, {false, 0, 0.1f, 0.1f, false},
      {false, 3, 0.99f, 0.1f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SeatIsAlternative(c.othersGame, c.room, c.draw, c.chance), c.alternative)
        << c.othersGame << " room " << c.room << " draw " << c.draw;
  }
  EXPECT_EQ(RoomCaption(0, 4), " 1    (  4 / 4  )");
  EXPECT_EQ(RoomCaption(11, 0), " 12    (  0 / 4  )");
  EXPECT_EQ(SwipeStep(49, 50), 0);
  EXPECT_EQ(SwipeStep(-49.9f, 50), 0);
  EXPECT_EQ(SwipeStep(50, 50), -1);
  EXPECT_EQ(SwipeStep(-50, 50), 1);
}

class RoomScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session::ServiceConfig config;
    config.apiUrl = "https://api.test/";
    config.agentcode = "AGENT7";
    GlobalValueManager::Configure(config);
    session::APIManager::Token = "TOKEN-1";
    // The lobby's holder, kept across scenes as in the real flow.
    t.LoadScene([](engine::Scene&) {
      GameObject::Create("GlobalValueManager")->AddComponent<GlobalValueManager>();
    });
    http.Script(platform::HttpMethod::Post, "/api/v1/user/operators/aos/launch-game",
                {200, R"({"success":true,"data":{"userId":"7","sign":"S","time":12}})"});
  }
  void TearDown() override { session::APIManager::Token.clear(); }

  RoomSelector* OpenGate(float chance) {
    GlobalValueManager::Instance()->ChooseGame(
        "sb-dragon", "SLOT", 1001, "PG", chance,
        engine::Sprite::Solid("dragon", 4, 4, engine::Color::White()));
    RoomSelector* selector = nullptr;
    t.LoadScene([&](engine::Scene& s) { selector = scenes::BuildGateScene(s); }, "gate");
    t.Seconds(0.5f);  // every room filled
    return selector;
  }
  RoomSelector* OpenRooms(bool white) {
    RoomSelector* selector = nullptr;
    t.LoadScene(
        [&](engine::Scene& s) {
          room = scenes::BuildBuffaloRoomScene(s, {&settings, &http}, white);
          selector = room->gameObject()->GetComponentInChildren<RoomSelector>();
        },
        white ? "WhiteBuffaloChooseRoom" : "BuffaloChooseRoom");
    t.Seconds(0.5f);
    return selector;
  }
  static std::string Caption(RoomSelector* s, int i) { return s->RoomTexts[i]->text; }
  void Drag(RoomSelector* s, float dx) {
    engine::PointerEvent down;
    down.position = {100, 0};
    s->OnPointerDown(down);
    engine::PointerEvent up;
    up.position = {100 + dx, 0};
    s->OnPointerUp(up);
  }

  platform::MemorySettingsStore settings;
  platform::FakeHttpClient http;
  engine::testing::TestEngine t;
  BuffaloRoom* room = nullptr;
};

TEST_F(RoomScreenTest, TheGateShowsTheGameOnOrdinarySeatsInItsFirstEightRoomsAndLaunchesIt) {
  RoomSelector* gate = OpenGate(1.0f);  // every seat that may be taken is taken
  ASSERT_EQ(gate->roomCount(), 12);
  EXPECT_TRUE(gate->OthersGame);
  EXPECT_TRUE(gate->IsGsc);
  EXPECT_FLOAT_EQ(gate->Rommchance, 1.0f);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Caption(gate, i), RoomCaption(i, i < 8 ? 4 : 0));
    GameObject* seats = gate->roomOccupiedVisuals[i].get();
    ASSERT_EQ(seats->childCount(), 4);
    for (int k = 0; k < 4; ++k) {
      GameObject* seat = seats->GetChild(k);
      EXPECT_EQ(seat->GetComponent<engine::Image>()->sprite->name, "dragon");
      EXPECT_FLOAT_EQ(seat->rectTransform()->anchoredPosition.x, gate->slotXPositions[k]);
      EXPECT_FLOAT_EQ(seat->rectTransform()->anchoredPosition.y, -50);
    }
  }
  // Rooms sit 2000 apart; the launch was handed the chosen game's five values.
  EXPECT_FLOAT_EQ(gate->roomTransforms[3]->rectTransform()->anchoredPosition.x, 6000);
  EXPECT_TRUE(t.log.Contains("sb-dragon SLOT 1001 WEB PG"));
}

TEST_F(RoomScreenTest, BuffaloRoomsDrawTakenSeatsAnywhereAndRedrawThemEveryTenSeconds) {
  RoomSelector* rooms = OpenRooms(false);
  rooms->Rommchance = 1.0f;
  engine::Weak<GameObject> seat(rooms->roomOccupiedVisuals[0]->GetChild(0));
  t.Seconds(9.0f);
  EXPECT_TRUE(seat);
  t.Seconds(1.5f);
  EXPECT_FALSE(seat);  // redrawn
  for (int i = 0; i < rooms->roomCount(); ++i) EXPECT_EQ(Caption(rooms, i), RoomCaption(i, 0));
  EXPECT_EQ(rooms->roomOccupiedVisuals[2]->GetChild(0)->name, "girlsYes_0");
}

TEST_F(RoomScreenTest, ADragOfFiftyMovesOneRoomOverHalfASecondAndTheEdgesHold) {
  RoomSelector* rooms = OpenRooms(false);
  auto strip = [&] { return rooms->containerToMove->rectTransform()->anchoredPosition.x; };
  Drag(rooms, -49);
  EXPECT_EQ(rooms->currentRoomIndex, 0);
  Drag(rooms, 50);  // to the right on the first room: logged, and nowhere to go
  EXPECT_TRUE(t.log.Contains("UI Swipe Right"));
  EXPECT_EQ(rooms->currentRoomIndex, 0);
  Drag(rooms, -50);
  EXPECT_TRUE(t.log.Contains("UI Swipe Left"));
  EXPECT_EQ(rooms->currentRoomIndex, 1);
  t.Seconds(0.25f);
  EXPECT_NEAR(strip(), -1000, 40);
  t.Seconds(0.3f);
  EXPECT_FLOAT_EQ(strip(), -2000);

  const int last = rooms->roomCount() - 1;
  rooms->MoveToRoom(last);
  t.Seconds(0.6f);
  rooms->MoveRightRoom();
  rooms->MoveToRoom(last + 1);
  rooms->MoveToRoom(-1);
  t.Seconds(0.6f);
  EXPECT_EQ(rooms->currentRoomIndex, last);
  EXPECT_FLOAT_EQ(strip(), -2000.0f * last);
}

TEST_F(RoomScreenTest, WhiteRoomsLaunchTheirOwnGameButDoNotEnterBuffalo) {
  OpenRooms(true);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->WhichRoom, 1);
  ASSERT_EQ(http.requests().size(), 1u);
  const auto& body = http.requests()[0].body;
  EXPECT_NE(std::string(body.begin(), body.end()).find(R"("gameCode":"white-buffalo")"),
            std::string::npos);
  EXPECT_EQ(settings.GetString("Sign", ""), "S");
  room->Buffalo();
  t.Frames(2);
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "WhiteBuffaloChooseRoom");
}

TEST_F(RoomScreenTest, AFreeSeatOpensItsGameScreen) {
  for (const char* name : {"Buffalo", "WhiteBuffalo"})
    engine::SceneManager::Register(name, [](engine::Scene&) { GameObject::Create("Game"); });
  for (bool white : {false, true}) {
    RoomSelector* rooms = OpenRooms(white);
    rooms->Rommchance = 0;
    t.Seconds(10.5f);  // redrawn with every seat free
    GameObject* seat = rooms->roomOccupiedVisuals[0]->GetChild(0);
    ASSERT_NE(seat->GetComponent<buffalotime>(), nullptr);
    seat->GetComponent<engine::Button>()->Press();
    t.Frames(2);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), white ? "WhiteBuffalo" : "Buffalo");
  }
}

TEST_F(RoomScreenTest, LobbyButtonsLogAndOpenTheirRoomChoiceEvenWithoutTheCatalogStore) {
  for (const char* name : {"BuffaloChooseRoom", "WhiteBuffaloChooseRoom"})
    engine::SceneManager::Register(name, [](engine::Scene&) { GameObject::Create("Rooms"); });
  for (bool white : {false, true}) {
    BuffaloLoadSceneClicker* clicker = nullptr;
    t.LoadScene([&](engine::Scene&) {
      GameObject* button = GameObject::CreateUI("BuffaloLoadSceneClicker");
      button->AddComponent<engine::Button>();
      clicker = button->AddComponent<BuffaloLoadSceneClicker>();
      clicker->isWhiteBuffalo = white;
    });
    t.Frames(1);
    clicker->GetComponent<engine::Button>()->Press();
    t.Frames(2);
    EXPECT_EQ(engine::SceneManager::activeSceneName(),
              white ? "WhiteBuffaloChooseRoom" : "BuffaloChooseRoom");
  }
  EXPECT_TRUE(t.log.Contains("Buffalo button clicked"));
  EXPECT_TRUE(t.log.Contains("Instance is NULL"));
}

TEST_F(RoomScreenTest, TheDrawerSlidesBetweenItsTwoPlacesAndIgnoresPressesWhileMoving) {
  ItemPuller* puller = nullptr;
  t.LoadScene([&](engine::Scene&) {
    GameObject* drawer = GameObject::CreateUI("Drawer");
    puller = drawer->AddComponent<ItemPuller>();
    puller->pullerObject = drawer;
    puller->icon = GameObject::CreateUI("icon", drawer);
    GameObject::CreateUI("Broken")->AddComponent<ItemPuller>();
  });
  EXPECT_TRUE(t.log.Contains("PullerObject or Icon not assigned!"));
  auto x = [&] { return puller->pullerObject->rectTransform()->anchoredPosition.x; };
  EXPECT_FLOAT_EQ(x(), 32.5f);
  EXPECT_FLOAT_EQ(puller->icon->transform().localEulerAngles.y, 180);
  puller->Toggle();
  EXPECT_FLOAT_EQ(puller->icon->transform().localEulerAngles.y, 0);
  t.Seconds(0.25f);
  EXPECT_NEAR(x(), (32.5f + 155) / 2, 6);
  puller->Toggle();  // ignored mid-slide
  t.Seconds(0.3f);
  EXPECT_FLOAT_EQ(x(), 155);
  EXPECT_TRUE(puller->isOn);

  PlaytableChanges pages;
  GameObject* table = GameObject::CreateUI("PlayTable");
  GameObject* free = GameObject::CreateUI("FreeGames");
  pages.PlayTable = table;
  pages.FreeGames = free;
  pages.ChangeImages();
  EXPECT_TRUE(table->activeSelf());
  EXPECT_FALSE(free->activeSelf());
  pages.ChangeImages();
  EXPECT_FALSE(table->activeSelf());
  EXPECT_TRUE(free->activeSelf());
}

}  // namespace
}  // namespace buffalo
