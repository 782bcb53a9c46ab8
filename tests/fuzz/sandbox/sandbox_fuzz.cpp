// Feeds arbitrary bytes to every reader of outside input in the sandbox: the REST and admin
// records, the spin request (through the whole spin path on an in-memory store) and the STOMP
// frame reader, split at an arbitrary point to exercise frames spanning messages.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sandbox/context.h"
#include "sandbox/spin_handler.h"
#include "sandbox/requests.h"
#include "sandbox/stomp_frame.h"

namespace {

sandbox::Context& SharedContext() {
  static sandbox::Context* context = [] {
    sandbox::ServerOptions options;
    options.databasePath = ":memory:";
    options.seed = 1;
    options.signSecret = "fuzz-only-key";
    auto* c = new sandbox::Context(options);
    c->store->CreateGuest("", "FUZZ", {1000000, 1000000});
    return c;
  }();
  return *context;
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
  sandbox::SpinAnswer answer = sandbox::HandleSpinText(SharedContext(), 1, text);
  if (answer.message) (void)answer.message->dump();

  sandbox::stomp::FrameReader reader(4096);
  std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
  reader.Append(text.substr(0, split));
  while (auto frame = reader.Next()) (void)sandbox::stomp::Serialize(*frame);
  reader.Append(text.substr(split));
  while (auto frame = reader.Next()) (void)sandbox::stomp::Serialize(*frame);
  return 0;
}
