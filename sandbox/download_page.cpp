/*
 * Answers one fixed path with an HTML page built in memory around the version text it is given.
 */
#include "sandbox/download_page.h"

#include <string>

#include <boost/beast/http/field.hpp>

namespace sandbox {

namespace http = boost::beast::http;

std::optional<HttpResponse> HandleDownloadPage(const HttpRequest& request, std::string_view path,
                                               std::string_view versionName) {
  // An empty optional means the path belongs to someone else, so the caller can try another
  // handler. The comparison is exact: "/download/" does not match.
  if (path != kDownloadPath) return std::nullopt;
  // The path is tested first, so a wrong method earns 405 only on this path.
  if (request.method() != http::verb::get) {
    return MethodNotAllowed(request, http::verb::get);
  }
  HttpResponse page{http::status::ok, request.version()};
  page.set(http::field::server, "casino-sandbox");
  page.set(http::field::content_type, "text/html; charset=utf-8");
  // Keeps a cache from showing an old version number after a new release.
  page.set(http::field::cache_control, "no-store");
  // The version is the sandbox's own setting, not outside input.
  page.body() =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>Casino sandbox: download</title></head>\n<body style=\"font-family: sans-serif; "
      "max-width: 40em; margin: 2em auto; padding: 0 1em\">\n<h1>Casino sandbox</h1>\n"
      "<p>The newest release of the app is version " +
      std::string(versionName) +
      ".</p>\n<p>This is the local sandbox operator, so there is nothing to download: the app "
      "you are running is built from your own checkout. Update it with <code>git pull</code> "
      "and <code>scripts/run</code>.</p>\n</body></html>\n";
  return page;
}

}  // namespace sandbox
