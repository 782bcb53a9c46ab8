#pragma once
// GlobalValueManager: the one process-wide holder of the service addresses, the agent code and
// the provider game the player chose last. The first holder that wakes becomes Instance and
// survives scene loads; a holder in a later scene destroys itself at once.
#include <cstdint>
#include <string>

#include "engine/singleton.h"
#include "engine/sprite.h"
#include "session/service_config.h"

namespace session {

class GlobalValueManager : public engine::Singleton<GlobalValueManager> {
 public:
  // Takes the deployment values; the shell calls it once before the first scene loads.
  static void Configure(const ServiceConfig& config);

  // Process-wide members.
  static inline std::string apiUrl;
  static inline std::string wsUrl;
  static inline std::string host;
  static inline std::string WebsocketUrl;
  static inline std::string BuffaloRoom = "african-buffalo";
  static inline std::string gameCode;
  static inline std::string gameType;
  static inline std::int32_t productCode = 0;
  static inline std::string provider;
  static inline std::string ImageUrl;
  static inline std::int32_t paymenttype = 0;
  // Where the update button leads while the server has named no address.
  static inline std::string defaultUpdateLink;

  // Members of the single instance.
  std::string agentcode;
  float roomChance = 0;
  engine::SpritePtr productSprite;

  // Records a new game choice; the six members always change together.
  void ChooseGame(std::string code, std::string type, std::int32_t product,
                  std::string providerCode, float chance, engine::SpritePtr sprite);

 protected:
  void OnSingletonAwake() override;

 private:
  friend const std::string& AgentCode();
  static inline std::string configuredAgentCode_;
};

// The agent code every REST call sends: the instance's, or the configured one before any
// holder has woken (a call made from a scene without a holder still identifies the operator).
const std::string& AgentCode();

}  // namespace session
