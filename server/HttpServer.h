#pragma once
// The HTTP/1.1 front of the score server, on Boost.Beast. Event-driven: a connection that idles,
// or sends its request slowly, holds no thread; each phase of a request has a deadline (head,
// body, handling, reply, idle keep-alive), bodies are refused as they stream past the limit
// whatever their encoding, and connections are capped per address and in all.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Routes.h"

namespace scoresrv {

struct HttpOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port
  int threads = 2;
  size_t maxBody = 4096;
  size_t maxHead = 8192;                         // request line and headers
  std::chrono::milliseconds headTimeout{5000};   // from the first byte of a request to its blank line
  std::chrono::milliseconds bodyTimeout{5000};   // the whole body
  std::chrono::milliseconds writeTimeout{5000};  // the whole reply
  // From the end of the request to its reply: past it the answer is 503 and the work is
  // dropped. Below the game's patience and a proxy's read timeout.
  std::chrono::milliseconds handleTimeout{5000};
  std::chrono::milliseconds keepAlive{2000};  // idle between requests; 0: one request each
  size_t maxConnections = 4096;
  // Connections from one address with no request in hand (idle, or still sending one). Past
  // it the oldest of them is closed to make room: the idle ones first. Requests being
  // answered do not count, so players behind one carrier address are not shut out.
  size_t maxPerAddress = 64;
};

class HttpServer {
 public:
  using Handler = std::function<void(const Request&, std::function<void(Reply)>)>;

  HttpServer(HttpOptions options, Handler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens; the chosen port is port() after.
  bool Listen(std::string& error);
  int port() const;
  // Serves on `threads` threads (this one included) until Stop() and until the requests in
  // hand are answered.
  void Run();
  // From any thread: stops accepting, closes connections that have no request in hand, lets
  // the others be answered and then closed.
  void Stop();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl;
};

// What the server reads of one request, from raw bytes: the head, checked with the server's
// limits, and the body it would hand on. False for what the server refuses; `status` says how
// (400, 413, 431), 0 when the bytes end before the request does. For tests and fuzzing.
bool ParseRequest(std::string_view bytes, const HttpOptions& options, std::string& method, std::string& path,
                  std::string& contentType, std::string& body, int& status);

}  // namespace scoresrv
