#include "shell/driver/request.h"

#include <gtest/gtest.h>

namespace shell::driver {
namespace {

using nlohmann::json;

Request ParsedRequest(std::string_view line) {
  auto r = ParseRequestLine(line);
  EXPECT_TRUE(r.has_value()) << line;
  if (!r) return {};
  if (auto* e = std::get_if<RequestError>(&*r)) ADD_FAILURE() << line << ": " << e->message;
  return std::holds_alternative<Request>(*r) ? std::get<Request>(*r) : Request{};
}

TEST(RequestParse, PlainFormMapsOntoTheJsonMembers) {
  struct Case {
    const char* line;
    json expected;
  };
  const Case cases[] = {
      {"tap //LoginButton", {{"cmd", "tap"}, {"path", "//LoginButton"}}},
      {"tap 100 200.5", {{"cmd", "tap"}, {"x", 100}, {"y", 200.5}}},
      {"type //User_Name \"မင်္ဂလာ \\\"ပါ\\\"\"",
       {{"cmd", "type"}, {"path", "//User_Name"}, {"text", "မင်္ဂလာ \"ပါ\""}}},
      {"wait 10", {{"cmd", "wait"}, {"seconds", 10}}},
      {"wait_for //Lobby appears 5",
       {{"cmd", "wait_for"}, {"path", "//Lobby"}, {"state", "appears"}, {"timeout", 5}}},
      {"wait_for //Label text \"Done\"",
       {{"cmd", "wait_for"}, {"path", "//Label"}, {"property", "text"}, {"value", "Done"}}},
      {"toggle //Remember off", {{"cmd", "toggle"}, {"path", "//Remember"}, {"value", false}}},
      {"select //Bank 2", {{"cmd", "select"}, {"path", "//Bank"}, {"index", 2}}},
      {"select //Bank KBZ", {{"cmd", "select"}, {"path", "//Bank"}, {"option", "KBZ"}}},
      {"drag //Slider 50 0", {{"cmd", "drag"}, {"path", "//Slider"}, {"dx", 50}, {"dy", 0}}},
      {"  log error  ", {{"cmd", "log"}, {"filter", "error"}}},
      {"screenshot out/a.png", {{"cmd", "screenshot"}, {"file", "out/a.png"}}},
      {"scene", {{"cmd", "scene"}}},
      {"quit 3", {{"cmd", "quit"}, {"code", 3}}},
      {"tap 1e40 -2e19", {{"cmd", "tap"}, {"x", 1e40}, {"y", -2e19}}},
      {"webview", {{"cmd", "webview"}}},
      {"webview visible true 5",
       {{"cmd", "webview"}, {"property", "visible"}, {"value", true}, {"timeout", 5}}},
      {"webview title \"sb-a\"", {{"cmd", "webview"}, {"property", "title"}, {"value", "sb-a"}}},
      {"webview_eval \"document.title\" 3",
       {{"cmd", "webview_eval"}, {"script", "document.title"}, {"timeout", 3}}},
  };
  for (const Case& c : cases) {
    Request r = ParsedRequest(c.line);
    EXPECT_EQ(r.args, c.expected) << c.line;
    EXPECT_TRUE(r.id.is_null()) << c.line;
  }
}

TEST(RequestParse, JsonFormKeepsIdAndMembers) {
  Request r = ParsedRequest(R"({"id": 7, "cmd": "tap", "path": "//LoginPanel/LoginButton"})");
  EXPECT_EQ(r.id, 7);
  EXPECT_EQ(r.cmd, "tap");
  EXPECT_EQ(r.args["path"], "//LoginPanel/LoginButton");
}

TEST(RequestParse, CommentsAndBlanksAreSkippedAndBadLinesAreErrors) {
  EXPECT_FALSE(ParseRequestLine(""));
  EXPECT_FALSE(ParseRequestLine("   # a comment"));
  const std::pair<const char*, const char*> bad[] = {
      {"{\"id\": 3, \"path\": \"//A\"}", "cmd"},
      {"{\"id\": 3", "JSON"},
      {"tap", "tap takes"},
      {"wait soon", "wait takes"},
      {"type //A \"unterminated", "unterminated"},
      {"fly //A", "unknown command"},
      {"quit 1e40", "quit takes"},
      {"quit -2147483649", "quit takes"},
      {"quit 1.5", "quit takes"},
      {"wait 1e400", "wait takes"},
      {"wait inf", "wait takes"},
      {"tap nan 2", "tap takes"},
      {"webview title", "webview takes"},
      {"webview_eval", "webview_eval takes"},
  };
  for (auto [line, fragment] : bad) {
    auto r = ParseRequestLine(line);
    ASSERT_TRUE(r) << line;
    ASSERT_TRUE(std::holds_alternative<RequestError>(*r)) << line;
    EXPECT_NE(std::get<RequestError>(*r).message.find(fragment), std::string::npos)
        << line << " -> " << std::get<RequestError>(*r).message;
  }
  // The id survives a bad request so the reply can be matched to it.
  EXPECT_EQ(std::get<RequestError>(*ParseRequestLine("{\"id\": 3}")).id, 3);
}

TEST(Replies, KeepIdAndOkFirstAndStayOnOneLine) {
  Request r{json(9), "text", json::object()};
  Reply ok = OkReply(r);
  ok["text"] = "a\nb";
  EXPECT_EQ(ReplyLine(ok), R"({"id":9,"ok":true,"text":"a\nb"})");
  EXPECT_EQ(ReplyLine(ErrorReply(nullptr, kTimeout, "gone")),
            R"({"ok":false,"error":"timeout","message":"gone"})");
}

}  // namespace
}  // namespace shell::driver
