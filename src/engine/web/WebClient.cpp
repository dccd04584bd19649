/*
 * Holds the request logic that does not depend on a transfer backend: form encoding, picture
 * decoding on demand, cancelling, and recording or replaying replies. Get and Post both go through
 * Start. In a replay, ReplayStart and ReplayPoll complete requests from recorded replies; in a
 * live session NoteEnded records how each reported request ended. The request's replaySeq links
 * the two sessions.
 */
#include "engine/web/WebClient.h"

// What every backend shares; the transfers are WebClientCurl.cpp's (desktop) or
// WebClientFetch.cpp's (browser).
#include <algorithm>

#include "engine/Replay.h"

namespace engine {

const Picture* WebRequest::picture() {
  if (!done || !errorText.empty()) return nullptr;
  if (!pictureTried) {
    // Set before decoding, so a reply that is no picture is not decoded again on each call; the
    // reason stays in pictureProblem. The returned pointer refers to storage inside the request.
    pictureTried = true;
    Picture p;
    if (DecodePicture(bytes(), p, pictureProblem)) decoded = std::move(p);
  }
  return decoded ? &*decoded : nullptr;
}

WebClient::WebClient() : WebClient(Options{}) {}

// Letters, digits and - . _ ~ pass unchanged and other bytes become %XX, so a space is %20, not a
// plus sign. The field "a b" with value "1&2" gives "a%20b=1%262". Working on unsigned bytes keeps
// the table index within 0 to 15 for bytes above 127.
std::string WebClient::EncodeForm(const Fields& fields) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  auto encode = [&](const std::string& s) {
    for (unsigned char c : s) {
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
          c == '_' || c == '~') {
        out.push_back(static_cast<char>(c));
      } else {
        out.push_back('%');
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
      }
    }
  };
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out.push_back('&');
    encode(name);
    out.push_back('=');
    encode(value);
  }
  return out;
}

std::shared_ptr<WebRequest> WebClient::Get(const std::string& url) { return Start(url, {}, false); }

std::shared_ptr<WebRequest> WebClient::Post(const std::string& url, const Fields& fields) {
  return Start(url, EncodeForm(fields), true);
}

void WebClient::Cancel(WebRequest& request) {
  // A finished request keeps its reply and error; cancelling it changes nothing.
  if (request.done) return;
  request.errorText = "cancelled";
  Finish(request, kCancelled);
}

// A request that ends inside its Start is recorded so (it ends there again in a replay).
bool WebClient::inStart = false;

void WebClient::Answer(WebRequest& request, long status, const std::string& error, const std::string& body) {
  request.httpStatus = status;
  request.errorText = error;
  request.body = body;
  request.done = true;
}

bool WebClient::ReplayStart(const std::shared_ptr<WebRequest>& request) {
  // A number is taken in live sessions as well, so a replay that makes its requests in the same
  // order finds the matching replies.
  request->replaySeq = Replay::NextRequest();
  if (!Replay::replaying()) return false;
  // No transfer: the recorded reply arrives on the frame it did.
  if (const Replay::Reply* r = Replay::ReplyFor(request->replaySeq, 0, true))
    Answer(*request, r->status, r->error, r->body);
  else
    running.push_back(request);
  return true;
}

bool WebClient::ReplayPoll() {
  if (!Replay::replaying()) return false;
  // The replies due by this frame, in the order the requests were made.
  const uint32_t frame = static_cast<uint32_t>(std::max<int64_t>(Replay::frame(), 0));
  // Each pass picks the lowest-numbered request whose reply is due, then scans again. With 3 and 5
  // due and 7 not, it answers 3, then 5, and returns with 7 still running.
  for (;;) {
    std::shared_ptr<WebRequest> next;
    const Replay::Reply* reply = nullptr;
    for (auto& r : running)
      if (!next || r->replaySeq < next->replaySeq)
        if (const Replay::Reply* due = Replay::ReplyFor(r->replaySeq, frame, false)) {
          next = r;
          reply = due;
        }
    if (!next) return true;
    // next is a shared_ptr of its own, so the request outlives its removal from running and can
    // still be answered.
    std::erase(running, next);
    Answer(*next, reply->status, reply->error, reply->body);
  }
}

void WebClient::NoteEnded(const WebRequest& request) {
  if (!Replay::replaying())
    Replay::NoteReply(request.replaySeq, inStart, request.httpStatus, request.errorText, request.body);
}

}  // namespace engine
