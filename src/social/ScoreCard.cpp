/*
 * Draws the avatar disc and the score cards on the CPU, straight into RGBA byte buffers. The order
 * is back to front: a picture's background and shapes are written first, then DrawText blends the
 * words over them, so text drawn earlier would be painted over. The colour comes from the name
 * alone, so a player's avatar and the band on their card match without anything being stored.
 */
#include "social/ScoreCard.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Png.h"
#include "engine/text/Bitmap.h"
#include "engine/text/Font.h"
#include "engine/text/Utf8.h"

namespace qv {
namespace {

struct Rgb {
  uint8_t r, g, b;
};

// Colours of the menu's buttons; a name always gets the same one.
constexpr Rgb kColours[] = {{231, 76, 60},  {46, 134, 222}, {39, 174, 96}, {142, 68, 173},
                            {230, 126, 34}, {22, 160, 133}, {211, 84, 0},  {41, 128, 185}};

Rgb ColourOf(const std::string& name) {
  // An FNV-1a hash, the same in each run and on each platform. An empty name keeps the start
  // value, and 2166136261 % 8 = 5 picks {22, 160, 133}. Adding or reordering colours gives players
  // new ones.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return kColours[h % std::size(kColours)];
}

void Fill(engine::Picture& p, Rgb c) {
  for (size_t i = 0; i < p.rgba.size(); i += 4) {
    p.rgba[i] = c.r, p.rgba[i + 1] = c.g, p.rgba[i + 2] = c.b, p.rgba[i + 3] = 255;
  }
}

// Draws a line of text centred on (cx, cy) in white; nothing when no font is found.
void DrawText(engine::Picture& p, const std::string& text, const char* fontFile, int size, int cx, int cy) {
  if (text.empty() || engine::Font::ResolvePath(fontFile).empty()) return;
  engine::Font* font = engine::Font::LoadAsset(fontFile);
  engine::Bitmap line;
  if (!font || !font->RenderLine(size, text, line)) return;
  int x0 = cx - line.width / 2, y0 = cy - line.height / 2;
  for (int y = 0; y < line.height; ++y) {
    int py = y0 + y;
    // Text larger than the picture is cut at the edges instead of writing outside the buffer.
    if (py < 0 || py >= p.height) continue;
    const uint8_t* row = line.Row(y);
    for (int x = 0; x < line.width; ++x) {
      int px = x0 + x;
      if (px < 0 || px >= p.width) continue;
      const uint8_t* s4 = row + x * 4;
      uint8_t* d = p.rgba.data() + (static_cast<size_t>(py) * p.width + px) * 4;
      int a = s4[3];
      // Only the colour is blended, the picture's own alpha stays: white at a = 128 over 39 gives
      // (255 * 128 + 39 * 127) / 255 = 147.
      for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>((s4[k] * a + d[k] * (255 - a)) / 255);
    }
  }
}

}  // namespace

std::string ScoreCard::Initials(const std::string& name) {
  std::string out;
  bool atWordStart = true;
  int picked = 0;
  for (size_t i = 0; i < name.size();) {
    char32_t c = engine::utf8::Next(name, i);
    if (c == U' ' || c == U'\t') {
      atWordStart = true;
      continue;
    }
    // Only blanks and tabs begin a word: "Ann-Marie O'Neil" gives "AO", "Ann" gives "A", a blank
    // name gives nothing.
    if (atWordStart && picked < 2) {
      engine::utf8::Append(out, c);
      ++picked;
    }
    atWordStart = false;
  }
  return engine::utf8::ToUpper(out);
}

engine::Picture ScoreCard::Avatar(const std::string& name) {
  engine::Picture p;
  p.width = p.height = 128;
  p.rgba.assign(128 * 128 * 4, 0);
  Rgb c = ColourOf(name);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      // Measured from pixel centres: opaque up to 62.5 from the middle, gone from 63.5 on.
      float dx = x + 0.5f - 64, dy = y + 0.5f - 64;
      // A disc with a soft rim, transparent around it.
      float a = std::clamp(63.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      uint8_t* d = p.rgba.data() + (static_cast<size_t>(y) * 128 + x) * 4;
      d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = static_cast<uint8_t>(a * 255);
    }
  DrawText(p, Initials(name), "DejaVuSans-Bold.ttf", 52, 64, 64);
  return p;
}

engine::Picture ScoreCard::Card(const std::string& title, const std::string& name, long long score) {
  engine::Picture p;
  p.width = 600;
  p.height = 315;
  p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
  Fill(p, {24, 38, 66});
  // A band in the player's colour behind the score.
  Rgb c = ColourOf(name);
  // Rows 150 to 249, so the score centred on 200 sits in the middle. Fill has already made the
  // pixels opaque.
  for (int y = 150; y < 250; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint8_t* d = p.rgba.data() + (static_cast<size_t>(y) * p.width + x) * 4;
      d[0] = c.r, d[1] = c.g, d[2] = c.b;
    }
  DrawText(p, title, "DejaVuSans-Bold.ttf", 44, 300, 60);
  DrawText(p, name, "DejaVuSans.ttf", 30, 300, 120);
  DrawText(p, std::to_string(score), "DejaVuSans-Bold.ttf", 72, 300, 200);
  return p;
}

engine::Picture ScoreCard::RunCard(const std::string& title, const std::string& name, long long score, int coins) {
  engine::Picture p = Card(title, name, score);
  // Below the band, which ends at row 249; a negative count shows as +0.
  DrawText(p, "+" + std::to_string(std::max(0, coins)) + " \xE2\x97\x8F", "DejaVuSans-Bold.ttf", 32, 300, 282);
  return p;
}

bool ScoreCard::WritePng(const engine::Picture& picture, const std::string& path, std::string& error) {
  return engine::render::WritePng(path, picture.width, picture.height, picture.rgba.data(), false, error);
}

}  // namespace qv
