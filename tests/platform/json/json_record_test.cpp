/*
 * Tests the mapping between C++ structs and JSON text that CASINO_JSON_RECORD sets up. The first
 * tests cover reading, writing and error messages through FromJson and ToJson, mostly on the
 * Result record, whose members span the supported kinds. The later ones require FromJsonFast to
 * behave exactly like FromJson: ReadBothWays runs either reader and reduces what happened to an
 * Outcome that can be compared. The last test looks at a parsed JsonDocument directly.
 */
#include "platform/json/json_record.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Match {
  int count = 0;
  int rowCount = 0;
};
// The listed member names are also the JSON keys, and the list fixes the order in which they are
// written.
CASINO_JSON_RECORD(Match, count, rowCount)

struct UserData {
  std::string userId;
  float amount = 0;
  float gold = 0;
};
CASINO_JSON_RECORD(UserData, userId, amount, gold)

struct Result {
  // A default other than the empty string, so a test can tell a member left alone from one set to
  // "".
  std::string name = "unset";
  std::vector<std::vector<int>> grid;
  float payout = 0;
  bool injected = false;
  // Optional, so that a missing or null value stays distinct from a zero in the text.
  std::optional<int> jackpot;
  std::optional<double> timer;
  std::map<std::string, Match> symbolMatches;
  UserData userData;
  // Takes any JSON value as it is, so its shape is not checked while reading.
  platform::JsonValue gameName;
  platform::IntOrString id;
};
CASINO_JSON_RECORD(Result, name, grid, payout, injected, jackpot, timer, symbolMatches, userData,
                   gameName, id)

TEST(JsonRecord, ReadsMembersByNameIgnoringUnknownKeysAndNulls) {
  auto r = platform::FromJson<Result>(R"({
    "extra": {"deep": [1, 2]}, "grid": [[1, 2, 3], [4, 5, 6]], "payout": 12,
    "name": null, "jackpot": 0, "timer": null,
    "symbolMatches": {"11": {"count": 3, "rowCount": 4, "ignored": true}, "2": null},
    "userData": {"userId": "u7", "amount": 1500.6, "gold": 12.9},
    "gameName": {"en": "Buffalo"}, "id": 42})");
  EXPECT_EQ(r.name, "unset");  // null keeps the default
  EXPECT_EQ(r.grid, (std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_FLOAT_EQ(r.payout, 12.0f);
  EXPECT_FALSE(r.injected);
  ASSERT_TRUE(r.jackpot.has_value());  // a present zero is not absent
  EXPECT_EQ(*r.jackpot, 0);
  EXPECT_FALSE(r.timer.has_value());
  // The null entry still creates key "2" with a default Match. This size check has to come before
  // the lookups below, because operator[] would add a missing key and hide its absence.
  ASSERT_EQ(r.symbolMatches.size(), 2u);
  EXPECT_EQ(r.symbolMatches["11"].rowCount, 4);
  EXPECT_EQ(r.symbolMatches["2"].count, 0);
  EXPECT_EQ(r.userData.userId, "u7");
  EXPECT_FLOAT_EQ(r.userData.gold, 12.9f);
  EXPECT_EQ(r.gameName["en"], "Buffalo");
  EXPECT_EQ(r.id.AsInteger(), 42);
}

TEST(JsonRecord, IntegersAcceptAnyNumberCutTowardZero) {
  // -12.9 must become -12, where rounding down would give -13, and 3.7 must become 3, where
  // rounding to nearest would give 4.
  auto r = platform::FromJson<Result>(R"({"jackpot": -12.9, "grid": [[2.0, 3.7]]})");
  EXPECT_EQ(r.jackpot, -12);
  EXPECT_EQ(r.grid, (std::vector<std::vector<int>>{{2, 3}}));
}

TEST(JsonRecord, EmptyObjectLeavesEveryDefault) {
  auto r = platform::FromJson<Result>("{}");
  EXPECT_EQ(r.name, "unset");
  EXPECT_TRUE(r.grid.empty());
  EXPECT_FALSE(r.jackpot.has_value());
  EXPECT_TRUE(r.gameName.is_null());
  // An id that was never set is written out as empty text, not as "0".
  EXPECT_EQ(r.id.ToString(), "");
}

TEST(JsonRecord, FailuresRaiseJsonErrorWithReadableMessage) {
  struct Case {
    const char* text;
    const char* fragment;
  };
  // The fragments show how a path is built: member names joined by dots, without map keys or array
  // positions. The bad count under key "3" is therefore reported as symbolMatches.count. The range
  // cases fail instead of wrapping: 1e12 does not fit an int, nor 2e80 a float.
  const Case cases[] = {
      {"", "unexpected end of input"},
      {"{\"payout\": 1", "unexpected end of input"},
      {"<html>oops</html>", "syntax error"},
      {"null", "got null"},
      {"[1, 2]", "expected an object for Result, got array"},
      {R"({"userData": {"amount": "lots"}})", "userData.amount: type must be number"},
      {R"({"symbolMatches": {"3": {"count": "x"}}})", "symbolMatches.count: type must be number"},
      {R"({"grid": [[1, null]]})", "grid: type must be number"},
      {R"({"jackpot": "soon"})", "jackpot: type must be number"},
      {R"({"id": true})", "id: expected an integer or a string, got boolean"},
      {R"({"jackpot": 1e12})", "jackpot: number out of range"},
      {R"({"payout": 2e80})", "payout: number out of range"},
      {R"({"injected": 1})", "injected: type must be boolean"},
  };
  for (const Case& c : cases) {
    try {
      platform::FromJson<Result>(c.text);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const platform::JsonError& e) {
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos)
          << c.text << " gave: " << e.what();
      // The JSON library's own exception prefix must not leak into the message.
      EXPECT_EQ(std::string(e.what()).find("[json.exception"), std::string::npos) << e.what();
    }
  }
}

TEST(JsonRecord, DeepNestingIsRefusedBeforeParsing) {
  // Nested far deeper than a recursive parser's stack may bear, so the depth has to be checked on
  // the text first. 200 levels must still pass.
  std::string deep(100000, '[');
  EXPECT_THROW(platform::ParseJson(deep), platform::JsonError);
  std::string fine = std::string(200, '[') + std::string(200, ']');
  EXPECT_NO_THROW(platform::ParseJson(fine));
  // Brackets inside strings do not count.
  EXPECT_NO_THROW(platform::ParseJson("\"" + std::string(1000, '{') + "\""));
}

TEST(JsonRecord, WritesEveryMemberInDeclarationOrder) {
  Result r;
  r.name = "spin";
  r.grid = {{1, 2}};
  r.timer = 0.5;
  r.symbolMatches["3"] = {2, 3};
  r.id = "P-1";
  // The text is compared as a whole, so order and spacing count as well. Members never set are
  // written too: the empty optional as null, floats as 0.0 and the nested record with its
  // defaults.
  EXPECT_EQ(platform::ToJson(r),
            R"({"name":"spin","grid":[[1,2]],"payout":0.0,"injected":false,"jackpot":null,)"
            R"("timer":0.5,"symbolMatches":{"3":{"count":2,"rowCount":3}},)"
            R"("userData":{"userId":"","amount":0.0,"gold":0.0},"gameName":null,"id":"P-1"})");
  // Floats are written in their shortest form. Widened to double first, 1500.6f would come out as
  // 1500.5999755859375.
  UserData wallet{"u", 1500.6f, 12.9f};
  EXPECT_EQ(platform::ToJson(wallet), R"({"userId":"u","amount":1500.6,"gold":12.9})");
  auto back = platform::FromJson<Result>(platform::ToJson(r));
  EXPECT_EQ(back.symbolMatches["3"].rowCount, 3);
  EXPECT_EQ(back.timer, 0.5);
  EXPECT_EQ(back.id, platform::IntOrString("P-1"));
}

TEST(JsonRecord, IntOrStringKeepsTheFormItCameIn) {
  struct Case {
    const char* text;
    bool isInteger;
    std::string asText;
    std::optional<std::int64_t> asInteger;
  };
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it shows that ids do not pass
  // through floating point. "17" stays a string though it can be read as an integer, while 5.0 has
  // no fraction and becomes the integer 5.
  const Case cases[] = {
      {R"({"id": 17})", true, "17", 17},
      {R"({"id": "17"})", false, "17", 17},
      {R"({"id": "abc-9"})", false, "abc-9", std::nullopt},
      {R"({"id": 9007199254740993})", true, "9007199254740993", 9007199254740993},
      {R"({"id": 5.0})", true, "5", 5},
  };
  for (const Case& c : cases) {
    auto r = platform::FromJson<Result>(c.text);
    EXPECT_EQ(r.id.IsInteger(), c.isInteger) << c.text;
    EXPECT_EQ(r.id.ToString(), c.asText) << c.text;
    EXPECT_EQ(r.id.AsInteger(), c.asInteger) << c.text;
    // Writing and reading again must keep the form too, so 17 and "17" do not turn into each
    // other.
    EXPECT_EQ(platform::FromJson<Result>(platform::ToJson(r)).id, r.id) << c.text;
  }
  // Unlike int members, an id is not cut toward zero: a fraction is an error.
  EXPECT_THROW(platform::FromJson<Result>(R"({"id": 2.5})"), platform::JsonError);
}

TEST(JsonRecord, MapOfRecordsFailsWhenOneMemberHasAnotherShape) {
  using Push = std::map<std::string, UserData>;
  auto push = platform::FromJson<Push>(R"({"data": {"userId": "a", "gold": 12.9, "amount": 3}})");
  EXPECT_FLOAT_EQ(push.at("data").amount, 3.0f);
  // The second entry is a number where a UserData object is needed. The whole read fails; the
  // valid first entry is not returned alone.
  EXPECT_THROW(platform::FromJson<Push>(R"({"data": {"gold": 1}, "status": 200})"),
               platform::JsonError);
}

TEST(JsonRecord, ParsesTextIntoMapOfAnyValues) {
  auto object = platform::ParseJsonObject(R"({"status": 500, "message": "Insufficient balance",
                                              "grid": [[1]], "error": {"code": 7}})");
  ASSERT_EQ(object.size(), 4u);
  // A string comes back without its quotes, any other value as JSON text.
  EXPECT_EQ(platform::JsonText(object.at("message")), "Insufficient balance");
  EXPECT_EQ(platform::JsonText(object.at("status")), "500");
  EXPECT_EQ(platform::JsonText(object.at("error")), R"({"code":7})");
  EXPECT_THROW(platform::ParseJsonObject("[1]"), platform::JsonError);
  EXPECT_THROW(platform::ParseJsonObject("not json"), platform::JsonError);
}

}  // namespace

// Reads text through both readers: the same record (compared by what it writes) or the same
// failure at the same member path.
struct Outcome {
  // On success written holds the record as JSON and path stays empty; on failure written holds the
  // message and path the member it concerns.
  bool ok = false;
  std::string written;  // the record, or the error
  std::string path;
};

// Both readers pass through the same ToJson, so a difference in written comes from reading. Only
// JsonError is turned into an Outcome; another exception type escapes and fails the test.
template <class T>
Outcome ReadBothWays(const std::string& text, bool fast) {
  Outcome outcome;
  try {
    outcome.written =
        platform::ToJson(fast ? platform::FromJsonFast<T>(text) : platform::FromJson<T>(text));
    outcome.ok = true;
  } catch (const platform::JsonError& e) {
    outcome.written = e.what();
    outcome.path = e.path();
  }
  return outcome;
}

TEST(JsonRecordFast, ReadsEveryTextAsTheTreeReaderDoes) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    bool ok;
  };
  // 300 levels lie beyond the accepted depth and 200 within it, so both sides of the limit are
  // compared.
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  const std::string nested = std::string(200, '[') + std::string(200, ']');
  // Texts where two parsers easily disagree: numbers at the edge of their range, negative zero,
  // duplicate keys, a byte order mark, lone surrogates, malformed UTF-8 and broken syntax. The
  // same number can pass or fail by its target: 18446744073709551615 is accepted inside gameName,
  // which takes any value, but refused as an id, which is a signed 64-bit integer.
  const Case cases[] = {
      {R"({"extra": {"deep": [1, 2]}, "grid": [[1, 2, 3], [4, 5, 6]], "payout": 12,
           "name": null, "jackpot": 0, "timer": null,
           "symbolMatches": {"11": {"count": 3, "rowCount": 4, "ignored": true}, "2": null},
           "userData": {"userId": "u7", "amount": 1500.6, "gold": 12.9},
           "gameName": {"en": "Buffalo", "n": [-1, 0, 18446744073709551615, 1.5e300]},
           "id": 42})",
       true},
      {"{}", true},
      {"\xEF\xBB\xBF{\"name\": \"bom\"}", true},
      {R"({"jackpot": -12.9, "grid": [[2.0, 3.7, -0, -0.0, 1e2]], "timer": -0})", true},
      {R"({"timer": 0.1, "payout": 3.4028234e38, "gameName": [0.1, 2.2250738585072011e-308,
           4.9e-324, 1e-400, 123456789012345678901234567890, -9223372036854775809,
           9223372036854775807, -9223372036854775808, 1.7976931348623157e308]})",
       true},
      {R"({"id": "17"})", true},
      {R"({"id": 9007199254740993})", true},
      {R"({"id": 5.0})", true},
      {R"({"id": null, "userData": null})", true},
      {R"({"name": "a\u00e9\ud83d\ude00\n\u0000b", "gameName": "\/"})", true},
      {R"({"name": "x", "name": "y", "gameName": {"a": 1, "b": 2, "a": 3}})", true},
      {"{\"gameName\": " + nested + "}", true},
      {"\"" + std::string(1000, '{') + "\"", false},
      {"{\"gameName\": " + deep + "}", false},
      {"null", false},
      {"[1, 2]", false},
      {R"({"userData": {"amount": "lots"}})", false},
      {R"({"symbolMatches": {"3": {"count": "x"}}})", false},
      {R"({"symbolMatches": [1]})", false},
      {R"({"grid": [[1, null]]})", false},
      {R"({"grid": {"a": 1}})", false},
      {R"({"jackpot": "soon"})", false},
      {R"({"id": true})", false},
      {R"({"id": 2.5})", false},
      {R"({"id": 18446744073709551615})", false},
      {R"({"jackpot": 1e12})", false},
      {R"({"jackpot": 9223372036854775808})", false},
      {R"({"payout": 2e80})", false},
      {R"({"timer": 1e400})", false},
      {R"({"injected": 1})", false},
      {"", false},
      {"  ", false},
      {"{\"payout\": 1", false},
      {"<html>oops</html>", false},
      {R"({"a": 1} x)", false},
      {R"({"a": [1,],})", false},
      {R"({"a": 1 /* c */})", false},
      {R"({"a": NaN})", false},
      {R"({"a": 01})", false},
      {R"({"a": "\ud800"})", false},
      {R"({"a": "\udc00\ud800"})", false},
      {"{\"a\": \"\xC3\x28\"}", false},
      {"{\"a\": \"\xED\xA0\x80\"}", false},
      {"{\"a\": \"\xC0\xAF\"}", false},
      {"{\"a\": \"tab\there\"}", false},
      {"\xEF\xBB{}", false},
      // nlohmann ends the input at a NUL byte and reads a long zero exponent as zero.
      {"{\"name\": \"nul\"}\0{"s, true},
      {"{\"a\": 1\0}"s, false},
      {R"({"payout": 0e41111111111111111111111111, "gameName": [0e-4111111111111111111111]})",
       true},
  };
  for (const Case& c : cases) {
    const Outcome tree = ReadBothWays<Result>(c.text, false);
    const Outcome fast = ReadBothWays<Result>(c.text, true);
    // The tree reader is checked against the expected outcome first, so the two readers cannot
    // agree on a wrong answer about success. After that it serves as the reference for the fast
    // one, down to the error text.
    EXPECT_EQ(tree.ok, c.ok) << c.text << " -> " << tree.written;
    EXPECT_EQ(fast.ok, tree.ok) << c.text << " -> " << fast.written;
    EXPECT_EQ(fast.path, tree.path) << c.text;
    EXPECT_EQ(fast.written, tree.written) << c.text;
  }
}

TEST(JsonRecordFast, ContainersAtTheTopLevelAndLargeTexts) {
  using Push = std::map<std::string, UserData>;
  for (const char* text : {R"({"data": {"userId": "a", "gold": 12.9, "amount": 3}})",
                           R"({"data": {"gold": 1}, "status": 200})", R"({"data": []})"}) {
    // A map at the top level has no record around it. The three texts are a valid one, one whose
    // second entry is a number, and one with an array in place of a record.
    const Outcome tree = ReadBothWays<Push>(text, false);
    const Outcome fast = ReadBothWays<Push>(text, true);
    EXPECT_EQ(fast.ok, tree.ok) << text;
    EXPECT_EQ(fast.written, tree.written) << text;
  }
  // Beyond the first arena block the tree grows on the heap.
  std::string big = R"({"grid": [)";
  // Builds 20000 small arrays, with a comma before each but the first: [0,-0],[1,-1] and so on.
  // The 100000 character string added afterwards tests one large value as well as many small ones.
  for (int i = 0; i < 20000; ++i)
    big += (i ? ",[" : "[") + std::to_string(i) + ",-" + std::to_string(i) + "]";
  big += R"(], "gameName": ")" + std::string(100000, 'z') + "\"}";
  const Outcome tree = ReadBothWays<Result>(big, false);
  // Stops here if the reference reader failed; otherwise two equal error texts could pass for
  // equal records.
  ASSERT_TRUE(tree.ok);
  EXPECT_EQ(ReadBothWays<Result>(big, true).written, tree.written);
}

TEST(JsonRecordFast, DocumentTellsPresentNullFromAbsentAtTheTopLevel) {
  platform::JsonDocument document(R"({"status": null, "message": {"en": "No"}, "grid": [[1]]})");
  ASSERT_TRUE(document.IsObject());
  // A key whose value is null counts as present. Member gives null for both "status" and the
  // absent "data" below, so Contains is what tells the two apart.
  EXPECT_TRUE(document.Contains("status"));
  EXPECT_FALSE(document.Contains("error"));
  EXPECT_EQ(platform::JsonText(document.Member("message")), R"({"en":"No"})");
  EXPECT_TRUE(document.Member("status").is_null());
  EXPECT_TRUE(document.Member("data").is_null());
  // The document can still be read as a record after single members were looked up; keys that
  // Result does not have are ignored.
  EXPECT_EQ(document.Read<Result>().grid, (std::vector<std::vector<int>>{{1}}));
  platform::JsonDocument array("[1]");
  EXPECT_FALSE(array.IsObject());
  // Asking an array for a key answers false instead of throwing.
  EXPECT_FALSE(array.Contains("status"));
  EXPECT_THROW(platform::JsonDocument("{"), platform::JsonError);
}
