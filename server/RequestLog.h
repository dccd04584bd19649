#pragma once
// One line per request on stderr: time, peer, method, path, status, reply size, time taken.
// Never the request body or query (they carry player data).
#include <string_view>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace scoresrv {

// Called when routing starts, to time the request on this worker thread.
void MarkRequestStart();
void LogRequest(const httplib::Request& req, const httplib::Response& res);
// Free-form server lines (start, stop, errors).
void LogLine(std::string_view text);

} // namespace scoresrv
