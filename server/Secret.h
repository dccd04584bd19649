#pragma once
// Random tokens and friend codes, and the hash a token is kept as.
#include <string>
#include <string_view>

namespace scoresrv {

inline constexpr size_t kTokenChars = 64;  // 32 random bytes in lower-case hex
inline constexpr size_t kFriendCodeChars = 8;
// No 0/O or 1/I: a code is read out and typed by people.
inline constexpr std::string_view kFriendCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// Both from the system's CSPRNG; empty when it fails.
std::string NewToken();
std::string NewFriendCode();
// SHA-256 of the token, lower-case hex: what the store keeps.
std::string TokenHash(std::string_view token);

}  // namespace scoresrv
