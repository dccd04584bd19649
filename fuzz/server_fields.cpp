// Each score script's field checks on any form body, and the single-field checks on any text.
// Whatever is accepted must be safe to store and list: a name that cannot forge a row, numbers
// in range, an identity and a picture address of the allowed characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Fields.h"
#include "Form.h"
#include "Routes.h"
#include "Secret.h"

namespace {

// A trap kills the process, so the fuzzer keeps the input as a crash; unlike assert, it still
// fires when NDEBUG is defined.
void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Semicolons part the fields of a row and line breaks part the rows. The bytes are read as
// unsigned so that UTF-8 bytes from 0x80 up don't turn negative and fail the c < 0x20 test.
bool SafeInRow(std::string_view text) {
  for (unsigned char c : text)
    if (c == ';' || c == '\n' || c == '\r' || c < 0x20 || c == 0x7F) return false;
  return true;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): C3 A9 adds one, for C3. The
// result is a true count only for valid UTF-8, which the caller checks first.
size_t CodePoints(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

void CheckCleanName(std::string_view raw) {
  std::string name, error;
  if (!scoresrv::CleanName(raw, name, error)) {
    // Bad UTF-8 is the one allowed reason to refuse a name; any other text, even an empty one,
    // must come out as a usable name.
    Check(!scoresrv::ValidUtf8(raw));
    return;
  }
  Check(!name.empty() && scoresrv::ValidUtf8(name) && SafeInRow(name));
  Check(CodePoints(name) <= scoresrv::kMaxNameCodePoints);
  // No line break of any kind survives: U+0085, U+2028, U+2029.
  Check(name.find("\xC2\x85") == std::string::npos && name.find("\xE2\x80\xA8") == std::string::npos &&
        name.find("\xE2\x80\xA9") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  int64_t n = -1;
  for (int64_t max : {int64_t{2147483647}, int64_t{1000000}, INT64_MAX})
    if (scoresrv::ParseCount(text, max, n)) {
      Check(n >= 0 && n <= max && text.find_first_not_of("0123456789") == std::string_view::npos);
      // Any 18-digit number fits in 64 bits, so stoll can't throw out of range here; 19 digits
      // might.
      if (text.size() <= 18) Check(std::stoll(std::string(text)) == n);
    }
  CheckCleanName(text);
  std::string error;
  if (scoresrv::CheckIdUser(text, error)) Check(SafeInRow(text) && text != "Null" && text.size() <= 64);
  if (scoresrv::CheckAvatar(text, error)) Check(SafeInRow(text));
  if (scoresrv::CheckCountry(text, error)) Check(text == "Null" || text.size() == 2);
  if (scoresrv::CheckToken(text, error))
    Check(text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos);
  std::string code;
  if (scoresrv::CleanFriendCode(text, code, error))
    Check(code.size() == 8 && code.find_first_not_of(scoresrv::kFriendCodeAlphabet) == std::string::npos);

  scoresrv::Form form;
  // The single-field checks above run first because most raw inputs may end here.
  if (!form.Parse(text, error)) return 0;
  scoresrv::ScorePost post;
  scoresrv::Reply refusal;
  if (scoresrv::CheckPost(form, post, refusal)) {
    Check(post.game == 0 && post.score >= 0 && post.score <= scoresrv::kMaxScore);
    for (int64_t c : {post.win, post.lose, post.fail}) Check(c >= 0 && c <= scoresrv::kMaxCountPerPost);
    Check(SafeInRow(post.name) && SafeInRow(post.avatar) && SafeInRow(post.idUser) && SafeInRow(post.country));
  } else {
    Check(refusal.status == 400 && refusal.body.starts_with("Error: "));
  }
  for (auto kind : {scoresrv::ListKind::world, scoresrv::ListKind::country, scoresrv::ListKind::multiplayer}) {
    scoresrv::ListQuery query;
    // Cleared so that a 400 left by CheckPost or an earlier kind can't pass for this call's own
    // refusal.
    refusal = {};
    if (scoresrv::CheckList(form, kind, 100, query, refusal))
      Check(query.limit >= 0 && query.limit <= 100 && SafeInRow(query.skipId) && SafeInRow(query.country));
    else
      Check(refusal.status == 400 && refusal.body.starts_with("Error: "));
  }
  return 0;
}
