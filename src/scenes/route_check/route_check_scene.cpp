#include "scenes/route_check/route_check_scene.h"

#include "engine/scene.h"
#include "route_check/vpn_manager.h"
#include "route_check/vpn_test.h"
#include "scenes/common/scene_parts.h"

namespace scenes {

using engine::Color;
using engine::GameObject;

route_check::VPNTest* BuildRouteCheckScene(engine::Scene&, const RouteCheckSceneOptions& options) {
  GameObject* canvas = GameObject::CreateUI("Canvas");
  canvas->rectTransform()->sizeDelta = {1920, 1080};
  GameObject* screen = FullScreen("RouteCheckScreen", canvas);
  AddImage(screen, nullptr, {0.08f, 0.12f, 0.2f, 1});

  Label("Title", screen, {0, 440}, {1400, 90}, 56, kGold, "Network route check");

  GameObject* addresses = Ui("Addresses", screen, {-420, -20}, {860, 600});
  AddImage(addresses, Art("panel_dark"));
  auto* connection = Label("connectionText", addresses, {0, 0}, {780, 540}, 34);
  connection->alignment = engine::TextAnchor::UpperLeft;

  GameObject* status = Ui("Status", screen, {480, -20}, {760, 240});
  AddImage(status, Art("panel_dark"));
  auto* statusText = Label("statusText", status, {0, 0}, {700, 200}, 48, Color::White());

  GameObject* back = PlainButton("MainMenu", screen, {-800, 450}, {200, 90}, "button_red",
                                 [] { engine::SceneManager::LoadScene("MainMenu1"); });
  Label("Text", back, {0, 0}, {200, 90}, 40, Color::White(), "Back");

  GameObject::Create("VPNManager")->AddComponent<route_check::VPNManager>();
  auto* test = screen->AddComponent<route_check::VPNTest>();
  test->vpnKey = options.settings.vpnKey;
  test->ipServices = options.settings.ipServices;
  test->http = options.http;
  test->connectionText = connection;
  test->statusText = statusText;
  return test;
}

void RegisterRouteCheckScene(RouteCheckSceneOptions options) {
  engine::SceneManager::Register(kRouteCheckScene, [options](engine::Scene& scene) {
    BuildRouteCheckScene(scene, options);
  });
}

}  // namespace scenes
