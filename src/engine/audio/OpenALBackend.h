#pragma once
// Sound through OpenAL Soft: one AL source per voice (kept and reused when the voice is
// freed), one AL buffer per clip, uploaded on its first play and remembered in
// AudioClip::backendHandle. If the device goes away the backend carries on silently, with
// the same isPlaying answers as the silent backend, and tries to reopen the device now and
// then; a looping voice (the music) starts again when it comes back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"

namespace engine {

class OpenALBackend : public AudioBackend {
 public:
  // Opens a playback device (nullptr: the system's default); null with a reason when none opens.
  static std::unique_ptr<OpenALBackend> Open(const char* deviceName, std::string& error);
  // A device that mixes only when asked (RenderSamples), at the given rate, mono 16-bit:
  // exact and repeatable, and needs no sound card.
  static std::unique_ptr<OpenALBackend> OpenLoopback(int sampleRate, std::string& error);
  ~OpenALBackend() override;
  OpenALBackend(const OpenALBackend&) = delete;
  OpenALBackend& operator=(const OpenALBackend&) = delete;

  const char* name() const override { return "openal"; }
  int CreateVoice() override;
  void DestroyVoice(int voice) override;
  void Play(int voice, AudioClip* clip, float pitch, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetPitch(int voice, float pitch) override;
  void SetVolume(int voice, float volume) override;
  void SetLoop(int voice, bool loop) override;
  bool IsPlaying(int voice) override;
  void Pause(int voice, bool paused) override;
  void Update(float unscaledDt) override;
  void SetListenerGain(float gain) override;

  // Loopback devices: mixes `frames` frames into out; silence while the device is lost.
  void RenderSamples(int16_t* out, int frames);
  bool deviceLost() const { return lost_; }
  std::string deviceName() const;
  // What the voice's AL source holds now (0 when it has none): lets tests see the device side.
  float SourcePitch(int voice);
  float SourceGain(int voice);
  // Behaves as when the device is unplugged: drops it and goes on silently.
  void SimulateDeviceLost() { DropDevice("simulated"); }

 private:
  struct Voice {
    bool used = false;
    uint32_t source = 0;  // 0: none (out of sources, or no device): the voice is silent
    AudioClip* clip = nullptr;
    float pitch = 1, volume = 1;
    bool loop = false, paused = false;
  };

  OpenALBackend() = default;
  bool OpenDevice(std::string& error);
  void DropDevice(const char* why);
  void TryReopen();
  void MakeCurrent();
  bool Valid(int voice) const;
  uint32_t SourceOf(int voice);
  void GiveSource(Voice& v);
  bool Upload(AudioClip* clip);

  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  bool loopback_ = false;
  int loopbackRate_ = 44100;
  int loopbackChannels_ = 1;
  void* renderSamples_ = nullptr;  // alcRenderSamplesSOFT
  std::string requestedName_;      // empty: the default device
  bool canSeeDisconnect_ = false;
  bool lost_ = false;
  bool warnedSources_ = false;
  float checkIn_ = 0;
  float retryIn_ = 0, retryDelay_ = 2;
  float listenerGain_ = 1;
  std::vector<Voice> voices_;
  SilentAudioBackend shadow_;  // same voice numbers; answers while the device is away
  std::vector<AudioClip*> uploaded_;
  std::vector<int16_t> mixScratch_;
};

}  // namespace engine
