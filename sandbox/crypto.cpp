/*
 * Wraps OpenSSL calls so that callers deal in text: digests, random tokens and password records
 * leave as lower-case hex. A password record is built by HashPassword and taken apart again by
 * VerifyPassword, which repeats the derivation with the count and salt the record carries. Both go
 * through Pbkdf2, so a change there makes existing records fail to verify. The functions share no
 * mutable state of their own.
 */
#include "sandbox/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace sandbox::crypto {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr std::string_view kPasswordScheme = "pbkdf2-sha256";

std::string ToHex(const unsigned char* data, std::size_t size) {
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(kHexDigits[data[i] >> 4]);
    out.push_back(kHexDigits[data[i] & 0x0F]);
  }
  return out;
}

// Takes lower-case digits only, as ToHex writes them: "a0" gives 10 * 16 + 0 = 160, while "A0" or
// an odd length is refused. Empty text succeeds with no bytes. After a false return, the content
// of out must not be used.
bool FromHex(std::string_view hex, std::vector<unsigned char>& out) {
  if (hex.size() % 2 != 0) return false;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  out.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  return true;
}

bool Pbkdf2(std::string_view password, const std::vector<unsigned char>& salt, int iterations,
            unsigned char* out, std::size_t outSize) {
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                           static_cast<int>(salt.size()), iterations, EVP_sha256(),
                           static_cast<int>(outSize), out) == 1;
}

}  // namespace

void RandomBytes(void* out, std::size_t size) {
  if (RAND_bytes(static_cast<unsigned char*>(out), static_cast<int>(size)) != 1) {
    throw std::runtime_error("random source unavailable");
  }
}

std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  RandomBytes(buffer.data(), buffer.size());
  return ToHex(buffer.data(), buffer.size());
}

std::string Sha256Hex(std::string_view data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  return ToHex(digest, sizeof digest);
}

std::string HmacSha256Hex(std::string_view key, std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &length);
  return ToHex(digest, length);
}

// The fresh salt makes two records of the same password differ. With 1000 iterations the text is
// "pbkdf2-sha256$1000$", then 32 hex digits of salt, "$" and 64 hex digits of hash.
std::string HashPassword(std::string_view password, int iterations) {
  std::vector<unsigned char> salt(16);
  RandomBytes(salt.data(), salt.size());
  unsigned char derived[32];
  if (!Pbkdf2(password, salt, iterations, derived, sizeof derived)) {
    throw std::runtime_error("password hashing failed");
  }
  return std::string(kPasswordScheme) + "$" + std::to_string(iterations) + "$" +
         ToHex(salt.data(), salt.size()) + "$" + ToHex(derived, sizeof derived);
}

bool VerifyPassword(std::string_view password, std::string_view stored) {
  // scheme$iterations$salt$hash
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (parts.size() < 4) {
    std::size_t end = stored.find('$', start);
    if (end == std::string_view::npos) {
      parts.push_back(stored.substr(start));
      break;
    }
    parts.push_back(stored.substr(start, end - start));
    start = end + 1;
  }
  if (parts.size() != 4 || parts[0] != kPasswordScheme) return false;
  int iterations = 0;
  for (char c : parts[1]) {
    // The limit is tested before the multiplication: 100000000 may still take one more digit,
    // giving at most 1000000009, which fits an int; the digit after that is refused.
    if (c < '0' || c > '9' || iterations > 100000000) return false;
    iterations = iterations * 10 + (c - '0');
  }
  std::vector<unsigned char> salt, expected;
  // An empty count field leaves iterations at 0 and is refused here. An empty hash must be refused
  // too, because a comparison of zero bytes reports equality whatever the password.
  if (iterations <= 0 || !FromHex(parts[2], salt) || !FromHex(parts[3], expected) ||
      expected.empty() || expected.size() > 64) {
    return false;
  }
  std::vector<unsigned char> derived(expected.size());
  if (!Pbkdf2(password, salt, iterations, derived.data(), derived.size())) return false;
  return CRYPTO_memcmp(derived.data(), expected.data(), expected.size()) == 0;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp reads the same count from both sides, so unequal lengths must leave first.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace sandbox::crypto
