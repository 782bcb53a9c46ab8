#include "lobby/slot_controller.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

#include "engine/log.h"
#include "lobby/catalog_records.h"
#include "lobby/element_setters.h"
#include "session/api_manager.h"
#include "session/rest_call.h"

namespace lobby {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

void SlotController::OnEnable() {
  StartRoutine(FetchProducts());
}

void SlotController::ActivateFor(std::string_view providerName, std::string_view type) {
  const std::string provider = Lower(providerName);
  const std::string gameType = Lower(type);
  struct Row {
    const char* fragment;
    Object SlotController::*button;
    const char* log;
  };
  static constexpr Row kRows[] = {
      {"live22", &SlotController::Live22, "✅ Activated Live22"},
      {"pg", &SlotController::Pg, "✅ Activated PG Soft"},
      {"jdb", &SlotController::JDB, "✅ Activated JDB"},
      {"jili", &SlotController::Jili, "✅ Activated JILI"},
      {"pragmatic", &SlotController::PP, "✅ Activated PragmaticPlay"},
  };
  for (const Row& row : kRows) {
    if (provider.find(row.fragment) == std::string::npos) continue;
    SetActive(this->*row.button, true);
    engine::Log::Info(row.log);
  }
  if (gameType == "fishing" || provider.find("fishing") != std::string::npos) {
    SetActive(Fishing, true);
    engine::Log::Info("✅ Activated Fishing");
  }
}

engine::Routine SlotController::FetchProducts() {
  if (!services.http) {
    engine::Log::Error("SlotController has no HTTP client");
    co_return;
  }
  // The bar shows as the lobby opens, often before a first start has its guest token.
  co_await engine::WaitUntil([] { return !session::APIManager::Token.empty(); });
  session::RestCall call;
  call.path = "api/v1/user/operators/products?page=0&size=30&gameTypeId=&productName=";
  call.failureLogPrefix = "Account generate failed: ";
  session::RestReactions on;
  on.onSuccess = [this](const std::string& text) {
    SlotGameRes res = platform::FromJson<SlotGameRes>(text);
    if (!res.data) throw std::runtime_error("the answer has no data");
    for (const SlotGameContent& product : res.data->content)
      ActivateFor(product.provider, product.gameType);
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(on));
}

}  // namespace lobby
