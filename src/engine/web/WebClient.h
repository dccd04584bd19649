#pragma once
// Web requests for the game: GET, and POST of URL-encoded form fields. Nothing blocks: start a
// request, call WebClient::Poll() once per frame, and read the request once isDone() is true.
// The transfers themselves (libcurl's multi interface on the desktop) stay inside WebClient.cpp.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/web/Picture.h"

namespace engine {

class WebClient;

class WebRequest {
 public:
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest();

  bool isDone() const { return done; }
  // Empty when the transfer worked and the server said 2xx or 3xx; otherwise why not
  // (transfer error, time-out, reply too large, "HTTP 404"...).
  const std::string& error() const { return errorText; }
  // HTTP status of the reply, 0 when none arrived.
  long status() const { return httpStatus; }
  const std::string& text() const { return body; }
  std::span<const uint8_t> bytes() const { return {reinterpret_cast<const uint8_t*>(body.data()), body.size()}; }
  const std::string& url() const { return address; }

  // The reply decoded as a PNG or JPEG picture; nullptr while not done, on error, or when the
  // reply is no picture. Decoded once, on first call.
  const Picture* picture();
  const std::string& pictureError() const { return pictureProblem; }

 private:
  friend class WebClient;
  struct Transfer;  // the backend's side of a request in flight
  WebRequest();

  std::string address;
  std::string body;
  std::string errorText;
  long httpStatus = 0;
  bool done = false;
  uint32_t replaySeq = 0;  // the request's number in the session's recording
  bool pictureTried = false;
  std::optional<Picture> decoded;
  std::string pictureProblem;
  std::unique_ptr<Transfer> transfer;
};

class WebClient {
 public:
  struct Options {
    // Prepended to addresses that start with "/" (a service host from the settings).
    std::string baseUrl;
    long timeoutMs = 15000;  // whole transfer
    long connectTimeoutMs = 5000;
    size_t maxReplyBytes = 4u << 20;
    bool followRedirects = false;
    long maxRedirects = 3;
    std::string userAgent = "Quorvane";
  };
  using Fields = std::vector<std::pair<std::string, std::string>>;

  WebClient();
  explicit WebClient(Options options);
  // Requests still in flight end with the error "cancelled".
  ~WebClient();
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  std::shared_ptr<WebRequest> Get(const std::string& url);
  // Body: the fields URL-encoded in the order given, as application/x-www-form-urlencoded.
  std::shared_ptr<WebRequest> Post(const std::string& url, const Fields& fields);
  // Stops a request that is still running; it ends with the error "cancelled".
  void Cancel(WebRequest& request);

  // Moves every transfer on as far as it can go without waiting; once per frame.
  void Poll();
  // Blocks for at most maxMs until some transfer has something to do (or none is running).
  void WaitForActivity(int maxMs);
  size_t inFlight() const { return running.size(); }

  static std::string EncodeForm(const Fields& fields);

 private:
  struct Backend;  // the transfer machinery
  std::shared_ptr<WebRequest> Start(const std::string& url, std::string postBody, bool post);
  // Ends a request with the backend's result (or kCancelled) and lets it go.
  void Finish(WebRequest& request, int result);
  static constexpr int kCancelled = -1;
  // Ends a request with a reply from the session's recording (a replay).
  static void Answer(WebRequest& request, long status, const std::string& error, const std::string& body);
  // The recording's side, shared by the backends: a replay answers a new request itself (true:
  // the backend starts no transfer) and hands out the replies due each Poll (true: nothing else
  // to poll); a live session notes each reply as it ends. `inStart` is set while a backend's
  // Start runs, so a request that ends there is recorded so.
  bool ReplayStart(const std::shared_ptr<WebRequest>& request);
  bool ReplayPoll();
  static void NoteEnded(const WebRequest& request);
  static bool inStart;
  struct StartGuard {
    StartGuard() { inStart = true; }
    ~StartGuard() { inStart = false; }
  };

  Options options;
  std::unique_ptr<Backend> backend;
  std::vector<std::shared_ptr<WebRequest>> running;
};

}  // namespace engine
