// The catalog in the lobby: tiles from the games lists, the queued picture loader with its cache,
// the jackpot counters, and the tiles kept across a visit to another scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/application.h"
#include "lobby/catalog_rules.h"
#include "lobby/clicker.h"
#include "lobby/element_setters.h"
#include "lobby/game_catalog_persistence.h"
#include "lobby/image_cache.h"
#include "lobby/jackpot_counter.h"
#include "lobby/lobby_login.h"
#include "lobby/providers.h"
#include "lobby/slot_controller.h"
#include "platform/files/atomic_file.h"
#include "platform/image/image_codec.h"
#include "platform/json/json_record.h"
#include "platform/md5/md5.h"
#include "session/api_manager.h"
#include "session/global_value_manager.h"
#include "session/settings_keys.h"
#include "tests/lobby/lobby_login/lobby_fixture.h"

namespace lobby::testing {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;

std::string PngBytes(int width) {
  platform::Image image{width, 2,
                        std::vector<std::uint8_t>(static_cast<std::size_t>(width) * 8, 200)};
  const std::vector<std::uint8_t> png = *platform::EncodePng(image).png;
  return std::string(png.begin(), png.end());
}

// A games answer with these entries (JSON objects as text).
std::string GamesAnswer(const std::vector<std::string>& entries) {
  platform::JsonValue content = platform::JsonValue::array();
  for (const std::string& e : entries) content.push_back(platform::JsonValue::parse(e));
  return platform::JsonValue{{"data", {{"content", content}}}}.dump();
}

class CatalogTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    secure.Set(session::keys::LongLiveTokens, "stored-token");
  }
  // The tiles of the slot list, after the lobby's own three.
  std::vector<GameObject*> SlotTiles() const {
    std::vector<GameObject*> out;
    GameObject* content = login->slotcontent.get();
    for (int i = 3; content && i < content->childCount(); ++i) out.push_back(content->GetChild(i));
    return out;
  }
  int PictureRequests() const {
    int n = 0;
    for (const auto& r : http.requests()) n += r.url.starts_with("https://cdn.test/");
    return n;
  }
  static engine::SpritePtr SpriteOf(GameObject* object) {
    auto* image = object ? object->GetComponent<engine::Image>() : nullptr;
    return image ? image->sprite : nullptr;
  }
  fs::path DataFolder() const { return engine::Application::persistentDataPath(); }
  int LogCount(const std::string& line) const {
    int n = 0;
    for (const engine::LogLine& l : t.log.Lines()) n += l.text == line;
    return n;
  }
};

TEST_F(CatalogTest, EntriesBecomePlainOrJackpotTilesWithTheirLaunchKeysAndCounters) {
  Script(kGames, 200,
         GamesAnswer({
             // Counter amounts without any jackpot picture: still a plain tile.
             R"({"gameCode":"plain","gameType":"SLOT","productCode":1001,"gameProvider":"PG",
                 "jackpotBarBigTextAmount":9,"jackpotBarSmallTextAmount":8,"roomChance":0.4})",
             R"({"gameCode":"both","jackpotBarBigImageUrl":"https://cdn.test/b.png",
                 "jackpotBarBigTextAmount":1234567,"jackpotBarSmallTextAmount":999,
                 "amountIncreaseTimer":0.5})",
             // The big counter alone, at the default pace.
             R"({"gameCode":"big","jackpotLogoImageUrl":"https://cdn.test/l.png",
                 "jackpotBarBigTextAmount":5000})",
         }));
  Script("/b.png", 200, PngBytes(4));
  Script("/l.png", 200, PngBytes(4));
  Open();
  Finish();
  std::vector<GameObject*> tiles = SlotTiles();
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_EQ(tiles[0]->name, "SlotItem");
  EXPECT_EQ(tiles[1]->name, "JackpotSlotItem");
  EXPECT_EQ(tiles[2]->name, "JackpotSlotItem");
  EXPECT_TRUE(tiles[0]->GetComponentsInChildren<JackpotCounter>(true).empty());

  auto* plain = tiles[0]->GetComponent<Clicker>();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->gameCode, "plain");
  EXPECT_EQ(plain->gameType, "SLOT");
  EXPECT_EQ(plain->productCode, 1001);
  EXPECT_EQ(plain->provider, "PG");
  EXPECT_FLOAT_EQ(plain->roomChance, 0.4f);
  EXPECT_FLOAT_EQ(tiles[1]->GetComponent<Clicker>()->roomChance, 0.1f);

  auto counter = [&](GameObject* tile, const char* name) -> JackpotCounter* {
    GameObject* text =
        tile->Find(std::string(name == std::string("bigText") ? "big/" : "small/") + name);
    return text ? text->GetComponent<JackpotCounter>() : nullptr;
  };
  ASSERT_NE(counter(tiles[1], "bigText"), nullptr);
  ASSERT_NE(counter(tiles[1], "smallText"), nullptr);
  EXPECT_FLOAT_EQ(counter(tiles[1], "smallText")->delay, 0.5f);
  EXPECT_FLOAT_EQ(counter(tiles[1], "bigText")->delay, 0.25f);
  ASSERT_NE(counter(tiles[2], "bigText"), nullptr);
  EXPECT_EQ(counter(tiles[2], "smallText"), nullptr);
  EXPECT_FLOAT_EQ(counter(tiles[2], "bigText")->delay, 0.5f);

  // Thousands separators, no decimals, one step a delay.
  auto* bigText = counter(tiles[1], "bigText")->textUI.get();
  const std::int64_t before = counter(tiles[1], "bigText")->currentValue;
  t.Seconds(1.0f);
  EXPECT_EQ(counter(tiles[1], "bigText")->currentValue, before + 4);
  EXPECT_EQ(bigText->text, ThousandsText(before + 4));
  EXPECT_EQ(ThousandsText(1234567), "1,234,567");
  EXPECT_EQ(ThousandsText(999), "999");
  EXPECT_EQ(ThousandsText(-1000), "-1,000");
}

TEST_F(CatalogTest, OnlyWebAddressesAreFetchedAndTilesSharingOneShareItsCacheFile) {
  Script(kGames, 200,
         GamesAnswer({R"({"gameCode":"a","imageUrl":"https://cdn.test/same.png"})",
                      R"({"gameCode":"b","imageUrl":"https://cdn.test/same.png"})",
                      R"({"gameCode":"c","imageUrl":"ftp://cdn.test/c.png"})",
                      R"({"gameCode":"d","imageUrl":"images/d.png"})",
                      R"({"gameCode":"e","imageUrl":""})"}));
  Script("/same.png", 200, PngBytes(6));
  Open();
  Finish();
  std::vector<GameObject*> tiles = SlotTiles();
  ASSERT_EQ(tiles.size(), 5u);
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(SpriteOf(tiles[i]), nullptr);
    EXPECT_EQ(SpriteOf(tiles[i])->width, 6);
    EXPECT_EQ(tiles[i]->GetComponent<Clicker>()->productSprite, SpriteOf(tiles[i]));
  }
  for (int i = 2; i < 5; ++i) EXPECT_EQ(SpriteOf(tiles[i])->name, "tile_LOADING");
  for (const auto& r : http.requests()) {
    EXPECT_EQ(r.url.find("c.png"), std::string::npos);
    EXPECT_EQ(r.url.find("d.png"), std::string::npos);
  }

  // One file, named by the address's MD5, always PNG, and one index entry pointing at it.
  const fs::path file = DataFolder() / (platform::Md5Hex("https://cdn.test/same.png") + ".png");
  EXPECT_TRUE(fs::exists(file));
  UrlCache index = ReadImageCache(DataFolder() / "imageCache.json");
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index["https://cdn.test/same.png"], file.string());
  std::string json = platform::ReadWholeFile(DataFolder() / "imageCache.json").contents;
  EXPECT_NE(json.find("\n    \"urlCache\": {"), std::string::npos) << json;

  // The next lobby of a new process reads both pictures from the cache, asking for none.
  const int asked = PictureRequests();
  Login::hasShown = Login::slotsLoaded = Login::fishLoaded = false;
  engine::DestroyImmediate(lobby::GameCatalogPersistence::Instance()->gameObject());
  Open();
  Finish();
  EXPECT_EQ(PictureRequests(), asked);
  ASSERT_EQ(SlotTiles().size(), 5u);
  EXPECT_EQ(SpriteOf(SlotTiles()[0])->width, 6);
}

TEST_F(CatalogTest, AtMostFourPicturesLoadAtOnceInArrivalOrder) {
  std::vector<std::string> entries;
  for (int i = 0; i < 10; ++i) {
    entries.push_back(R"({"gameCode":"g)" + std::to_string(i) +
                      R"(","imageUrl":"https://cdn.test/p)" + std::to_string(i) + R"(.png"})");
  }
  Script(kGames, 200, GamesAnswer(entries));
  for (int i = 0; i < 10; ++i)
    http.Script(platform::HttpMethod::Get, "/p" + std::to_string(i) + ".png",
                {200, PngBytes(3), 20});
  Open();
  int most = 0;
  for (int frame = 0; frame < 400; ++frame) {
    most = std::max(most, login->activeDownloads);
    EXPECT_LE(login->activeDownloads, 4);
    t.Frames(1);
  }
  EXPECT_EQ(most, 4);
  std::vector<std::string> order;
  for (const auto& r : http.requests())
    if (r.url.starts_with("https://cdn.test/")) order.push_back(r.url.substr(17));
  // Both lists name the same ten pictures; the fishing list finds the first ones cached.
  ASSERT_GE(order.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(order[i], "p" + std::to_string(i) + ".png");
  for (GameObject* tile : SlotTiles()) EXPECT_EQ(SpriteOf(tile)->width, 3);
}

TEST_F(CatalogTest, AFailedPictureIsTriedTwiceAndThenLeftWithItsTemplatePicture) {
  Script(kGames, 200,
         GamesAnswer({R"({"gameCode":"a","imageUrl":"https://cdn.test/down.png"})",
                      R"({"gameCode":"b","imageUrl":"https://cdn.test/flaky.png"})"}));
  http.Script(platform::HttpMethod::Get, "/down.png", {500, "oops"});
  http.Script(platform::HttpMethod::Get, "/flaky.png",
              platform::FakeHttpAnswer::Failure("timed out"));
  http.Script(platform::HttpMethod::Get, "/flaky.png", {200, PngBytes(5)});
  login = nullptr;
  Open();
  Finish();
  int down = 0;
  for (const auto& r : http.requests()) down += r.url == "https://cdn.test/down.png";
  EXPECT_EQ(down, 4);  // two attempts for each of the two lists
  EXPECT_EQ(LogCount("Retrying image: https://cdn.test/down.png"), 2);
  EXPECT_EQ(LogCount("Image download failed: https://cdn.test/down.png"), 2);
  EXPECT_EQ(LogCount("Image download failed: https://cdn.test/flaky.png"), 0);
  std::vector<GameObject*> tiles = SlotTiles();
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(SpriteOf(tiles[0])->name, "tile_LOADING");
  EXPECT_EQ(tiles[0]->GetComponent<Clicker>()->productSprite, nullptr);
  EXPECT_EQ(SpriteOf(tiles[1])->width, 5);
}

TEST_F(CatalogTest, ATilePressParksTheTilesAndTheNextLobbyGetsThemBackInOrderStillCounting) {
  Script(kGames, 200,
         GamesAnswer(
             {R"({"gameCode":"first","gameType":"SLOT","productCode":7,"gameProvider":"JILI"})",
              R"({"gameCode":"second","jackpotLogoImageUrl":"https://cdn.test/j.png",
                          "jackpotBarSmallTextAmount":100})",
              R"({"gameCode":"third"})"}));
  Script("/j.png", 200, PngBytes(2));
  engine::SceneManager::Register("gate", [](engine::Scene&) { GameObject::Create("GateMarker"); });
  Open();
  Finish();
  std::vector<std::string> before;
  for (GameObject* tile : SlotTiles()) before.push_back(tile->GetComponent<Clicker>()->gameCode);
  ASSERT_EQ(before, (std::vector<std::string>{"first", "second", "third"}));
  JackpotCounter* counter = SlotTiles()[1]->GetComponentInChildren<JackpotCounter>();
  engine::Weak<JackpotCounter> weakCounter(counter);
  const std::size_t sent = http.requests().size();

  SlotTiles()[0]->GetComponentInChildren<engine::Button>()->Press();
  t.Frames(2);
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "gate");
  EXPECT_EQ(session::GlobalValueManager::gameCode, "first");
  EXPECT_EQ(session::GlobalValueManager::productCode, 7);
  EXPECT_EQ(session::GlobalValueManager::provider, "JILI");
  auto* store = GameCatalogPersistence::Instance();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->buffaloRoot->childCount(), 3);
  EXPECT_EQ(store->fishRoot->childCount(), 3);
  ASSERT_TRUE(weakCounter);
  const std::int64_t parked = weakCounter->currentValue;
  t.Seconds(2.0f);
  EXPECT_EQ(weakCounter->currentValue, parked + 2);  // still counting while parked

  Open();
  Finish();
  std::vector<std::string> after;
  for (GameObject* tile : SlotTiles()) after.push_back(tile->GetComponent<Clicker>()->gameCode);
  EXPECT_EQ(after, before);
  EXPECT_EQ(login->fishcontent->childCount(), 3);
  EXPECT_EQ(store->buffaloRoot->childCount(), 0);
  EXPECT_EQ(SlotTiles()[1]->GetComponentInChildren<JackpotCounter>(), weakCounter.get());
  for (const std::string& s : SentSince(sent))
    EXPECT_EQ(s.find("operators/games"), std::string::npos) << s;
}

TEST_F(CatalogTest, RestoringLogsWhatTheLobbyLacks) {
  Open();
  Finish();
  struct Case {
    const char* canvasTag;
    const char* child;
    const char* log;
  } cases[] = {
      {"Untagged", "BuffaloContent", "MainCanvas with tag 'MainCanvas' not found!"},
      {"MainCanvas", "Other", "BuffaloContent or FishContent not found!"},
  };
  for (const Case& c : cases) {
    t.LoadScene(
        [&](engine::Scene&) {
          GameObject* canvas = GameObject::CreateUI("Canvas");
          canvas->tag = c.canvasTag;
          GameObject::CreateUI(c.child, canvas);
        },
        "MainMenu1");
    EXPECT_TRUE(t.log.Contains(c.log)) << c.log;
  }
}

constexpr const char* kBarProducts =
    "/api/v1/user/operators/products?page=0&size=30&gameTypeId=&productName=";
constexpr const char* kPanelProducts =
    "/api/v1/user/operators/products?page=0&gameTypeId=&productName=";

TEST_F(CatalogTest, TheProviderBarShowsTheButtonOfEveryProviderTheServerNames) {
  // Ids come as text or as numbers; the bar reads both.
  Script(kBarProducts, 200, R"({"data":{"content":[
      {"id":"1","provider":"PG_SOFT","gameType":"SLOT"},
      {"id":2,"provider":"Pragmatic-Play"},
      {"id":3,"provider":"JDB","gameType":"Fishing"},
      {"id":4,"provider":null,"gameType":null},
      {"id":5,"provider":"Unknown"}]}})");
  Open();
  Finish();
  auto* bar = engine::FindObjectOfType<SlotController>(true);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->Pg->activeSelf());
  EXPECT_TRUE(bar->PP->activeSelf());
  EXPECT_TRUE(bar->JDB->activeSelf());
  EXPECT_TRUE(bar->Fishing->activeSelf());
  EXPECT_FALSE(bar->Live22->activeSelf());
  EXPECT_FALSE(bar->Jili->activeSelf());
  for (const char* line : {"✅ Activated PG Soft", "✅ Activated PragmaticPlay", "✅ Activated JDB",
                           "✅ Activated Fishing"})
    EXPECT_EQ(LogCount(line), 1) << line;
  EXPECT_EQ(LogCount("✅ Activated Live22"), 0);
}

TEST_F(CatalogTest, TheProvidersPanelCachesEachLogoByProductNameAndFetchesItAgainWhenItMoves) {
  session::ServiceConfig config;
  config.apiUrl = "https://api.example.test/";
  config.agentcode = "AG-LOBBY";
  config.ImageUrl = "https://img.test/";
  session::GlobalValueManager::Configure(config);
  Script(kPanelProducts, 200, R"({"data":{"size":2,"content":[
      {"id":"1","productName":"Live22","imageUrl":"logos/live22.png"},
      {"id":2,"productName":"PG Soft","imageUrl":"logos/pg.png"}]}})");
  Script("/logos/live22.png", 200, PngBytes(7));
  Script("/logos/pg.png", 200, PngBytes(8));
  Script("/logos/pg-new.png", 200, PngBytes(9));
  Open();
  Finish();
  GameObject* panel = FindDescendant(login->ErrorPrompt->parent(), "ProvidersPanel");
  ASSERT_NE(panel, nullptr);
  auto open = [&] {
    panel->SetActive(false);
    panel->SetActive(true);
    t.Seconds(0.5f);
  };
  open();
  auto* providers = panel->GetComponent<Providers>();
  GameObject* list = providers->listContainer.get();
  ASSERT_EQ(list->childCount(), 2);
  EXPECT_EQ(list->GetChild(0)->GetComponentInChildren<engine::Text>()->text, "Live22");
  EXPECT_EQ(list->GetChild(1)->GetComponentInChildren<engine::Image>()->sprite->width, 8);
  EXPECT_TRUE(t.log.Contains("Loaded 2 providers for"));
  EXPECT_EQ(LogCount("Downloaded & cached new image for Live22"), 1);
  EXPECT_FALSE(providers->loadingPanel->activeSelf());
  UrlCache index = ReadImageCache(DataFolder() / "imageCache.json");
  EXPECT_EQ(index["PG Soft"], "https://img.test/logos/pg.png");
  EXPECT_TRUE(fs::exists(DataFolder() / (platform::Md5Hex("PG Soft") + ".png")));

  // Opening again hides the old tiles, builds new ones and reads the logos from the cache; a
  // logo whose address moved is fetched from its new one.
  Script(kPanelProducts, 200, R"({"data":{"size":2,"content":[
      {"id":"1","productName":"Live22","imageUrl":"logos/live22.png"},
      {"id":"2","productName":"PG Soft","imageUrl":"logos/pg-new.png"}]}})");
  open();
  ASSERT_EQ(list->childCount(), 4);
  EXPECT_FALSE(list->GetChild(0)->activeSelf());
  EXPECT_EQ(LogCount("Loaded cached image for Live22"), 1);
  EXPECT_EQ(LogCount("Downloaded & cached new image for PG Soft"), 2);
  EXPECT_EQ(list->GetChild(3)->GetComponentInChildren<engine::Image>()->sprite->width, 9);
  int live22 = 0;
  for (const auto& r : http.requests()) live22 += r.url == "https://img.test/logos/live22.png";
  EXPECT_EQ(live22, 1);

  // A failed list shows the status code in the panel's error element.
  Script(kPanelProducts, 503, "{}");
  open();
  EXPECT_TRUE(providers->errorPanel->activeSelf());
  EXPECT_EQ(providers->errorText->text, "503");
  EXPECT_FALSE(providers->loadingPanel->activeSelf());
}

}  // namespace
}  // namespace lobby::testing
