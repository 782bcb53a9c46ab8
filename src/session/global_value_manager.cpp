#include "session/global_value_manager.h"

#include "engine/game_object.h"

namespace session {

void GlobalValueManager::Configure(const ServiceConfig& config) {
  apiUrl = config.apiUrl;
  wsUrl = config.wsUrl;
  host = config.host;
  WebsocketUrl = config.WebsocketUrl;
  ImageUrl = config.ImageUrl;
  defaultUpdateLink = config.updateLink;
  configuredAgentCode_ = config.agentcode;
  if (Instance()) Instance()->agentcode = config.agentcode;
}

void GlobalValueManager::ChooseGame(std::string code, std::string type, std::int32_t product,
                                    std::string providerCode, float chance,
                                    engine::SpritePtr sprite) {
  gameCode = std::move(code);
  gameType = std::move(type);
  productCode = product;
  provider = std::move(providerCode);
  roomChance = chance;
  productSprite = std::move(sprite);
}

void GlobalValueManager::OnSingletonAwake() {
  agentcode = configuredAgentCode_;
}

const std::string& AgentCode() {
  return GlobalValueManager::Instance() ? GlobalValueManager::Instance()->agentcode
                                        : GlobalValueManager::configuredAgentCode_;
}

}  // namespace session
