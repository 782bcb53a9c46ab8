/*
 * Passes messages through one process-wide state, which holds the mutex, the sink and the lowest
 * level shown.
 */
#include "sandbox/log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace sandbox {
namespace {

struct LogState {
  std::mutex mutex;
  LogSinkFn sink;
  LogLevel minimum = LogLevel::Info;
};

// Built on first use, so logging works even while other static objects are being set up.
LogState& State() {
  static LogState state;
  return state;
}

void Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (level < state.minimum) return;
  // The sink runs with the mutex held, so it must not log or call the setters itself.
  if (state.sink) {
    state.sink(level, text);
    return;
  }
  const char* name = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
  // The view need not end in a zero byte, so its length is passed along.
  std::fprintf(stderr, "[sandbox %s] %.*s\n", name, static_cast<int>(text.size()), text.data());
}

}  // namespace

void SetLogSink(LogSinkFn sink) {
  std::lock_guard lock(State().mutex);
  State().sink = std::move(sink);
}

void SetLogLevel(LogLevel minimum) {
  std::lock_guard lock(State().mutex);
  State().minimum = minimum;
}

void LogInfo(std::string_view text) { Write(LogLevel::Info, text); }
void LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void LogError(std::string_view text) { Write(LogLevel::Error, text); }

}  // namespace sandbox
