/*
 * Checks that the session's shared settings outlive a scene change and that a second holder gives
 * way to the first. The fixture configures the static settings before any scene is loaded. The
 * first test then loads two scenes that each build a holder, and the second loads none, to show
 * that the agent code does not depend on one.
 */
#include "session/global_value_manager.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/testing/test_engine.h"

namespace session {
namespace {

class GlobalValueManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServiceConfig config;
    config.apiUrl = "https://api.example.test/";
    config.agentcode = "AGENT-7";
    GlobalValueManager::Configure(config);
  }
  // The configuration is static and would carry over into later tests, so it is replaced by an
  // empty one.
  void TearDown() override { GlobalValueManager::Configure({}); }

  static void BuildHolderScene(engine::Scene&) {
    engine::GameObject::Create("GlobalValueManager")->AddComponent<GlobalValueManager>();
  }

  engine::testing::TestEngine t;
};

TEST_F(GlobalValueManagerTest, FirstHolderStaysAcrossScenesAndALaterOneDestroysItself) {
  t.LoadScene(BuildHolderScene, "First");
  GlobalValueManager* first = GlobalValueManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->agentcode, "AGENT-7");
  EXPECT_EQ(AgentCode(), "AGENT-7");
  first->ChooseGame("GAME1", "SLOT", 1007, "PG", 0.25f, nullptr);

  t.LoadScene(BuildHolderScene, "Second");
  // Gives the second holder's removal time to take effect before the objects are counted.
  t.Frames(2);

  EXPECT_EQ(GlobalValueManager::Instance(), first);
  EXPECT_EQ(engine::FindObjectsOfType<GlobalValueManager>(true).size(), 1u);
  EXPECT_EQ(first->agentcode, "AGENT-7");
  EXPECT_EQ(GlobalValueManager::gameCode, "GAME1");
  EXPECT_EQ(GlobalValueManager::gameType, "SLOT");
  EXPECT_EQ(GlobalValueManager::productCode, 1007);
  EXPECT_EQ(GlobalValueManager::provider, "PG");
  EXPECT_FLOAT_EQ(first->roomChance, 0.25f);
  EXPECT_EQ(GlobalValueManager::apiUrl, "https://api.example.test/");
  EXPECT_EQ(GlobalValueManager::BuffaloRoom, "african-buffalo");
}

TEST_F(GlobalValueManagerTest, AgentCodeComesFromConfigurationBeforeAnyHolderWakes) {
  EXPECT_EQ(GlobalValueManager::Instance(), nullptr);
  EXPECT_EQ(AgentCode(), "AGENT-7");
}

}  // namespace
}  // namespace session
