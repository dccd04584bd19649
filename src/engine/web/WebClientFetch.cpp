// Web requests in the browser: Emscripten's fetch. Its callbacks run between frames, on the page's
// event loop; they only note the result, and Poll hands it to the request, as curl's loop does.
#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "engine/web/WebClient.h"

namespace engine {
namespace {
enum Result { kPending = 0, kOk = 1, kFailed = 2, kTooLarge = 3, kTimedOut = 4 };
}

// Outlives a cancelled request: the browser may still call back, and the callback frees it then.
struct FetchSlot {
  emscripten_fetch_t* fetch = nullptr;
  int result = kPending;
  long status = 0;
  std::string body;
  bool abandoned = false;
  size_t maxBytes = 0;
  std::string postBody;
};

struct WebRequest::Transfer {
  FetchSlot* slot = nullptr;
};

WebRequest::WebRequest() = default;
WebRequest::~WebRequest() = default;

struct WebClient::Backend {};

namespace {
void Settle(emscripten_fetch_t* f, bool ok) {
  auto* slot = static_cast<FetchSlot*>(f->userData);
  if (slot->abandoned) {
    emscripten_fetch_close(f);
    delete slot;
    return;
  }
  slot->status = f->status;
  if (ok && static_cast<size_t>(f->numBytes) > slot->maxBytes) {
    slot->result = kTooLarge;
  } else if (ok || f->status >= 400) {
    // The reply of an error status is kept, as on the desktop.
    slot->body.assign(f->data ? f->data : "", static_cast<size_t>(f->numBytes));
    slot->result = kOk;
  } else {
    slot->result = f->status == 0 && f->readyState == 4 ? kFailed : kTimedOut;
  }
  emscripten_fetch_close(f);
  slot->fetch = nullptr;
}
void Succeeded(emscripten_fetch_t* f) { Settle(f, true); }
void Failed(emscripten_fetch_t* f) { Settle(f, false); }
}  // namespace

WebClient::WebClient(Options opts) : options(std::move(opts)), backend(std::make_unique<Backend>()) {}

WebClient::~WebClient() {
  while (!running.empty()) Cancel(*running.back());
}

std::shared_ptr<WebRequest> WebClient::Start(const std::string& url, std::string postBody, bool post) {
  std::shared_ptr<WebRequest> request(new WebRequest());
  request->address = (!url.empty() && url.front() == '/') ? options.baseUrl + url : url;
  if (ReplayStart(request)) return request;
  StartGuard inStartOfThis;
  // Web only, as on the desktop (the page's own folder is no place for other players' addresses).
  if (request->address.rfind("http://", 0) != 0 && request->address.rfind("https://", 0) != 0) {
    request->errorText = "not a web address";
    request->done = true;
    NoteEnded(*request);
    return request;
  }
  auto* slot = new FetchSlot();
  slot->maxBytes = options.maxReplyBytes;
  slot->postBody = std::move(postBody);
  request->transfer = std::make_unique<WebRequest::Transfer>();
  request->transfer->slot = slot;

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, post ? "POST" : "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(options.timeoutMs);
  attr.onsuccess = Succeeded;
  attr.onerror = Failed;
  attr.userData = slot;
  static const char* kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
  if (post) {
    attr.requestHeaders = kFormHeaders;
    attr.requestData = slot->postBody.data();
    attr.requestDataSize = slot->postBody.size();
  }
  slot->fetch = emscripten_fetch(&attr, request->address.c_str());
  running.push_back(request);
  return request;
}

void WebClient::Poll() {
  if (ReplayPoll()) return;
  for (size_t i = 0; i < running.size();) {
    WebRequest& r = *running[i];
    if (r.transfer && r.transfer->slot->result != kPending) {
      Finish(r, r.transfer->slot->result);  // swaps the last one in here
      continue;
    }
    ++i;
  }
}

// The browser answers between frames only: nothing to wait for inside one.
void WebClient::WaitForActivity(int) {}

void WebClient::Finish(WebRequest& request, int result) {
  if (WebRequest::Transfer* t = request.transfer.get()) {
    FetchSlot* slot = t->slot;
    if (result == kCancelled && slot->result == kPending) {
      slot->abandoned = true;  // freed by its callback
    } else {
      request.httpStatus = slot->status;
      request.body = std::move(slot->body);
      delete slot;
    }
    request.transfer.reset();
  }
  bool transferFailed = true;
  if (result == kCancelled) {
    // errorText already says so
  } else if (result == kTooLarge) {
    request.errorText = "reply too large";
  } else if (result == kTimedOut) {
    request.errorText = "timed out";
  } else if (result != kOk) {
    request.errorText = "cannot reach " + request.address;
  } else {
    transferFailed = false;
    if (request.httpStatus >= 400) request.errorText = "HTTP " + std::to_string(request.httpStatus);
  }
  if (transferFailed) request.body.clear();
  NoteEnded(request);
  request.done = true;
  auto it = std::find_if(running.begin(), running.end(),
                         [&](const std::shared_ptr<WebRequest>& r) { return r.get() == &request; });
  if (it != running.end()) {
    std::swap(*it, running.back());
    running.pop_back();
  }
}

}  // namespace engine
#endif
