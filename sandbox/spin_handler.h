#pragma once
// The game server's message handling without sockets: checking a connection's credentials and
// deciding and booking one spin request.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sandbox/context.h"
#include "sandbox/records.h"

namespace sandbox {

// Whether a bet is one of the five bet groups' values.
bool IsTableBet(std::int64_t bet);

// What a spin request produces: a result or a notice to send, or nothing (silence), after an
// optional delay.
struct SpinAnswer {
  std::optional<records::Json> before;  // a push sent ahead of the delay and the message
  std::optional<records::Json> message;
  int delayMs = 0;
};

// A spin in two steps, so the booking can join others in one commit: PlanSpin decides everything
// but the booking (an answer that needs none, a refusal, is complete at once); FinishSpin builds
// the result from what the store booked.
struct PendingSpin {
  SpinBooking booking;
  SpinOutcome outcome;
  std::optional<records::Json> symbolMatches;  // as scripted
};
struct SpinPlan {
  SpinAnswer answer;
  std::optional<PendingSpin> pending;
};
SpinPlan PlanSpin(Context& context, std::int64_t userId, std::string_view text);
void FinishSpin(SpinPlan& plan, const std::optional<SpinRecord>& booked);

// Both steps with the booking in between (callers without a connection: tools, fuzzing).
SpinAnswer HandleSpinText(Context& context, std::int64_t userId, std::string_view text);

// Checks the query of a game connection; the user id when it verifies, else the reason.
struct GameLogin {
  std::optional<std::int64_t> userId;
  std::string error;
};
GameLogin VerifyGameTarget(Context& context, std::string_view target);

}  // namespace sandbox
