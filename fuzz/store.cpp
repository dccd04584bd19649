// The key-value store's file reader. What it accepts, the writer writes back as a file the reader
// accepts again with the same values: saved progress survives a load and a save. Each input is
// read as it is and as the body of a file with a correct checksum (which a fuzzer seldom guesses).
#include <cstdio>
#include <cstdlib>

#include "FuzzCommon.h"

namespace {

using Values = std::map<std::string, engine::KeyValueStore::Value, std::less<>>;

uint32_t Crc32(const std::string& s) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : s) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

// The file around a body, taken from the writer's own empty file: header, body, trailer, checksum.
std::string WithChecksum(const std::string& body) {
  static const std::string empty = engine::KeyValueStore::Serialize({});
  static const size_t at = empty.find("{}");
  static const std::string header = empty.substr(0, at);
  static const std::string trailer = empty.substr(at + 2, empty.size() - at - 2 - 9);  // less "%08x\n"
  std::string text = header + body;
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08x\n", Crc32(text));
  return text + trailer + crc;
}

void RoundTrip(const std::string& text) {
  Values read;
  if (!engine::KeyValueStore::Parse(text, read)) return;
  const std::string written = engine::KeyValueStore::Serialize(read);
  Values again;
  if (!engine::KeyValueStore::Parse(written, again)) {
    std::fprintf(stderr, "store: the writer wrote a file the reader refuses:\n%s\n", written.c_str());
    std::abort();
  }
  if (engine::KeyValueStore::Serialize(again) != written) {
    std::fprintf(stderr, "store: values changed through a write and a read\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Init();
  const std::string input = qvfuzz::Text(data, size);
  RoundTrip(input);
  RoundTrip(WithChecksum(input));
  return 0;
}
