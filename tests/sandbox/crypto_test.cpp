#include "sandbox/crypto.h"

#include <gtest/gtest.h>

namespace sandbox::crypto {
namespace {

TEST(Crypto, HmacMatchesTheStandardVector) {
  // RFC 4231, test case 2.
  EXPECT_EQ(HmacSha256Hex("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(Crypto, PasswordHashesAreSaltedAndVerifyOnlyTheRightPassword) {
  std::string a = HashPassword("secret1", 1000), b = HashPassword("secret1", 1000);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find("secret1"), std::string::npos);
  EXPECT_TRUE(VerifyPassword("secret1", a));
  EXPECT_FALSE(VerifyPassword("secret2", a));
  for (const char* broken : {"", "pbkdf2-sha256$x$00$00", "md5$1000$00$00", "pbkdf2-sha256$1000$zz$00"}) {
    EXPECT_FALSE(VerifyPassword("secret1", broken)) << broken;
  }
}

TEST(Crypto, TokensAreRandomAndLongEnough) {
  std::string a = RandomHex(32), b = RandomHex(32);
  EXPECT_EQ(a.size(), 64u);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace sandbox::crypto
