// Web requests on the desktop: libcurl's multi interface.
#ifndef __EMSCRIPTEN__
#include "engine/web/WebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace engine {
namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// A request's curl handles and what the transfer needs kept in place while it runs.
struct WebRequest::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string postBody;
  size_t maxBytes = 0;
  bool tooLarge = false;
  char error[CURL_ERROR_SIZE] = {};

  // Collects the reply, refusing to grow past the limit (the transfer then fails).
  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<WebRequest*>(user);
    Transfer& t = *request->transfer;
    size_t n = size * count;
    if (request->body.size() + n > t.maxBytes) {
      t.tooLarge = true;
      return 0;
    }
    request->body.append(data, n);
    return n;
  }
};

WebRequest::WebRequest() = default;
WebRequest::~WebRequest() = default;

struct WebClient::Backend {
  CURLM* multi = curl_multi_init();
  ~Backend() { curl_multi_cleanup(multi); }
};

WebClient::WebClient(Options opts) : options(std::move(opts)) {
  GlobalInit();
  backend = std::make_unique<Backend>();
}

WebClient::~WebClient() {
  while (!running.empty()) Cancel(*running.back());
}

std::shared_ptr<WebRequest> WebClient::Start(const std::string& url, std::string postBody, bool post) {
  std::shared_ptr<WebRequest> request(new WebRequest());
  request->address = (!url.empty() && url.front() == '/') ? options.baseUrl + url : url;
  if (ReplayStart(request)) return request;
  StartGuard inStartOfThis;
  CURL* easy = curl_easy_init();
  if (!easy) {
    request->errorText = "cannot start a transfer";
    request->done = true;
    return request;
  }
  request->transfer = std::make_unique<WebRequest::Transfer>();
  WebRequest::Transfer& t = *request->transfer;
  t.easy = easy;
  t.postBody = std::move(postBody);
  t.maxBytes = options.maxReplyBytes;
  curl_easy_setopt(easy, CURLOPT_URL, request->address.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.error);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Addresses come from other players' rows too: web only, never file:// and friends.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
  if (options.followRedirects) {
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options.maxRedirects);
  }
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options.timeoutMs);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  // A declared size past the limit fails at once; an undeclared one is cut by the write sink.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxReplyBytes));
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, options.userAgent.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::Transfer::Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
  if (post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.postBody.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody.size()));
    // No "Expect: 100-continue" round trip for larger forms.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    t.headers = headers;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  }
  if (curl_multi_add_handle(backend->multi, easy) != CURLM_OK) {
    Finish(*request, CURLE_FAILED_INIT);
    return request;
  }
  running.push_back(request);
  return request;
}

void WebClient::Poll() {
  if (running.empty() || ReplayPoll()) return;
  CURLM* m = backend->multi;
  int stillRunning = 0;
  curl_multi_perform(m, &stillRunning);
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(m, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    WebRequest* request = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &request);
    int result = msg->data.result;
    if (request) Finish(*request, result);
  }
}

void WebClient::WaitForActivity(int maxMs) {
  if (running.empty() || maxMs <= 0) return;
  int ready = 0;
  curl_multi_poll(backend->multi, nullptr, 0, maxMs, &ready);
}

void WebClient::Finish(WebRequest& request, int curlResult) {
  bool tooLarge = false;
  std::string curlError;
  if (WebRequest::Transfer* t = request.transfer.get()) {
    if (t->easy) {
      curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &request.httpStatus);
      curl_multi_remove_handle(backend->multi, t->easy);
      curl_easy_cleanup(t->easy);
    }
    curl_slist_free_all(t->headers);
    tooLarge = t->tooLarge;
    curlError = t->error;
    request.transfer.reset();
  }
  bool transferFailed = true;
  if (curlResult == kCancelled) {
    // errorText already says so
  } else if (tooLarge || curlResult == CURLE_FILESIZE_EXCEEDED) {
    request.errorText = "reply too large";
  } else if (curlResult == CURLE_OPERATION_TIMEDOUT) {
    request.errorText = "timed out";
  } else if (curlResult != CURLE_OK) {
    request.errorText = !curlError.empty() ? curlError : curl_easy_strerror(static_cast<CURLcode>(curlResult));
  } else {
    transferFailed = false;
    // The reply of an error status is kept: it often says why.
    if (request.httpStatus >= 400) request.errorText = "HTTP " + std::to_string(request.httpStatus);
  }
  if (transferFailed) request.body.clear();  // a cut or failed reply is no reply
  NoteEnded(request);
  request.done = true;
  auto it = std::find_if(running.begin(), running.end(),
                         [&](const std::shared_ptr<WebRequest>& r) { return r.get() == &request; });
  if (it != running.end()) {
    std::swap(*it, running.back());
    running.pop_back();  // may drop the last owner: nothing of `request` is touched after this
  }
}

}  // namespace engine
#endif
