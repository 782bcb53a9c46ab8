#include "sandbox/game_session.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include "sandbox/log.h"

// GCC 12 pairs Asio's coroutine frame allocator (aligned_new) with the frame's sized delete and
// warns on this file's larger frame; the two do match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace sandbox {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using records::Json;

using Booked = std::pair<std::optional<SpinRecord>, bool>;  // the record, and whether it failed

// Waits, without holding a thread, for the group commit that books the spin; resumes on the
// connection's executor.
auto Book(Context& context, const SpinBooking& spin, const asio::any_io_executor& executor) {
  return asio::async_initiate<decltype(asio::use_awaitable), void(Booked)>(
      [&context, spin, executor](auto handler) {
        auto pending = std::make_shared<decltype(handler)>(std::move(handler));
        context.booker.Book(spin, [pending, executor](std::optional<SpinRecord> record, bool failed) {
          asio::post(executor, [pending, result = Booked(record, failed)]() mutable {
            std::move (*pending)(std::move(result));
          });
        });
      },
      asio::use_awaitable);
}

}  // namespace

asio::awaitable<void> GameSession::Run(beast::http::request<beast::http::string_body> request) {
  auto self = std::static_pointer_cast<GameSession>(shared_from_this());
  auto token = asio::as_tuple(asio::use_awaitable);
  ws_.set_option(beast::websocket::stream_base::timeout::suggested(beast::role_type::server));
  ws_.read_message_max(context_->options.maxMessageBytes);
  // Registered before the handshake answer goes out, so a balance change the moment the client
  // sees the connection open still reaches it (sends wait for MarkOpen).
  context_->games.Add(userId_, self);
  auto [acceptError] = co_await ws_.async_accept(request, token);
  if (acceptError) {
    context_->games.Remove(userId_, this);
    co_return;
  }
  MarkOpen();
  LogInfo("Game connection opened for user " + std::to_string(userId_));
  // The balances come first on every connection, so the screen shows (and checks bets against)
  // the booked balance before the first spin and again after a reconnect.
  if (auto user = context_->store->GetUser(userId_)) {
    Send(records::BalancePush(userId_, Balances{user->amount, user->gold}).dump());
  }
  beast::flat_buffer buffer;
  asio::steady_timer timer(ws_.get_executor());
  for (;;) {
    auto [ec, size] = co_await ws_.async_read(buffer, token);
    (void)size;
    if (ec) break;
    std::string text = beast::buffers_to_string(buffer.data());
    buffer.consume(buffer.size());
    SpinPlan plan;
    std::optional<Booked> booked;
    try {
      plan = PlanSpin(*context_, userId_, text);
    } catch (const std::exception& e) {
      LogError(std::string("Spin failed: ") + e.what());
      plan = SpinPlan{};
      plan.answer.message = records::Notice(500, "Server error");
    }
    if (plan.pending) booked = co_await Book(*context_, plan.pending->booking, ws_.get_executor());
    if (booked && booked->second) {
      plan.pending.reset();
      plan.answer.message = records::Notice(500, "Server error");
    } else if (booked) {
      FinishSpin(plan, booked->first);
    }
    SpinAnswer answer = std::move(plan.answer);
    if (answer.before) Send(answer.before->dump());
    if (answer.delayMs > 0) {
      timer.expires_after(std::chrono::milliseconds(answer.delayMs));
      co_await timer.async_wait(token);
    }
    if (answer.message) Send(answer.message->dump());
    if (answer.message && answer.message->contains("userData")) {
      const Json& user = (*answer.message)["userData"];
      context_->PushBalance(userId_,
                            Balances{static_cast<std::int64_t>(user["amount"].get<double>()),
                                     static_cast<std::int64_t>(user["gold"].get<double>())},
                            this);
    }
  }
  context_->games.Remove(userId_, this);
  LogInfo("Game connection closed for user " + std::to_string(userId_));
}

}  // namespace sandbox
