#pragma once
// UTF-8 decoding and the few script classes that layout needs.
#include <cstdint>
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
// Letters of the other right-to-left scripts a player may write a name in. Hebrew's points
// and the others' marks are inside these blocks, so they stay in their letter's run.
inline bool IsOtherRtl(char32_t c) {
  return (c >= 0x0590 && c <= 0x05FF) ||  // Hebrew
         (c >= 0x0700 && c <= 0x074F) ||  // Syriac
         (c >= 0x0780 && c <= 0x07BF) ||  // Thaana
         (c >= 0x07C0 && c <= 0x07FF) ||  // N'Ko
         (c >= 0x0800 && c <= 0x085F) ||  // Samaritan, Mandaic
         (c >= 0xFB1D && c <= 0xFB4F);    // Hebrew presentation forms
}
inline bool IsRtl(char32_t c) { return IsArabic(c) || IsOtherRtl(c); }
// The OpenType script of a right-to-left letter, its four letters packed first-high (HarfBuzz
// picks each script's shaping rules, Syriac's and N'Ko's joining among them, by it).
constexpr uint32_t ScriptTag(const char (&t)[5]) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]);
}
inline uint32_t RtlScript(char32_t c) {
  if ((c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F)) return ScriptTag("Hebr");
  if (c >= 0x0700 && c <= 0x074F) return ScriptTag("Syrc");
  if (c >= 0x0780 && c <= 0x07BF) return ScriptTag("Thaa");
  if (c >= 0x07C0 && c <= 0x07FF) return ScriptTag("Nkoo");
  if (c >= 0x0800 && c <= 0x083F) return ScriptTag("Samr");
  if (c >= 0x0840 && c <= 0x085F) return ScriptTag("Mand");
  return ScriptTag("Arab");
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
