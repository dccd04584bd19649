#pragma once
#include <cstdarg>

namespace engine {

enum class LogLevel { debug = 0, info = 1, warn = 2, error = 3, off = 4 };

// The engine's diagnostic log. Level from QUORVANE_LOG (debug|info|warn|error|off), info by default.
class Log {
 public:
  static void SetLevel(LogLevel level);
  static LogLevel Level();
  static void Debug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
  static void Info(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
  static void Warn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
  static void Error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
  // Errors are counted even when not printed, so tests can assert that nothing went wrong.
  static int ErrorCount();
  static void ResetErrorCount();

 private:
  static void Write(LogLevel level, const char* fmt, va_list args);
};

}  // namespace engine
