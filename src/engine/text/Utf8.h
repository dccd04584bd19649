#pragma once
// UTF-8 decoding and the few script classes that layout needs.
#include <string>
#include <string_view>

namespace engine::utf8 {

// The code point at text[i], advancing i; malformed bytes give U+FFFD and advance by one.
char32_t Next(std::string_view text, size_t& i);
void Append(std::string& out, char32_t cp);
// Upper case by Unicode's rules for Latin, Greek, Cyrillic and Armenian letters ("élise" ->
// "ÉLISE", "ß" -> "SS"); other characters and malformed bytes are kept as they are.
std::string ToUpper(std::string_view text);

// Letters and marks that must be shaped together, right to left.
inline bool IsArabic(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF && !(c >= 0x0660 && c <= 0x0669) && c != 0x060C && c != 0x061B && c != 0x061F) ||
         (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}
// Scripts written without spaces between words: a line may break between any two characters.
inline bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) ||  // radicals, CJK punctuation, kana, ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
         (c >= 0x1100 && c <= 0x11FF) ||  // Hangul jamo
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
         (c >= 0x20000 && c <= 0x2FFFF);
}
// Characters that may not start a line (closing marks) or end one (opening marks).
inline bool IsNoLineStart(char32_t c) {
  switch (c) {
    case U'!':
    case U'?':
    case U'.':
    case U',':
    case U':':
    case U';':
    case U')':
    case U']':
    case U'}':
    case U'。':
    case U'、':
    case U'！':
    case U'？':
    case U'，':
    case U'．':
    case U'：':
    case U'；':
    case U'）':
    case U'」':
    case U'』':
    case U'】':
    case U'〉':
    case U'》':
    case U'ー':
    case U'…':
    case U'ゃ':
    case U'ゅ':
    case U'ょ':
    case U'っ':
    case U'ャ':
    case U'ュ':
    case U'ョ':
    case U'ッ': return true;
    default: return false;
  }
}
inline bool IsNoLineEnd(char32_t c) {
  switch (c) {
    case U'(':
    case U'[':
    case U'{':
    case U'（':
    case U'「':
    case U'『':
    case U'【':
    case U'〈':
    case U'《': return true;
    default: return false;
  }
}
inline bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x00A0; }
// A character that fixes the direction of its paragraph (strong letter).
inline bool IsStrongLtr(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
         (c >= 0x00C0 && c <= 0x058F && c != 0x00D7 && c != 0x00F7) || (c >= 0x1E00 && c <= 0x1FFF) || IsCjk(c);
}

}  // namespace engine::utf8
