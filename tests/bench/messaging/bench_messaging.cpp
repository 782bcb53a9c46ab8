// Reading one received STOMP message as the client does: split the WebSocket message at NUL,
// take the MESSAGE body and read it as a chat message or a notification.
#include <benchmark/benchmark.h>

#include <string>

#include "messaging/messaging_records.h"
#include "messaging/stomp_protocol.h"
#include "platform/json/json_record.h"

namespace {

std::string Frame(const std::string& body) {
  std::string frame =
      "MESSAGE\ndestination:/user/queue/messages\nsubscription:sub-0\nmessage-id:7\n"
      "content-type:application/json\ncontent-length:" +
      std::to_string(body.size()) + "\n\n" + body;
  frame += '\0';
  return frame;
}

void BM_ChatMessage(benchmark::State& state) {
  const std::string message = Frame(
      R"({"id":12,"conversionId":3,"userId":"42","message":"\u1019\u1004\u103A\u1039\u1002\u101C\u102C\u1015\u102B support","type":"TEXT","createdAt":"2026-12-25T08:30:00.000Z"})");
  for (auto _ : state) {
    for (const std::string& frame : messaging::SplitFrames(message)) {
      auto body = messaging::MessageBody(frame);
      auto chat = platform::FromJson<messaging::StompChatMessage>(*body);
      benchmark::DoNotOptimize(chat);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
}
BENCHMARK(BM_ChatMessage);

void BM_Notification(benchmark::State& state) {
  const std::string message = Frame(
      R"({"version":0,"createdAt":"2026-12-25T08:30:00Z","updatedAt":"2026-12-25T08:30:00Z","createdBy":"ADMIN","updatedBy":"ADMIN","id":5,"title":"Deposit","content":"Your deposit is in","image":null,"notificationType":"Deposit","userId":"42","sendNotificationId":null,"read":false})");
  for (auto _ : state) {
    for (const std::string& frame : messaging::SplitFrames(message)) {
      auto body = messaging::MessageBody(frame);
      if (body && body->find("\"notificationType\"") != std::string::npos) {
        benchmark::DoNotOptimize(platform::FromJson<messaging::NotiMessage>(*body));
      }
    }
  }
}
BENCHMARK(BM_Notification);

}  // namespace

BENCHMARK_MAIN();
