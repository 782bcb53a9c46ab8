/*
 * Books queued spins in batches on one thread. Book appends each spin and its callback to two
 * parallel queues under mutex_; Run swaps both out, applies the batch outside the lock and pairs
 * results with callbacks by index.
 */
#include "sandbox/spin_booker.h"

#include <exception>
#include <string>

#include "sandbox/log.h"

namespace sandbox {

// thread_ is declared last, so the mutex, queues and flag exist before Run starts.
SpinBooker::SpinBooker(Store& store) : store_(store), thread_([this] { Run(); }) {}

SpinBooker::~SpinBooker() {
  Stop();
}

void SpinBooker::Book(const SpinBooking& spin, Done done) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      spins_.push_back(spin);
      done_.push_back(std::move(done));
      wake_.notify_one();
      return;
    }
  }
  // Once stopping, the callback runs on the caller's thread.
  done(std::nullopt, true);
}

void SpinBooker::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    wake_.notify_one();
  }
  if (thread_.joinable()) thread_.join();
}

void SpinBooker::Run() {
  std::vector<SpinBooking> spins;
  std::vector<Done> done;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !spins_.empty(); });
      if (spins_.empty()) return;  // stopping with nothing left
      spins.swap(spins_);
      done.swap(done_);
    }
    std::vector<std::optional<SpinRecord>> booked;
    bool failed = false;
    try {
      booked = store_.ApplySpins(spins);
    } catch (const std::exception& e) {
      LogError(std::string("Spin booking failed: ") + e.what());
      failed = true;
    }
    // The mutex is not held here, so a callback may call Book.
    for (std::size_t i = 0; i < done.size(); ++i)
      done[i](failed ? std::nullopt : booked[i], failed);
    spins.clear();
    done.clear();
  }
}

}  // namespace sandbox
