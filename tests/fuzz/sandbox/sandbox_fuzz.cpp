// Feeds arbitrary bytes to every reader of outside input in the sandbox: the REST and admin
// records, the spin request (through the whole spin path on an in-memory store) and the STOMP
// frame reader, split at an arbitrary point to exercise frames spanning messages.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sandbox/context.h"
#include "sandbox/multipart.h"
#include "sandbox/rest_api.h"
#include "sandbox/spin_handler.h"
#include "sandbox/requests.h"
#include "sandbox/stomp_frame.h"

namespace {

struct Shared {
  sandbox::Context* context;
  std::string token;
};

Shared& SharedContext() {
  static Shared shared = [] {
    sandbox::ServerOptions options;
    options.databasePath = ":memory:";
    options.seed = 1;
    options.signSecret = "fuzz-only-key";
    options.pbkdf2Iterations = 1;  // registration bodies are hashed on every run
    auto* c = new sandbox::Context(options);
    std::int64_t user = c->store->CreateGuest("", "FUZZ", {1000000, 1000000});
    return Shared{c, c->IssueToken(user, "access").first};
  }();
  return shared;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  auto object = sandbox::requests::ParseObject(text);
  if (object) {
    const auto& body = *object.value;
    (void)sandbox::requests::ReadLogin(body);
    (void)sandbox::requests::ReadRegister(body);
    (void)sandbox::requests::ReadAosGame(body);
    (void)sandbox::requests::ReadChat(body);
    (void)sandbox::requests::ReadSpinScript(body);
    if (auto grid = body.find("grid"); grid != body.end()) (void)sandbox::requests::ReadGrid(*grid);
  }
  Shared& shared = SharedContext();
  sandbox::SpinAnswer answer = sandbox::HandleSpinText(*shared.context, 1, text);
  if (answer.message) (void)answer.message->dump();

  // The REST handlers with the bytes as the body of each JSON endpoint.
  for (const char* target : {"/api/v1/user/auth/login", "/api/v1/user/auth/register",
                             "/api/v1/user/operators/aos/launch-game",
                             "/api/v1/user/main-balance-transactions/deposit",
                             "/api/v1/user/main-balance-transactions/withdraw",
                             "/api/v1/user/bank/money/deposit", "/api/v1/user/bank/gold/withdraw"}) {
    sandbox::HttpRequest request{boost::beast::http::verb::post, target, 11};
    request.set("agentCode", "FUZZ");
    request.set(boost::beast::http::field::authorization, "Bearer " + shared.token);
    request.body() = std::string(text);
    (void)sandbox::HandleRest(*shared.context, request);
  }
  for (const char* target : {"/api/v1/user/auth/profile/update", "/api/v1/user/auth/fullname/update",
                             "/api/v1/user/auth/bind-account"}) {
    sandbox::HttpRequest request{boost::beast::http::verb::put, target, 11};
    request.set("agentCode", "FUZZ");
    request.set(boost::beast::http::field::authorization, "Bearer " + shared.token);
    request.body() = std::string(text);
    (void)sandbox::HandleRest(*shared.context, request);
  }

  // The uploads' multipart bodies.
  for (const auto& part : sandbox::ParseMultipart("multipart/form-data; boundary=XyZ", text).parts) {
    (void)sandbox::FindPart({part}, part.name);
  }

  sandbox::stomp::FrameReader reader(4096);
  std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
  reader.Append(text.substr(0, split));
  while (auto frame = reader.Next()) (void)sandbox::stomp::Serialize(*frame);
  reader.Append(text.substr(split));
  while (auto frame = reader.Next()) (void)sandbox::stomp::Serialize(*frame);
  return 0;
}
