// Sound generator: synthesises every sound of the game (see Sounds.h for the list) and writes
// them as 16-bit PCM mono WAV files. Run by the build:  quorvane_soundgen OUTPUT_DIR
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Sounds.h"

namespace soundgen {

// Renders a fixed table of sounds to WAV files in the directory given on the command line. For
// each entry, main calls its synthesis function, cleans and trims the result unless it is a loop,
// scales it to the entry's peak and passes it to WriteWav. That builds the whole file in memory
// through Put16 and Put32 and moves it into place under its final name. The first failed write
// ends the run with an error code, leaving the files already finished in the directory.
const std::vector<Sound>& AllSounds() {
  static const std::vector<Sound> sounds = {
      {"music_main", MusicMain, 0.7f, true},
      {"music_bonus", MusicBonus, 0.7f, true},
      {"button", Button, 0.6f, false},
      {"tap_play", TapPlay, 0.75f, false},
      {"box_open", BoxOpen, 0.85f, false},
      {"swipe_side", SwipeSide, 0.5f, false},
      {"swipe_up", SwipeUp, 0.55f, false},
      {"swipe_down", SwipeDown, 0.55f, false},
      {"hoverboard_up", HoverboardUp, 0.75f, false},
      {"stumble", Stumble, 0.85f, false},
      {"crash", Crash, 0.95f, false},
      {"start_surprise", StartSurprise, 0.7f, false},
      {"dialog_open", DialogOpen, 0.6f, false},
      {"jetpack", Jetpack, 0.8f, false},
      {"hoverbike", Hoverbike, 0.75f, false},
      {"trampoline", Trampoline, 0.75f, false},
      {"glass_break", GlassBreak, 0.85f, false},
      {"revive", Revive, 0.8f, false},
      {"hoverboard_crash", HoverboardCrash, 0.8f, false},
      {"bonus_banner", BonusBanner, 0.75f, false},
      {"bonus_box", BonusBox, 0.8f, false},
      {"chaser_start", ChaserStart, 0.6f, false},
      {"chaser_near", ChaserNear, 0.6f, false},
      {"chaser_far", ChaserFar, 0.55f, false},
      {"coin", Coin, 0.6f, false},
      {"pickup", Pickup, 0.75f, false},
      {"key", Key, 0.7f, false},
      {"magnet", Magnet, 0.7f, false},
      {"train_horn", TrainHorn, 0.8f, false},
      {"race_win", RaceWin, 0.8f, false},
      {"race_lose", RaceLose, 0.8f, false},
      {"celebrate", Celebrate, 0.75f, false},
      {"voice_001", Voice001, 0.7f, false},
      {"voice_002", Voice002, 0.7f, false},
      {"voice_003", Voice003, 0.7f, false},
      {"voice_004", Voice004, 0.7f, false},
      {"voice_005", Voice005, 0.7f, false},
      {"voice_006", Voice006, 0.7f, false},
  };
  return sounds;
}

namespace {

// Writes the low byte first, as WAV requires, whatever the byte order of the machine: 0x1234
// becomes 34 12.
void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, static_cast<uint16_t>(v & 0xffff));
  Put16(s, static_cast<uint16_t>(v >> 16));
}

bool WriteWav(const std::filesystem::path& path, const Buffer& b) {
  uint32_t dataBytes = static_cast<uint32_t>(b.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out the eight bytes of its own tag and size field, so it is 44 - 8 = 36
  // plus the samples.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, kRate);
  // Bytes per second, then bytes per frame, then bits per sample. All three follow from 16-bit
  // mono and must change together with the format.
  Put32(out, kRate * 2);
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (float v : b) {
    // Clamping first keeps the rounded value within -32767 to 32767, so the cast to 16 bits cannot
    // wrap a loud sample to the opposite sign.
    long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(s)));
  }
  // Written aside and renamed, so an interrupted build never leaves half a file.
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  {
    // The inner block closes the stream before the rename, so buffered data is flushed to the
    // temporary file first.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f.write(out.data(), static_cast<std::streamsize>(out.size()))) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

}  // namespace
}  // namespace soundgen

int main(int argc, char** argv) {
  using namespace soundgen;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  // A directory that already exists is not an error here, so repeated builds can use the same one.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "soundgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  double seconds = 0;
  for (const Sound& s : AllSounds()) {
    Buffer b = s.make();
    // Loops skip all of this, since trimming or fading their ends would break the join.
    if (!s.loop) {
      DcBlock dc;
      for (float& v : b) v = dc.Run(v);
      // Tails below -50 dB go: a pooled source is busy for as long as its clip lasts.
      float floor = Peak(b) * 0.0032f;
      size_t last = b.size();
      while (last > 0 && std::fabs(b[last - 1]) < floor) --last;
      // Keeps 10 ms beyond the last audible sample, but no more than the buffer holds. In a silent
      // buffer the floor is 0 and no sample is below it, so nothing is trimmed.
      b.resize(std::min(b.size(), last + static_cast<size_t>(Samples(0.01f))));
      // The fade-out is a tenth of the clip, at most 60 ms: a 0.3 s clip fades over 30 ms.
      float tail = std::min(0.06f, 0.1f * static_cast<float>(b.size()) / kRate);
      FadeEdges(b, 0.001f, tail);
    }
    // Scaling comes last because the DC filter and the fades can change the peak.
    Normalize(b, s.peak);
    if (!WriteWav(dir / (std::string(s.name) + ".wav"), b)) {
      std::fprintf(stderr, "soundgen: cannot write %s.wav in %s\n", s.name, dir.c_str());
      return 1;
    }
    seconds += static_cast<double>(b.size()) / kRate;
  }
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("soundgen: %zu sounds, %.1f s of audio in %.2f s\n", AllSounds().size(), seconds, took);
  return 0;
}
