#include "engine/web/WebClient.h"

// What every backend shares; the transfers are WebClientCurl.cpp's (desktop) or
// WebClientFetch.cpp's (browser).
namespace engine {

const Picture* WebRequest::picture() {
  if (!done || !errorText.empty()) return nullptr;
  if (!pictureTried) {
    pictureTried = true;
    Picture p;
    if (DecodePicture(bytes(), p, pictureProblem)) decoded = std::move(p);
  }
  return decoded ? &*decoded : nullptr;
}

WebClient::WebClient() : WebClient(Options{}) {}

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
  if (request.done) return;
  request.errorText = "cancelled";
  Finish(request, kCancelled);
}

}  // namespace engine
