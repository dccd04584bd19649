#include "engine/Audio.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "engine/Assets.h"
#include "engine/Fields.h"
#include "engine/Log.h"

namespace engine {

// ---------- silent backend ----------

int SilentAudioBackend::CreateVoice() {
  // A voice number is an index into voices_, so freed slots are reused and the vector never
  // shrinks; removing an entry would renumber the voices after it.
  for (size_t i = 0; i < voices_.size(); ++i)
    if (!voices_[i].used) {
      voices_[i] = Voice{};
      voices_[i].used = true;
      return static_cast<int>(i);
    }
  voices_.push_back(Voice{});
  voices_.back().used = true;
  return static_cast<int>(voices_.size() - 1);
}
void SilentAudioBackend::DestroyVoice(int v) {
  if (v >= 0 && v < static_cast<int>(voices_.size())) voices_[static_cast<size_t>(v)] = Voice{};
}
void SilentAudioBackend::Play(int v, AudioClip* clip, float pitch, float, bool loop) {
  if (v < 0 || v >= static_cast<int>(voices_.size()) || !clip) return;
  Voice& x = voices_[static_cast<size_t>(v)];
  x.playing = true;
  x.paused = false;
  x.loop = loop;
  x.pitch = pitch;
  x.clip = clip;
  // Held in clip seconds at pitch 1. Update applies the pitch, so a later SetPitch affects only
  // the part still to play.
  x.remaining = clip->length;
}
void SilentAudioBackend::Stop(int v) {
  if (v >= 0 && v < static_cast<int>(voices_.size())) voices_[static_cast<size_t>(v)].playing = false;
}
void SilentAudioBackend::SetPitch(int v, float p) {
  if (v >= 0 && v < static_cast<int>(voices_.size())) voices_[static_cast<size_t>(v)].pitch = p;
}
void SilentAudioBackend::SetLoop(int v, bool loop) {
  if (v >= 0 && v < static_cast<int>(voices_.size())) voices_[static_cast<size_t>(v)].loop = loop;
}
bool SilentAudioBackend::IsPlaying(int v) {
  return v >= 0 && v < static_cast<int>(voices_.size()) && voices_[static_cast<size_t>(v)].playing;
}
void SilentAudioBackend::Pause(int v, bool paused) {
  if (v >= 0 && v < static_cast<int>(voices_.size())) voices_[static_cast<size_t>(v)].paused = paused;
}
void SilentAudioBackend::Update(float dt) {
  for (auto& x : voices_) {
    // A paused voice keeps its remaining time and still counts as playing; a looping one runs
    // until stopped.
    if (!x.playing || x.paused || x.loop) continue;
    // At pitch 2 a 3-second clip ends after 1.5 seconds. The 0.01 floor lets a voice with zero or
    // negative pitch still run out.
    x.remaining -= dt * (x.pitch > 0.01f ? x.pitch : 0.01f);
    if (x.remaining <= 0) x.playing = false;
  }
}

// ---------- clips ----------

namespace {
// One static for both, so their order at exit is fixed: the backend is declared after the
// clips and so goes first, while the clips whose buffers it holds still exist.
struct AudioState {
  std::map<std::string, std::unique_ptr<AudioClip>> clips;
  std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
};
AudioState& State() {
  static AudioState s;
  return s;
}
std::unique_ptr<AudioBackend>& BackendSlot() { return State().backend; }
std::map<std::string, std::unique_ptr<AudioClip>>& Clips() { return State().clips; }

uint32_t U32(const std::string& d, size_t at) {
  uint32_t v;
  std::memcpy(&v, d.data() + at, 4);
  return v;
}
// Enough for the RIFF header, the format chunk and the data chunk's header.
constexpr size_t kHeaderBytes = 512;

// The first bytes of a file, and the whole file's size.
bool ReadFilePrefix(const std::string& path, std::string& out, size_t bytes, size_t& fileBytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.resize(bytes);
  out.resize(std::fread(out.data(), 1, bytes, f));
  long end = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) end = std::ftell(f);
  std::fclose(f);
  if (end < 0) return false;
  fileBytes = static_cast<size_t>(end);
  return true;
}

uint16_t U16(const std::string& d, size_t at) {
  uint16_t v;
  std::memcpy(&v, d.data() + at, 2);
  return v;
}

// 16-bit PCM RIFF files, as our sound tool writes them. Without `samples`, `d` may be the file's
// first bytes only (of fileBytes in all): the format and the length are read, the length from the
// data chunk's size as far as the file holds it.
bool ParseWav(const std::string& d, AudioClip& clip, bool samples = true, size_t fileBytes = 0) {
  if (samples) fileBytes = d.size();
  if (d.size() < 12 || d.compare(0, 4, "RIFF") || d.compare(8, 4, "WAVE")) return false;
  size_t at = 12;
  int bits = 0;
  bool fmt = false;
  while (at + 8 <= d.size()) {
    std::string id = d.substr(at, 4);
    uint32_t size = U32(d, at + 4);
    size_t body = at + 8;
    if (body + size > fileBytes) size = static_cast<uint32_t>(fileBytes - body);
    if (id != "data" && body + size > d.size()) return false;  // a chunk before the samples cut off
    if (id == "fmt " && size >= 16) {
      if (U16(d, body) != 1) return false;
      clip.channels = U16(d, body + 2);
      clip.sampleRate = static_cast<int>(U32(d, body + 4));
      bits = U16(d, body + 14);
      fmt = true;
    } else if (id == "data" && fmt && bits == 16 && clip.channels > 0) {
      const size_t count = size / 2;
      if (samples) {
        clip.samples.resize(count);
        std::memcpy(clip.samples.data(), d.data() + body, count * 2);
      }
      clip.length =
          static_cast<float>(count / static_cast<size_t>(clip.channels)) / static_cast<float>(clip.sampleRate);
      return true;
    }
    at = body + size + (size & 1);
  }
  return false;
}
}  // namespace

bool Audio::LoadSamples(AudioClip& clip) {
  if (!clip.samples.empty()) return true;
  std::string data;
  const std::string path = Assets::Path(clip.name);
  AudioClip read;
  if (path.empty() || !ReadFile(path, data) || !ParseWav(data, read)) return false;
  clip.samples = std::move(read.samples);
  return !clip.samples.empty();
}

AudioBackend& Audio::backend() { return *BackendSlot(); }
// Null is ignored because backend() dereferences the slot unchecked. Voice numbers mean something
// only to the backend that issued them, so swap before any source has played.
void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (backend) BackendSlot() = std::move(backend);
}

// Registering a name again destroys the earlier clip, so no source or voice may still point to it.
void Audio::RegisterClip(std::unique_ptr<AudioClip> clip) {
  std::string n = clip->name;
  Clips()[n] = std::move(clip);
}

AudioClip* Audio::Clip(const std::string& assetName) {
  auto& clips = Clips();
  auto it = clips.find(assetName);
  if (it != clips.end()) return it->second.get();
  std::string data;
  std::string path = Assets::Path(assetName);
  auto clip = std::make_unique<AudioClip>();
  clip->name = assetName;
  const bool samples = backend().wantsSamples();
  // The header is all a silent game reads: the data chunk follows the format chunk in our files.
  size_t fileBytes = 0;
  bool ok = !samples && !path.empty() && ReadFilePrefix(path, data, kHeaderBytes, fileBytes) &&
            ParseWav(data, *clip, false, fileBytes);
  // Long chunks before the samples: the whole file, as a game with sound reads it.
  if (!ok) ok = !path.empty() && ReadFile(path, data) && ParseWav(data, *clip);
  if (!ok) {
    Log::Warn("audio clip '%s' missing or unreadable", assetName.c_str());
    return nullptr;
  }
  AudioClip* raw = clip.get();
  clips[assetName] = std::move(clip);
  return raw;
}

// ---------- source ----------

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() {
  if (voice_ >= 0) Audio::backend().DestroyVoice(voice_);
}

void AudioSource::VisitFields(FieldVisitor& v) {
  v.Field("clip", clip);
  v.Field("pitch", pitch);
  v.Field("volume", volume);
  v.Field("loop", loop);
  v.Field("playOnAwake", playOnAwake);
}

// The voice is created only when there is a clip to play, and replaying restarts the same voice.
void AudioSource::Play() {
  if (!clip) return;
  if (voice_ < 0) voice_ = Audio::backend().CreateVoice();
  Audio::backend().Play(voice_, clip, pitch, volume, loop);
}
void AudioSource::Stop() {
  if (voice_ >= 0) Audio::backend().Stop(voice_);
}
void AudioSource::Pause(bool paused) {
  if (voice_ >= 0) Audio::backend().Pause(voice_, paused);
}
bool AudioSource::isPlaying() const { return voice_ >= 0 && Audio::backend().IsPlaying(voice_); }
// The field is kept as well, so a value set before the first Play reaches the backend with that
// Play.
void AudioSource::SetPitch(float p) {
  pitch = p;
  if (voice_ >= 0) Audio::backend().SetPitch(voice_, p);
}
void AudioSource::SetVolume(float v) {
  volume = v;
  if (voice_ >= 0) Audio::backend().SetVolume(voice_, v);
}
void AudioSource::OnLive() {
  if (playOnAwake) Play();
}
void AudioSource::OnNotLive() { Stop(); }

}  // namespace engine
