#pragma once
// Audio: clips, sources and the backend seam. The game only sees AudioClip and AudioSource;
// a backend (OpenAL, or the silent one used when no device opens) does the sound.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<int16_t> samples;  // interleaved; empty until a backend that plays sound asks for them
  float length = 0;              // seconds
  uint32_t backendHandle = 0;    // the backend's buffer, 0 until uploaded
};

// A voice of the backend: one per AudioSource.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  // Whether clips need their samples in memory. A backend that makes no sound only needs their
  // lengths, so clips are then read no further than their headers.
  virtual bool wantsSamples() const { return true; }
  virtual int CreateVoice() = 0;
  virtual void DestroyVoice(int voice) = 0;
  virtual void Play(int voice, AudioClip* clip, float pitch, float volume, bool loop) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetPitch(int voice, float pitch) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual void SetLoop(int voice, bool loop) = 0;
  virtual bool IsPlaying(int voice) = 0;
  virtual void Pause(int voice, bool paused) = 0;
  // Once per frame, with real seconds elapsed.
  virtual void Update(float unscaledDt) = 0;
  virtual void SetListenerGain(float gain) = 0;
};

// Tracks what would be playing (clip length over pitch), so game logic that asks
// "is this source busy?" behaves the same with no sound card.
class SilentAudioBackend : public AudioBackend {
 public:
  // Room for every voice a scene's sources make: a source first played mid-run takes one.
  SilentAudioBackend() { voices_.reserve(256); }
  const char* name() const override { return "silent"; }
  bool wantsSamples() const override { return false; }
  int CreateVoice() override;
  void DestroyVoice(int voice) override;
  void Play(int voice, AudioClip* clip, float pitch, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetPitch(int voice, float pitch) override;
  void SetVolume(int, float) override {}
  void SetLoop(int voice, bool loop) override;
  bool IsPlaying(int voice) override;
  void Pause(int voice, bool paused) override;
  void Update(float unscaledDt) override;
  void SetListenerGain(float) override {}

 private:
  struct Voice {
    bool used = false, playing = false, loop = false, paused = false;
    float remaining = 0, pitch = 1;
    AudioClip* clip = nullptr;
  };
  std::vector<Voice> voices_;
};

class Audio {
 public:
  // The backend in use; the silent one until a real one is installed.
  static AudioBackend& backend();
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
  // Clips by asset name ("sounds/coin.wav"); loaded once, kept for the process.
  static AudioClip* Clip(const std::string& assetName);
  // Reads a clip's samples if it was loaded without them (for a backend that plays sound);
  // false when the clip has none and its file cannot give them.
  static bool LoadSamples(AudioClip& clip);
  static void RegisterClip(std::unique_ptr<AudioClip> clip);
  static void Update(float unscaledDt) { backend().Update(unscaledDt); }
};

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;
  const char* TypeName() const override { return "AudioSource"; }
  void VisitFields(FieldVisitor& v) override;

  AudioClip* clip = nullptr;
  float pitch = 1;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;

  void Play();
  void Stop();
  void Pause(bool paused);
  bool isPlaying() const;
  void SetPitch(float p);
  void SetVolume(float v);
  // Backend voices are limited on phones; logic that only needs the state asks here.
  int voice() const { return voice_; }

 protected:
  void OnLive() override;
  void OnNotLive() override;

 private:
  int voice_ = -1;
};

}  // namespace engine
