#include "shell/wiring.h"

#include <filesystem>
#include <memory>

#include "engine/application.h"
#include "engine/log.h"
#include "sandbox/server.h"
#include "session/global_value_manager.h"
#include "shell/splash_scene.h"

namespace shell {

bool ConfigureOperator(const std::optional<session::ServiceConfig>& configured,
                       const Options& options, std::function<void()>* stop) {
  if (configured) {
    session::GlobalValueManager::Configure(*configured);
    engine::Log::Info("operator: " + configured->apiUrl);
    return true;
  }
  // The sandbox keeps its accounts beside the client's own data, so a player's guest account
  // and balance survive a restart just as they would against a real operator.
  std::filesystem::path folder = std::filesystem::path(engine::Application::persistentDataPath()) / "sandbox";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  sandbox::ServerOptions so;
  so.databasePath = ec ? std::string() : (folder / "sandbox.db").string();
  auto server = std::make_shared<sandbox::Server>();
  try {
    std::uint16_t port = server->Start(so);
    std::string agent = options.agentCode.empty() ? "SANDBOX" : options.agentCode;
    session::GlobalValueManager::Configure(LoopbackConfig(port, agent));
    engine::Log::Info("no operator configured: playing against the local sandbox on 127.0.0.1:" +
                      std::to_string(port));
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("cannot start the local sandbox: ") + e.what());
    return false;
  }
  *stop = [server] { server->Stop(); };
  return true;
}

void RegisterScenes() { RegisterSplashScene(); }

}  // namespace shell
