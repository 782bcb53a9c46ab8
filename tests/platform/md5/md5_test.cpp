#include "platform/md5/md5.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(Md5, KnownDigestsInUpperCaseHex) {
  struct Case {
    std::string text;
    const char* digest;
  };
  const Case cases[] = {
      // RFC 1321 test suite.
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
      {"The quick brown fox jumps over the lazy dog", "9E107D9D372BB6826BD81D3542A419D6"},
      // UTF-8 bytes as given, not re-encoded: "é" is C3 A9.
      {"\xc3\xa9", "66DDCD97CFDEABB2F6FB8A999B4BC76F"},
      {"\xe1\x80\x99\xe1\x80\xbc\xe1\x80\x94\xe1\x80\xba\xe1\x80\x99\xe1\x80\xac",
       "07BC1510151E0C08CD4D91BD01AFBCCD"},
      {std::string("a\0b", 3), "70350F6027BCE3713F6B76473084309B"},
      // A picture address, as the picture caches name their files.
      {"https://example.com/images/slot_01.png", "F6B982EA0B3764D8C1D3A8BA04994F4C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Md5Hex(c.text), c.digest);
  }
}

}  // namespace
}  // namespace platform
