// The score server's form reader on any body: it must never crash, and what it accepts must
// hold exactly the fields a well-formed body would give.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  scoresrv::Form form;
  std::string error;
  bool ok = form.Parse(body, error);
  if (!ok && error.empty()) __builtin_trap();  // a refusal always says why
  if (ok) {
    for (const char* name : {"table", "idUser", "name", "avatar", "score", "country", "win", "lose", "fail", "limit"})
      if (const std::string* v = form.Find(name); v && v->size() > body.size()) __builtin_trap();
  }
  // The same bytes as a Content-Type header.
  scoresrv::IsFormContentType(body);
  return 0;
}
