#pragma once
// One line per request on stderr: time, peer, method, path, status, reply size, time taken.
// Never the request body or query (they carry player data).
#include <chrono>
#include <string_view>

namespace scoresrv {

void LogRequest(std::string_view peer, std::string_view method, std::string_view path, int status,
                std::string_view replyBody, std::chrono::steady_clock::duration taken);
// Free-form server lines (start, stop, errors).
void LogLine(std::string_view text);

}  // namespace scoresrv
