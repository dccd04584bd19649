/*
 * Formats diagnostic lines to stderr behind one process-wide threshold, which starts from the
 * environment and can be changed at run time. The four public functions differ only in the level
 * they hand to Write, which counts errors and then filters.
 */
#include "engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {
LogLevel FromEnv() {
  const char* v = std::getenv("QUORVANE_LOG");
  if (!v) return LogLevel::info;
  if (!std::strcmp(v, "debug")) return LogLevel::debug;
  if (!std::strcmp(v, "warn")) return LogLevel::warn;
  if (!std::strcmp(v, "error")) return LogLevel::error;
  if (!std::strcmp(v, "off")) return LogLevel::off;
  // An unknown word counts as unset.
  return LogLevel::info;
}
LogLevel gLevel = FromEnv();
int gErrors = 0;
}  // namespace

void Log::SetLevel(LogLevel level) { gLevel = level; }
LogLevel Log::Level() { return gLevel; }
int Log::ErrorCount() { return gErrors; }
void Log::ResetErrorCount() { gErrors = 0; }

void Log::Write(LogLevel level, const char* fmt, va_list args) {
  if (level == LogLevel::error) ++gErrors;
  // Relies on the enum's ascending order: off is above error, so it silences everything. The same
  // values index the names below.
  if (level < gLevel) return;
  static const char* names[] = {"debug", "info", "warn", "error"};
  std::fprintf(stderr, "[%s] ", names[static_cast<int>(level)]);
  std::vfprintf(stderr, fmt, args);
  std::fputc('\n', stderr);
}

// A va_list cannot be passed on as "...", so each wrapper opens and closes its own around Write.
#define QV_LOG_FN(Name, level)           \
  void Log::Name(const char* fmt, ...) { \
    va_list a;                           \
    va_start(a, fmt);                    \
    Write(level, fmt, a);                \
    va_end(a);                           \
  }
QV_LOG_FN(Debug, LogLevel::debug)
QV_LOG_FN(Info, LogLevel::info)
QV_LOG_FN(Warn, LogLevel::warn)
QV_LOG_FN(Error, LogLevel::error)
#undef QV_LOG_FN

}  // namespace engine
