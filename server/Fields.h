#pragma once
// Checks of the form fields the game sends. Each returns false with a short reason.
#include <cstdint>
#include <string>
#include <string_view>

namespace scoresrv {

// Largest score kept: the game reads list scores back as 32-bit integers.
inline constexpr int64_t kMaxScore = 2147483647;
// Largest win/lose/fail count in one post (races since the last successful post).
inline constexpr int64_t kMaxCountPerPost = 1000000;
inline constexpr size_t kMaxIdUserBytes = 64;
inline constexpr size_t kMaxNameCodePoints = 64;
inline constexpr size_t kMaxAvatarBytes = 512;

// Plain decimal digits only (no sign, no space), at most `max`.
bool ParseCount(std::string_view text, int64_t max, int64_t& out);

bool ValidUtf8(std::string_view text);

// Device identifier: letters, digits and . _ : - ; never "Null" (a device without one never posts).
bool CheckIdUser(std::string_view id, std::string& error);

// Display name as given, less ";" and control characters (line breaks would forge list rows),
// cut to its first 64 characters. Only a name that is not UTF-8 is refused. An empty result
// becomes "Null", the game's "no name".
bool CleanName(std::string_view name, std::string& out, std::string& error);

// "Null" or an http(s) address of printable ASCII without ";".
bool CheckAvatar(std::string_view avatar, std::string& error);

// A login token as the server issues it: 64 lower-case hex digits.
bool CheckToken(std::string_view token, std::string& error);

// A friend code as people type it: its 8 letters and digits, case and blanks around ignored;
// `out` is the code as stored (upper case).
bool CleanFriendCode(std::string_view code, std::string& out, std::string& error);

// "Null" or two upper-case letters.
bool CheckCountry(std::string_view country, std::string& error);

}  // namespace scoresrv
