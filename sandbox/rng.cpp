#include "sandbox/rng.h"

#include "sandbox/crypto.h"

namespace sandbox {

Rng::Rng(std::optional<std::uint64_t> seed) {
  if (seed) seeded_.emplace(*seed);
}

std::uint32_t Rng::Next() {
  if (seeded_) return static_cast<std::uint32_t>((*seeded_)() >> 32);
  if (poolLeft_ == 0) {
    crypto::RandomBytes(pool_, sizeof pool_);
    poolLeft_ = sizeof pool_ / sizeof pool_[0];
  }
  return pool_[--poolLeft_];
}

std::uint32_t Rng::Below(std::uint32_t bound) {
  std::lock_guard lock(mutex_);
  // Rejection sampling keeps every outcome equally likely and the sequence the same on every
  // standard library (std::uniform_int_distribution is not specified bit for bit).
  const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
  std::uint32_t value;
  do {
    value = Next();
  } while (value >= limit);
  return value % bound;
}

}  // namespace sandbox
