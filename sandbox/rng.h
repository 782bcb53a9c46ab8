#pragma once
// The slot engine's random source: a fixed sequence from a seed for reproducible tests, otherwise
// OpenSSL's CSPRNG. Shared by every connection, so draws are serialised.
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>

namespace sandbox {

class Rng {
 public:
  explicit Rng(std::optional<std::uint64_t> seed);

  // Uniform in [0, bound); bound must be positive.
  std::uint32_t Below(std::uint32_t bound);

 private:
  std::uint32_t Next();

  std::mutex mutex_;
  std::optional<std::mt19937_64> seeded_;
  std::uint32_t pool_[256] = {};
  std::size_t poolLeft_ = 0;
};

}  // namespace sandbox
