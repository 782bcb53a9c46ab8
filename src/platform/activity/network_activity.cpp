/*
 * Keeps one process-wide count of waits; each held NetworkWait contributes one.
 */
#include "platform/activity/network_activity.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<int> gInFlight{0};
}  // namespace

int NetworkOperationsInFlight() { return gInFlight.load(std::memory_order_relaxed); }

NetworkWait::NetworkWait() { gInFlight.fetch_add(1, std::memory_order_relaxed); }

NetworkWait& NetworkWait::operator=(NetworkWait&& other) noexcept {
  if (this != &other) {
    // The wait already held ends first; the other's share then changes owner without changing the
    // count.
    Release();
    held_ = other.held_;
    other.held_ = false;
  }
  return *this;
}

void NetworkWait::Release() {
  if (held_) gInFlight.fetch_sub(1, std::memory_order_relaxed);
  held_ = false;
}

}  // namespace platform
