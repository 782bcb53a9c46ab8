#include "tests/wallet/wallet_fixture.h"

#include "platform/image/image_codec.h"
#include "platform/json/json_record.h"
#include "session/settings_keys.h"

namespace wallet::testing {

std::string PngBody(unsigned char red) {
  platform::Image image;
  image.width = image.height = 4;
  image.rgba.assign(4 * 4 * 4, 255);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) image.rgba[i] = red;
  platform::PngResult png = platform::EncodePng(image);
  return std::string(png.png->begin(), png.png->end());
}

std::string UserWithAmount(double amount) {
  platform::JsonValue data = {{"id", "42"},       {"fullName", "Ko Ko"}, {"username", "koko"},
                              {"amount", amount}, {"bank", 200},         {"gold", 30},
                              {"bankGold", 4.25}, {"selectedProfile", 1}};
  return platform::JsonValue{{"data", data}}.dump();
}

void WalletTest::SetUp() {
  LobbyTest::SetUp();
  secure.Set(session::keys::LongLiveTokens, "stored-token");
}

void WalletTest::OpenLobby() {
  Open();
  Finish();
}

void WalletTest::Menu(const std::string& operation) {
  ASSERT_TRUE(menu().Invoke(operation)) << operation;
  t.Seconds(0.4f);
}

}  // namespace wallet::testing
