/*
 * Draws login tokens and friend codes from OpenSSL's random generator and turns tokens into
 * SHA-256 hashes. When OpenSSL fails, each public function returns an empty string, so a caller
 * has to test for that before using the result.
 */
#include "Secret.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace scoresrv {
namespace {

std::string Hex(const unsigned char* bytes, size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    // High four bits first, so the byte 0x3a becomes "3a".
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 15]);
  }
  return out;
}

}  // namespace

std::string NewToken() {
  unsigned char bytes[kTokenChars / 2];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
  return Hex(bytes, sizeof bytes);
}

std::string NewFriendCode() {
  unsigned char bytes[kFriendCodeChars];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
  std::string code;
  // 32 letters: a byte's low five bits pick one without bias.
  for (unsigned char b : bytes) code.push_back(kFriendCodeAlphabet[b & 31]);
  return code;
}

std::string TokenHash(std::string_view token) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (EVP_Digest(token.data(), token.size(), digest, &n, EVP_sha256(), nullptr) != 1) return {};
  return Hex(digest, n);
}

}  // namespace scoresrv
