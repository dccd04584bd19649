/*
 * Builds each log line in a string and sends it to stderr in one write. LogRequest passes the
 * peer's fields through AppendSafe with a length cap for each, while LogLine appends its text
 * unfiltered, so its callers must keep line breaks out. Both start with the same UTC stamp and end
 * in WriteLine, which adds the line feed.
 */
#include "RequestLog.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace scoresrv {
namespace {

// Gives the length written, 24 characters such as 2025-01-31T08:05:09.042Z, so callers can append
// exactly that much of their 64-byte buffer.
size_t TimeStamp(char* buf, size_t size) {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm;
  gmtime_r(&t, &tm);
  int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  int n = std::snprintf(buf, size, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                        tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

// Keeps a logged token printable and short, whatever the peer sent.
void AppendSafe(std::string& line, std::string_view text, size_t max) {
  for (size_t i = 0; i < text.size() && i < max; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    line.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  }
}

void WriteLine(std::string& line) {
  line.push_back('\n');
  // One write per line keeps lines whole when threads log at once.
  ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
  (void)ignored;
}

}  // namespace

void LogRequest(std::string_view peer, std::string_view method, std::string_view path, int status,
                std::string_view replyBody, std::chrono::steady_clock::duration taken) {
  // One buffer per thread, reused from request to request, so no lock is needed.
  thread_local std::string line;
  line.clear();
  char buf[64];
  line.append(buf, TimeStamp(buf, sizeof buf));
  line.push_back(' ');
  AppendSafe(line, peer, 64);
  line.push_back(' ');
  AppendSafe(line, method, 16);
  line.push_back(' ');
  AppendSafe(line, path, 128);
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(taken).count();
  int n = std::snprintf(buf, sizeof buf, " %d %zuB %lldus", status, replyBody.size(), static_cast<long long>(us));
  if (n > 0) line.append(buf, static_cast<size_t>(n));
  // Our own refusals say why; that text is ours, not the client's.
  if (status >= 400 && replyBody.starts_with("Error: ")) {
    line.append(" (");
    // Skips the 7 characters of "Error: ", so a 400 with "Error: bad score" ends in " (bad
    // score)".
    AppendSafe(line, replyBody.substr(7), 80);
    line.push_back(')');
  }
  WriteLine(line);
}

void LogLine(std::string_view text) {
  std::string line;
  char buf[64];
  line.append(buf, TimeStamp(buf, sizeof buf));
  line.push_back(' ');
  line.append(text);
  WriteLine(line);
}

}  // namespace scoresrv
