#pragma once
// Group commit for spins: the spins that arrive while one commit runs are booked together in
// the next, so the commit's cost is shared instead of paid once per spin under the store's lock.
// Each spin's callback runs after the commit that holds it, so an answer is never sent for a
// spin the database could still lose.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "sandbox/store.h"

namespace sandbox {

class SpinBooker {
 public:
  // Called on the booking thread: the record (nothing when refused), or failed = true when the
  // transaction failed and nothing was booked.
  using Done = std::function<void(std::optional<SpinRecord> record, bool failed)>;

  explicit SpinBooker(Store& store);
  ~SpinBooker();
  SpinBooker(const SpinBooker&) = delete;
  SpinBooker& operator=(const SpinBooker&) = delete;

  void Book(const SpinBooking& spin, Done done);
  // Books what is queued, then refuses (failed) every later spin; safe to call twice.
  void Stop();

 private:
  void Run();

  Store& store_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<SpinBooking> spins_;
  std::vector<Done> done_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace sandbox
