#pragma once
// Secrets handling on OpenSSL: random tokens, hashes of stored tokens, password hashing and the
// game-server connection signature.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sandbox::crypto {

// Fills out with bytes from OpenSSL's CSPRNG; throws std::runtime_error when it cannot.
void RandomBytes(void* out, std::size_t size);
// Lower-case hex of `bytes` random bytes.
std::string RandomHex(std::size_t bytes);

std::string Sha256Hex(std::string_view data);
std::string HmacSha256Hex(std::string_view key, std::string_view data);

// Salted PBKDF2-HMAC-SHA256; the result names its own parameters so the count can change later.
std::string HashPassword(std::string_view password, int iterations);
bool VerifyPassword(std::string_view password, std::string_view stored);

// Comparison whose time does not depend on where the texts differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace sandbox::crypto
