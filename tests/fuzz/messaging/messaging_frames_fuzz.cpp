// Arbitrary bytes as one WebSocket message of the messaging broker, read the way the STOMP
// client reads it (pieces at NUL, the MESSAGE body, the CONNECTED heart-beat, the chat or
// notification record and its date), and as the REST answers of the chat history and the
// notification list. Everything must fail only with the errors the client catches.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "messaging/messaging_dates.h"
#include "messaging/messaging_records.h"
#include "messaging/stomp_protocol.h"

namespace {

template <class T, class Use>
void Read(std::string_view text, Use use) {
  try {
    use(platform::FromJson<T>(text));
  } catch (const platform::JsonError&) {
  } catch (const std::invalid_argument&) {
  }
}

void Date(std::string_view text) {
  try {
    (void)messaging::LongDate(text);
    (void)messaging::ShortDate(text);
  } catch (const std::invalid_argument&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace messaging;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& frame : SplitFrames(text)) {
    (void)NegotiateHeartbeat(kClientHeartbeatMs, kClientHeartbeatMs, FrameHeader(frame, "heart-beat"));
    auto body = MessageBody(frame);
    if (!body) continue;
    Read<NotiMessage>(*body, [](const NotiMessage& n) { Date(n.updatedAt); });
    Read<StompChatMessage>(*body, [](const StompChatMessage&) {});
  }
  Read<ChatRes>(text, [](const ChatRes& res) {
    if (!res.data) return;
    for (const ChatContent& c : res.data->content) Date(c.createdAt);
  });
  Read<NotiRes>(text, [](const NotiRes& res) {
    if (!res.data) return;
    for (const NotiContent& n : res.data->content) Date(n.updatedAt);
  });
  Read<UploadResponse>(text, [](const UploadResponse&) {});
  Read<ApiErrorResponse>(text, [](const ApiErrorResponse&) {});
  return 0;
}
