#pragma once
// The sandbox's own log: it shares no code with the client, so it cannot use the engine's log.
// Lines go to stderr unless a sink is installed (tests capture them, embedders forward them).
#include <functional>
#include <string_view>

namespace sandbox {

enum class LogLevel { Info, Warning, Error };

using LogSinkFn = std::function<void(LogLevel, std::string_view)>;

// Replaces the process-wide sink; an empty function restores stderr output.
void SetLogSink(LogSinkFn sink);
// Lines below this level are dropped (the load benchmark silences everything but errors).
void SetLogLevel(LogLevel minimum);

void LogInfo(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);

}  // namespace sandbox
