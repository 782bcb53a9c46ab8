/*
 * Runs the listener and its worker threads. Start builds the Context, binds the port and queues
 * AcceptLoop, which gives each accepted socket to its own HTTP session coroutine. The threads
 * start last and all run the same io_context. Stop undoes this in an order that matters: threads
 * first, then queued bookings, then the objects the coroutines use.
 */
#include "sandbox/server.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "sandbox/admin.h"
#include "sandbox/context.h"
#include "sandbox/http_session.h"
#include "sandbox/log.h"

namespace sandbox {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

}  // namespace

// Each call creates another folder, so the path has to be kept rather than asked for again.
// mkdtemp writes the final name over the X's, hence the writable, null-terminated copy.
std::string TemporaryDatabasePath() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "casino-sandbox-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot create a temporary folder");
  return (std::filesystem::path(buffer.data()) / "sandbox.db").string();
}

namespace {

asio::awaitable<void> AcceptLoop(std::shared_ptr<Context> context, tcp::acceptor& acceptor) {
  auto token = asio::as_tuple(asio::use_awaitable);
  // A failing accept (out of descriptors, most often) fails again at once while the connection
  // waits in the backlog: pause before retrying and log a count at most once a second, so the
  // connections already open keep their share of the threads.
  asio::steady_timer pause(acceptor.get_executor());
  auto backoff = std::chrono::milliseconds(0);
  std::chrono::steady_clock::time_point lastLog{};
  std::uint64_t unlogged = 0;
  for (;;) {
    // Each connection gets its own strand: its reads, writes and pushes never run at once.
    auto [ec, socket] = co_await acceptor.async_accept(asio::make_strand(acceptor.get_executor()), token);
    if (ec) {
      // A closed acceptor ends the loop; other errors are retried.
      if (ec == asio::error::operation_aborted || !acceptor.is_open()) co_return;
      ++unlogged;
      auto now = std::chrono::steady_clock::now();
      if (now - lastLog >= std::chrono::seconds(1)) {
        LogWarning("Accept failed " + std::to_string(unlogged) + " time(s) since the last report: " +
                   ec.message());
        unlogged = 0;
        lastLog = now;
      }
      // Doubling starts from zero, so the lower clamp gives the first pause: 10, 20, 40 and so on
      // up to 320, then 500 ms. One successful accept resets it.
      backoff = std::clamp(backoff * 2, std::chrono::milliseconds(10), std::chrono::milliseconds(500));
      pause.expires_after(backoff);
      auto [waitError] = co_await pause.async_wait(token);
      if (waitError || !acceptor.is_open()) co_return;
      continue;
    }
    backoff = std::chrono::milliseconds(0);
    auto executor = socket.get_executor();
    asio::co_spawn(executor, RunHttpSession(context, std::move(socket)), asio::detached);
  }
}

}  // namespace

// Filled by a successful Start and emptied by Stop; a set io is what counts as running. No lock
// guards these fields, so calls from several threads need outside ordering.
struct Server::Impl {
  std::shared_ptr<Context> context;
  std::unique_ptr<Admin> admin;
  std::unique_ptr<asio::io_context> io;
  std::unique_ptr<tcp::acceptor> acceptor;
  std::vector<std::thread> threads;
  std::uint16_t port = 0;
};

Server::Server() : impl_(std::make_unique<Impl>()) {}

Server::~Server() { Stop(); }

std::uint16_t Server::Start(const ServerOptions& options) {
  if (Running()) throw std::runtime_error("server already running");
  ServerOptions effective = options;
  if (effective.databasePath.empty()) effective.databasePath = TemporaryDatabasePath();
  // With no thread, nothing would ever run the io_context.
  if (effective.threads < 1) effective.threads = 1;
  // Everything is held in locals until the port is bound, so a throw on the way leaves the server
  // not running and Start can be called again.
  auto context = std::make_shared<Context>(effective);
  auto io = std::make_unique<asio::io_context>(effective.threads);
  auto acceptor = std::make_unique<tcp::acceptor>(*io);
  boost::system::error_code ec;
  // Only numeric addresses are parsed; a host name ends in the exception below.
  tcp::endpoint endpoint(asio::ip::make_address(effective.host, ec), effective.port);
  if (ec) throw std::runtime_error("invalid listen address " + effective.host);
  acceptor->open(endpoint.protocol(), ec);
  // Each step runs only if the previous ones succeeded, so ec still holds the first failure.
  if (!ec) acceptor->set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor->bind(endpoint, ec);
  if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    throw std::runtime_error("cannot listen on " + effective.host + ":" +
                             std::to_string(effective.port) + ": " + ec.message());
  }
  // With port 0 the system picks one, so the real number, and the default public address built
  // from it, is known only after binding.
  impl_->port = acceptor->local_endpoint().port();
  std::string& base = context->options.publicUrl;
  if (base.empty()) base = "http://" + effective.host + ":" + std::to_string(impl_->port) + "/";
  if (base.back() != '/') base += '/';
  // Only queued here, as no thread runs yet. The loop keeps a reference to the acceptor, which
  // stays valid because moving the unique_ptr does not move the object.
  asio::co_spawn(*io, AcceptLoop(context, *acceptor), asio::detached);
  impl_->context = context;
  impl_->admin = std::make_unique<Admin>(*context);
  impl_->acceptor = std::move(acceptor);
  impl_->io = std::move(io);
  for (int i = 0; i < effective.threads; ++i) {
    impl_->threads.emplace_back([io = impl_->io.get()] { io->run(); });
  }
  LogInfo("Sandbox serving on " + effective.host + ":" + std::to_string(impl_->port) + " with " +
          effective.databasePath);
  return impl_->port;
}

// Must not be called from a worker thread, because it joins them all.
void Server::Stop() {
  if (!impl_->io) return;
  // Posted because the workers may be using the acceptor. If stop() ends them before this runs,
  // the reset below closes it.
  asio::post(*impl_->io, [acceptor = impl_->acceptor.get()] {
    boost::system::error_code ignored;
    acceptor->close(ignored);
  });
  impl_->io->stop();
  for (auto& thread : impl_->threads) thread.join();
  impl_->threads.clear();
  // No connection runs now; book what is queued before the connections are freed.
  impl_->context->booker.Stop();
  // The acceptor is tied to the io_context and must go before it.
  impl_->acceptor.reset();
  // Destroying the context frees every suspended connection, which closes its socket.
  impl_->io.reset();
  // Admin was built on the Context, so it goes first.
  impl_->admin.reset();
  impl_->context.reset();
  impl_->port = 0;
}

bool Server::Running() const { return impl_->io != nullptr; }

std::uint16_t Server::Port() const { return impl_->port; }

std::string Server::DatabasePath() const {
  return impl_->context ? impl_->context->options.databasePath : std::string();
}

// Stop destroys the object, so a reference must not be kept beyond it.
Admin& Server::admin() {
  if (!impl_->admin) throw std::logic_error("sandbox server is not running");
  return *impl_->admin;
}

}  // namespace sandbox
