#pragma once
// The Asio and Beast headers the networking sources and their tests share, precompiled once per
// target that opts in (they are most of those files' compile time).
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>
