/*
 * Checks game logins and turns the text of a spin request into an answer. PlanSpin validates the
 * text, takes any script waiting for the user and has Decide draw or shape the outcome, leaving
 * either a finished answer or a pending booking. That booking must go through the store before
 * FinishSpin, which writes the result with the booked id and balances. HandleSpinText runs these
 * steps in order for a single spin.
 */
#include "sandbox/spin_handler.h"

#include <array>
#include <charconv>
#include <cmath>

#include "sandbox/crypto.h"

namespace sandbox {
namespace {

using records::Json;

// The values are not in ascending order, so IsTableBet scans them one by one; a binary search
// would miss some.
constexpr std::array<std::int64_t, 17> kTableBets = {80,   160,  320,  480,  800,   400,
                                                     1600, 2400, 4000, 3200, 4800,  8000,
                                                     6400, 9600, 16000, 24000, 40000};

// Turns %41 into A and + into a space. A percent sign too near the end for two digits, as in 5%4,
// is copied as it stands, so decoding never fails.
std::string PercentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int value = 0;
      auto [ptr, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
      if (ec == std::errc() && ptr == text.data() + i + 3) {
        out.push_back(static_cast<char>(value));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i] == '+' ? ' ' : text[i]);
  }
  return out;
}

// The whole text must be a number: 12x, an empty text, a leading plus or an overflow gives
// nothing.
std::optional<std::int64_t> ParseInt(std::string_view text) {
  std::int64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

Json FreeGridJson(const FreeGame& game, std::int64_t bet) {
  Json out;
  out["unique"] = game.unique;
  out["grid"] = records::GridJson(game.grid);
  out["payout"] = static_cast<double>(game.evaluation.payout);
  // A payout of 240 at a bet of 80 gives a rate of 3. The bet is not 0 here, as PlanSpin lets only
  // table bets through.
  out["rate"] = static_cast<double>(game.evaluation.payout) / static_cast<double>(bet);
  out["SymbolMatches"] = records::SymbolMatches(game.evaluation);
  out["multiplierNumbers"] = game.evaluation.multiplierNumbers;
  return out;
}

// The outcome of one spin: drawn, or shaped by the admin's script.
SpinOutcome Decide(Context& context, std::int64_t bet, const requests::SpinScript* script) {
  if (!script || (!script->grid && !script->freeGames && !script->freeGrids)) {
    return context.engine.Spin(context.rng, bet);
  }
  SpinOutcome outcome;
  outcome.grid = script->grid ? *script->grid : context.engine.Draw(context.rng);
  outcome.evaluation = context.engine.Evaluate(outcome.grid, bet);
  if (script->freeGrids) {
    int unique = 0;
    for (const auto& scripted : *script->freeGrids) {
      FreeGame game = context.engine.FreeGameOn(context.rng, bet, scripted.grid, scripted.multipliers);
      game.evaluation.freeGames = 0;
      game.unique = ++unique;
      outcome.freeGames.push_back(std::move(game));
    }
  } else {
    // Scripted free grids win over a scripted count, and a count wins over the award, so a
    // scripted 0 turns off free games that the grid's scatters earned.
    int count = script->freeGames ? *script->freeGames : outcome.evaluation.freeGames;
    outcome.freeGames = context.engine.PlayFreeGames(context.rng, bet, count);
  }
  for (const auto& game : outcome.freeGames) outcome.totalFreePayout += game.evaluation.payout;
  return outcome;
}

}  // namespace

bool IsTableBet(std::int64_t bet) {
  for (std::int64_t allowed : kTableBets) {
    if (bet == allowed) return true;
  }
  return false;
}

GameLogin VerifyGameTarget(Context& context, std::string_view target) {
  std::size_t question = target.find('?');
  if (question == std::string_view::npos) return {std::nullopt, "missing query"};
  std::string userId, sign, requestTime;
  std::string_view query = target.substr(question + 1);
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = pair.substr(0, eq);
    std::string value = PercentDecode(pair.substr(eq + 1));
    // A repeated key keeps its last value; unknown keys are skipped.
    if (key == "userId") userId = value;
    else if (key == "sign") sign = value;
    else if (key == "requestTime") requestTime = value;
  }
  auto id = ParseInt(userId);
  auto time = ParseInt(requestTime);
  if (!id || !time || sign.empty()) return {std::nullopt, "missing or malformed credentials"};
  // The signature covers the user id as decoded text and the time as a parsed number. It is
  // checked before the time window and the user lookup, so those errors are reported only for a
  // correctly signed query.
  if (!crypto::ConstantTimeEquals(context.Sign(userId, *time), sign)) {
    return {std::nullopt, "signature does not verify"};
  }
  std::int64_t now = NowMs();
  std::int64_t window =
      std::chrono::duration_cast<std::chrono::milliseconds>(context.options.signWindow).count();
  // A little clock skew is allowed for times in the future.
  if (*time < now - window || *time > now + 60000) return {std::nullopt, "signature expired"};
  if (!context.store->GetUser(*id)) return {std::nullopt, "unknown user"};
  return {id, {}};
}

SpinPlan PlanSpin(Context& context, std::int64_t userId, std::string_view text) {
  SpinPlan plan;
  // Moves the plan out, so the result must be returned at once and plan not used afterwards.
  auto refuse = [&](int code, const std::string& message) {
    plan.answer.message = records::Notice(code, message);
    return std::move(plan);
  };
  auto body = requests::ParseObject(text);
  if (!body) return refuse(400, "Invalid request");
  auto spin = requests::ReadSpin(*body.value);
  if (!spin) return refuse(400, spin.error);
  if (spin.value->userId != std::to_string(userId)) return refuse(403, "User mismatch");
  if (!IsTableBet(spin.value->bet)) return refuse(400, "Invalid bet");

  // Popped only after the request has passed the checks, so a refused request does not use up a
  // script.
  std::optional<requests::SpinScript> script = context.scripts.Pop(userId);
  plan.answer.delayMs = script ? script->delayMs : 0;
  // This comes before the silent and notice exits, so the balances are set and the push is in the
  // answer even when no spin follows.
  if (script && script->pushBefore) {
    auto balances = context.store->SetBalances(userId, script->pushBefore->amount,
                                               script->pushBefore->gold, std::nullopt, std::nullopt);
    if (balances) plan.answer.before = records::BalancePush(userId, *balances);
  }
  if (script && script->silent) return plan;
  if (script && script->notice) {
    plan.answer.message = Json(*script->notice);
    return plan;
  }

  PendingSpin pending;
  const std::int64_t bet = spin.value->bet;
  pending.outcome = Decide(context, bet, script ? &*script : nullptr);
  // Replaces the main payout, scatter pay included, but not the free games' total: a multiple of
  // 2.5 at a bet of 80 gives 200. It has to come before the booking is filled, or the amount
  // booked would differ from the payout shown.
  if (script && script->winMultiple) {
    pending.outcome.evaluation.payout = std::llround(*script->winMultiple * static_cast<double>(bet));
  }
  if (script && script->symbolMatches) pending.symbolMatches = Json(*script->symbolMatches);
  // Main and free-game wins are booked as one sum: 240 and 500 book 740.
  pending.booking = SpinBooking{userId, spin.value->type, bet,
                                pending.outcome.evaluation.payout + pending.outcome.totalFreePayout};
  plan.pending = std::move(pending);
  return plan;
}

// Leaves a plan without a pending spin untouched, since its answer is already complete. An empty
// record is answered as a lack of balance, so a caller that learns of a failed transaction has to
// handle that case itself.
void FinishSpin(SpinPlan& plan, const std::optional<SpinRecord>& booked) {
  if (!plan.pending) return;
  if (!booked) {
    plan.answer.message = records::Notice(402, "Insufficient balance");
    return;
  }
  const SpinOutcome& outcome = plan.pending->outcome;
  const std::int64_t bet = plan.pending->booking.bet;
  Json out;
  out["unique"] = static_cast<std::int32_t>(booked->id);
  out["grid"] = records::GridJson(outcome.grid);
  out["payout"] = static_cast<double>(outcome.evaluation.payout);
  out["totalFreePayout"] = static_cast<double>(outcome.totalFreePayout);
  // Counts the games in the outcome, which a script can make differ from the scatter award.
  out["freeGames"] = static_cast<int>(outcome.freeGames.size());
  Json grids = Json::array();
  for (const auto& game : outcome.freeGames) grids.push_back(FreeGridJson(game, bet));
  out["freeGrids"] = std::move(grids);
  out["injected"] = false;
  out["usedPayoutAmount"] = 0;
  out["injectedAmount"] = 0;
  out["injectedRemain"] = 0;
  out["totalRemain"] = 0;
  out["remainSpinCount"] = 0;
  out["symbolMatches"] = plan.pending->symbolMatches ? *plan.pending->symbolMatches
                                                     : records::SymbolMatches(outcome.evaluation);
  Json user;
  user["userId"] = std::to_string(plan.pending->booking.userId);
  user["amount"] = static_cast<double>(booked->balances.amount);
  user["gold"] = static_cast<double>(booked->balances.gold);
  out["userData"] = std::move(user);
  plan.answer.message = std::move(out);
}

SpinAnswer HandleSpinText(Context& context, std::int64_t userId, std::string_view text) {
  SpinPlan plan = PlanSpin(context, userId, text);
  if (plan.pending) {
    const SpinBooking& b = plan.pending->booking;
    FinishSpin(plan, context.store->ApplySpin(b.userId, b.type, b.bet, b.win));
  }
  return std::move(plan.answer);
}

}  // namespace sandbox
