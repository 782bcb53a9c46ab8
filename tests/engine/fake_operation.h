#pragma once
// A pretend platform service: its operation parks the routine until the service completes it
// in its frame poll, and its awaiter cancels the operation when destroyed unfinished.
#include <coroutine>

#include "engine/routine.h"

namespace enginetest {

class FakeService : public engine::FramePoller {
 public:
  FakeService() { engine::AddFramePoller(this); }
  ~FakeService() override { engine::RemoveFramePoller(this); }

  struct Operation {
    FakeService* service;
    bool finished = false;
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> h) {
      service->pending = h;
      ++service->started;
    }
    int await_resume() {
      finished = true;
      return service->answer;
    }
    ~Operation() {
      if (!finished && service->pending) {
        service->pending = {};
        ++service->cancelled;
      }
    }
  };

  Operation Send() { return Operation{this}; }
  void PollFrame() override {
    if (completeOnPoll && pending) {
      completeOnPoll = false;
      auto h = pending;
      pending = {};
      engine::ResumeRoutine(h);
    }
  }

  std::coroutine_handle<> pending;
  bool completeOnPoll = false;
  int answer = 42;
  int started = 0;
  int cancelled = 0;
};

}  // namespace enginetest
