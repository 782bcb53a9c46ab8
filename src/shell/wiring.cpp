#include "shell/wiring.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "platform/http/http.h"
#include "platform/secure/desktop_secure_store.h"
#include "platform/settings/file_settings_store.h"
#include "platform/vpn/shadowsocks_vpn.h"
#include "platform/vpn/vpn_plugin.h"
#include "platform/websocket/websocket.h"
#include "sandbox/server.h"
#include "scenes/buffalo/buffalo_room_scene.h"
#include "scenes/buffalo/buffalo_scene.h"
#include "scenes/buffalo/game_screen_parts.h"
#include "scenes/cabinet/cabinet_scene.h"
#include "scenes/lobby/lobby_scene.h"
#include "scenes/login/login_scene.h"
#include "scenes/route_check/route_check_scene.h"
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

struct ClientWiring::Impl {
  std::unique_ptr<platform::FileSettingsStore> settings;
  std::unique_ptr<platform::SecureStore> secure;
  std::unique_ptr<platform::HttpClient> http;
  // Every WebSocket of the client (the game server's, the messaging one) comes from here.
  platform::WebSocketFactory webSockets;
  std::unique_ptr<platform::SwitchableGalleryPicker> gallery;
  std::unique_ptr<platform::DesktopWebViews> webViews;
};

ClientWiring::ClientWiring(std::function<bool()> backKeyDown, const std::string& caFile,
                           route_check::RouteCheckSettings routeCheck,
                           platform::DesktopWebViewsOptions webViews)
    : impl_(std::make_unique<Impl>()) {
  std::filesystem::path data(engine::Application::persistentDataPath());
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  if (ec) engine::Log::Error("cannot create the data folder " + data.string() + ": " + ec.message());
  impl_->settings = std::make_unique<platform::FileSettingsStore>(data / platform::kSettingsFileName);
  impl_->secure = platform::OpenDesktopSecureStore(data);
  impl_->http = platform::CreateHttpClient({.extraCaFile = caFile});
  impl_->webSockets = platform::DefaultWebSocketFactory(caFile);
  impl_->webViews = std::make_unique<platform::DesktopWebViews>(std::move(webViews));

  session::Services services{impl_->settings.get(), impl_->secure.get(), impl_->http.get(),
                             impl_->webViews.get()};
  RegisterSplashScene();
  scenes::RegisterLoginScene({services, false, backKeyDown});
  impl_->gallery =
      std::make_unique<platform::SwitchableGalleryPicker>(platform::CreateDesktopGalleryPicker());
  scenes::LobbySceneOptions lobbyOptions;
  lobbyOptions.services = services;
  lobbyOptions.backKeyDown = backKeyDown;
  lobbyOptions.messaging = {impl_->webSockets, impl_->gallery.get(), {}};
  scenes::RegisterLobbyScene(lobbyOptions);
  scenes::RegisterBuffaloRoomScene({impl_->settings.get(), impl_->http.get()});
  scenes::RegisterBuffaloScene({impl_->settings.get(), impl_->webSockets, ""});
  scenes::RegisterWhiteBuffaloScene({impl_->settings.get(), impl_->webSockets, ""});
  scenes::RegisterCabinetScene({impl_->settings.get(), impl_->webSockets, impl_->http.get(), ""});

  // The desktop's VPN is a tunnel client started on the first connect; it ends with the wiring.
  platform::VpnPlugin::Install(std::make_shared<platform::ShadowsocksVpn>(
      platform::ShadowsocksVpnOptions{"ss-local", engine::Application::temporaryCachePath()}));
  scenes::RegisterRouteCheckScene({impl_->http.get(), std::move(routeCheck)});
  std::vector<std::string> listed(std::begin(kSceneNames), std::end(kSceneNames));
  std::sort(listed.begin(), listed.end());
  if (listed != engine::SceneManager::RegisteredNames()) {
    engine::Log::Error("the scene list of --help is out of date with the registered scenes");
  }
}

ClientWiring::~ClientWiring() { platform::VpnPlugin::Install(nullptr); }

platform::SwitchableGalleryPicker& ClientWiring::gallery() { return *impl_->gallery; }

platform::WebViewAutomation* ClientWiring::webViews() const { return impl_->webViews.get(); }

}  // namespace shell
