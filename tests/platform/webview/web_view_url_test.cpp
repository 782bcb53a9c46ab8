#include <gtest/gtest.h>

#include "platform/webview/web_view_url.h"

namespace platform {
namespace {

TEST(LoggableUrl, KeepsSchemeHostAndPathOnly) {
  struct Case {
    const char* url;
    const char* logged;
  };
  for (const Case& c : {
           Case{"https://games.example/play/x?token=SECRET#top", "https://games.example/play/x"},
           Case{"http://127.0.0.1:8080/provider/games/a?session=1.2.abc",
                "http://127.0.0.1:8080/provider/games/a"},
           Case{"https://user:pass@games.example/p?q", "https://games.example/p"},
           Case{"https://games.example?x=1", "https://games.example"},
           Case{"file:///tmp/cache/pgsoft_launch.html", "file:///tmp/cache/pgsoft_launch.html"},
           Case{"about:blank", "about:blank"},
       }) {
    EXPECT_EQ(LoggableUrl(c.url), c.logged) << c.url;
  }
}

}  // namespace
}  // namespace platform
