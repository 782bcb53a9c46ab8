#pragma once
#include <memory>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace sandbox {

struct Context;

// Serves one accepted connection: REST requests (kept alive) or a WebSocket upgrade.
boost::asio::awaitable<void> RunHttpSession(std::shared_ptr<Context> context,
                                            boost::asio::ip::tcp::socket socket);

}  // namespace sandbox
