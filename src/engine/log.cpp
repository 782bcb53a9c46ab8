/*
 * Formats messages as "[level] text" and passes each one to the console and then to the registered
 * sinks. Log's static methods share one process-wide state and hold its mutex while they work, so
 * a sink list change cannot overlap a write. Capture sinks also lock a mutex of their own, because
 * tests read them without going through Log.
 */
#include "engine/log.h"

#include <algorithm>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::shared_ptr<LogSink>> sinks;
  bool consoleEnabled = true;
  LogLevel consoleMinimum = LogLevel::Info;
  ConsoleSink console;
};

// Built on the first call, so logging from another static initializer works; the language makes
// that first call thread-safe.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

// The mutex is not recursive and stays held during sink calls, so a sink's Write must not call
// back into Log.
void Log::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // The minimum level filters the console only: with Warning set, an Info line still reaches the
  // sinks.
  if (state.consoleEnabled && level >= state.consoleMinimum) state.console.Write(level, text);
  for (auto& sink : state.sinks) sink->Write(level, text);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const LogSink* sink) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // Matches by address, so a sink added twice is removed entirely and an unknown pointer changes
  // nothing.
  std::erase_if(state.sinks, [sink](const auto& s) { return s.get() == sink; });
}

void Log::ClearSinks() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.sinks.clear();
  state.consoleEnabled = false;
}

void Log::SetConsoleLevel(LogLevel minimum, bool enabled) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.consoleMinimum = minimum;
  state.consoleEnabled = enabled;
}

void ConsoleSink::Write(LogLevel level, std::string_view text) {
  // A string_view need not end in a null character, so the precision bounds each read.
  std::fprintf(out_, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()),
               LogLevelName(level).data(), static_cast<int>(text.size()), text.data());
}

FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}

void FileSink::Write(LogLevel level, std::string_view text) {
  // If fopen failed, lines are dropped silently; IsOpen reveals this.
  if (!file_) return;
  std::fprintf(file_, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()),
               LogLevelName(level).data(), static_cast<int>(text.size()), text.data());
  std::fflush(file_);
}

void CaptureSink::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> CaptureSink::Lines() const {
  // The copy is made under the lock, so callers can iterate while other threads log.
  std::lock_guard lock(mutex_);
  return lines_;
}

bool CaptureSink::Contains(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

void CaptureSink::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CaptureSink>()) {
  Log::AddSink(sink_);
}

ScopedLogCapture::~ScopedLogCapture() { Log::RemoveSink(sink_.get()); }

}  // namespace engine
