#pragma once
// The REST endpoints and the admin path: one request in, one response out, no I/O.
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

namespace sandbox {

struct Context;

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

HttpResponse HandleRest(Context& context, const HttpRequest& request);

// An envelope answer with the given status (errors carry their text in `message`).
HttpResponse ErrorResponse(unsigned version, boost::beast::http::status status,
                           const std::string& errorCode, const std::string& message);
// The 405 answer for a route that serves only `allowed` (HEAD is served wherever GET is).
HttpResponse MethodNotAllowed(const HttpRequest& request, boost::beast::http::verb allowed);

}  // namespace sandbox
