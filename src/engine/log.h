#pragma once
// Plain log lines at three levels, fanned out to sinks (console, file, capture for tests).
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view text) = 0;
};

// The process-wide log. Safe to call from any thread (socket threads log too); sinks are
// called under one lock, in order.
class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const LogSink* sink);
  // Drops every sink, the default console sink included.
  static void ClearSinks();
  // Whether the built-in console sink writes (on by default; tests turn it down).
  static void SetConsoleLevel(LogLevel minimum, bool enabled = true);
};

// Writes "[level] text" lines to a FILE* (stderr by default).
class ConsoleSink : public LogSink {
 public:
  explicit ConsoleSink(std::FILE* out = stderr) : out_(out) {}
  void Write(LogLevel level, std::string_view text) override;

 private:
  std::FILE* out_;
};

// Appends lines to a file, flushed per line so a crash keeps what was written.
class FileSink : public LogSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  bool IsOpen() const { return file_ != nullptr; }
  void Write(LogLevel level, std::string_view text) override;

 private:
  std::FILE* file_ = nullptr;
};

struct LogLine {
  LogLevel level;
  std::string text;
};

// Keeps every line in memory; tests read them back.
class CaptureSink : public LogSink {
 public:
  void Write(LogLevel level, std::string_view text) override;
  std::vector<LogLine> Lines() const;
  bool Contains(std::string_view fragment) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

// Adds a capture sink for the lifetime of the object.
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
  CaptureSink& sink() { return *sink_; }
  std::vector<LogLine> Lines() const { return sink_->Lines(); }
  bool Contains(std::string_view fragment) const { return sink_->Contains(fragment); }

 private:
  std::shared_ptr<CaptureSink> sink_;
};

}  // namespace engine
