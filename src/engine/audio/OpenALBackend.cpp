/*
 * Plays clips on OpenAL sources and tells a second, silent backend, shadow_, about the same
 * voices. shadow_ hands out the voice ids and answers for any voice that has no source, so the
 * game sees clips start and end even without a device. Each Voice also remembers its clip and
 * settings; when Update finds the device gone it drops all OpenAL objects, retries at growing
 * intervals, and restarts loops from those records. Sample data is uploaded on a clip's first play
 * and its buffer is shared by all voices.
 */
#include "engine/audio/OpenALBackend.h"

#include "engine/audio/AlExtensions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/App.h"
#include "engine/Log.h"

namespace engine {
namespace {

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

float ClampPitch(float p) {
  // Written as a negated comparison because each comparison with NaN is false; zero and negative
  // pitches end up here too.
  if (!(p > 0.01f)) return 0.01f;  // also catches NaN
  return std::min(p, 10.0f);
}
float ClampGain(float g) {
  // NaN and negative gains become silence; values above 1 amplify, up to 4.
  if (!(g > 0)) return 0;
  return std::min(g, 4.0f);
}

// The game's sound device, tried at start when there is a window.
std::unique_ptr<AudioBackend> OpenDefaultDevice(std::string& error) { return OpenALBackend::Open(nullptr, error); }
// The comma expression exists for its side effect: initialising this constant registers the
// factory before the game asks for a device.
[[maybe_unused]] const bool registered = (App::RegisterAudioFactory(&OpenDefaultDevice), true);

}  // namespace

std::unique_ptr<OpenALBackend> OpenALBackend::Open(const char* deviceName, std::string& error) {
  std::unique_ptr<OpenALBackend> b(new OpenALBackend());
  // Kept for TryReopen, which asks for the same device again; an empty name means the system's
  // default.
  b->requestedName_ = deviceName ? deviceName : "";
  if (!b->OpenDevice(error)) return nullptr;
  return b;
}

std::unique_ptr<OpenALBackend> OpenALBackend::OpenLoopback(int sampleRate, std::string& error) {
  std::unique_ptr<OpenALBackend> b(new OpenALBackend());
  b->loopback_ = true;
  b->loopbackRate_ = sampleRate;
  if (!b->OpenDevice(error)) return nullptr;
  return b;
}

OpenALBackend::~OpenALBackend() {
  // No reason is given, so this is a plain shutdown: no warning and no retry.
  if (device_) DropDevice(nullptr);
}

// device_ and context_ are set only once both exist. Each failure fills error and leaves them as
// they were, so TryReopen can call this again and again.
bool OpenALBackend::OpenDevice(std::string& error) {
  ALCdevice* dev = nullptr;
  std::vector<ALCint> attrs;
  if (loopback_) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
      error = "OpenAL has no loopback devices";
      return false;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    renderSamples_ = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !renderSamples_ || !(dev = open(nullptr))) {
      error = "cannot open an OpenAL loopback device";
      return false;
    }
    // Mono is preferred, as RenderSamples delivers mono; with stereo it has to fold the two
    // channels together.
    loopbackChannels_ = supported(dev, loopbackRate_, ALC_MONO_SOFT, ALC_SHORT_SOFT) ? 1 : 2;
    // OpenAL reads this as pairs of name and value, ended by a single 0.
    attrs = {ALC_FORMAT_CHANNELS_SOFT,
             loopbackChannels_ == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
             ALC_FORMAT_TYPE_SOFT,
             ALC_SHORT_SOFT,
             ALC_FREQUENCY,
             loopbackRate_,
             0};
  } else {
    dev = alcOpenDevice(requestedName_.empty() ? nullptr : requestedName_.c_str());
    if (!dev) {
      error = requestedName_.empty() ? "no audio device could be opened"
                                     : "audio device '" + requestedName_ + "' could not be opened";
      return false;
    }
  }
  ALCcontext* ctx = alcCreateContext(dev, attrs.empty() ? nullptr : attrs.data());
  if (!ctx || !alcMakeContextCurrent(ctx)) {
    char buf[96];
    // The error code is read while the device is still open, since it belongs to the device.
    std::snprintf(buf, sizeof buf, "the audio device refused a context (ALC error 0x%x)",
                  static_cast<unsigned>(alcGetError(dev)));
    error = buf;
    if (ctx) alcDestroyContext(ctx);
    alcCloseDevice(dev);
    return false;
  }
  device_ = dev;
  context_ = ctx;
  canSeeDisconnect_ = alcIsExtensionPresent(dev, "ALC_EXT_disconnect");
  // Game sounds are not placed in space: every source sits on the listener, unattenuated.
  alDistanceModel(AL_NONE);
  // A new context starts at gain 1, so the remembered gain is set again and the volume survives a
  // lost device.
  alListenerf(AL_GAIN, listenerGain_);
  return true;
}

std::string OpenALBackend::deviceName() const {
  if (!device_) return {};
  const ALCchar* n = alcGetString(Dev(device_), ALC_DEVICE_SPECIFIER);
  return n ? n : "";
}

// Frees everything the device owns; voices become silent and clips will upload again.
void OpenALBackend::DropDevice(const char* why) {
  if (!device_) return;
  MakeCurrent();
  // Sources go before buffers, because OpenAL refuses to delete a buffer that a source still
  // holds.
  for (Voice& v : voices_)
    if (v.source) {
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
      alDeleteSources(1, &v.source);
      v.source = 0;
    }
  for (AudioClip* c : uploaded_)
    if (c->backendHandle) {
      ALuint b = c->backendHandle;
      alDeleteBuffers(1, &b);
      // A zero handle makes Upload send the samples again; the old number would mean nothing to a
      // new device.
      c->backendHandle = 0;
    }
  uploaded_.clear();
  alGetError();
  // A context must not be current when it is destroyed.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Ctx(context_));
  alcCloseDevice(Dev(device_));
  device_ = context_ = nullptr;
  if (why) {
    Log::Warn("sound device lost (%s): carrying on silently", why);
    lost_ = true;
    // First retry after 2 seconds; each failure doubles the wait, to 4, 8, 16 and then 30 at most.
    retryDelay_ = 2;
    retryIn_ = retryDelay_;
  }
}

void OpenALBackend::TryReopen() {
  std::string error;
  if (!OpenDevice(error)) {
    retryDelay_ = std::min(30.0f, retryDelay_ * 2);
    retryIn_ = retryDelay_;
    return;
  }
  // Has to be cleared before the loop below, since SourceOf returns 0 while the device is lost and
  // Play would then reach only the shadow.
  lost_ = false;
  Log::Info("sound device back: %s", deviceName().c_str());
  // Music loops pick up again; one-shots that were cut off are let go.
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (!v.used) continue;
    // DropDevice deleted the sources, so each voice in use needs a new one, even if it has nothing
    // to resume.
    GiveSource(v);
    int id = static_cast<int>(i);
    if (v.loop && v.clip && shadow_.IsPlaying(id)) {
      // Play clears the paused flag, so it is read first and the pause put back afterwards. The
      // loop starts again from its beginning.
      bool paused = v.paused;
      Play(id, v.clip, v.pitch, v.volume, true);
      if (paused) Pause(id, true);
    }
  }
}

void OpenALBackend::MakeCurrent() {
  // OpenAL calls act on whichever context is current, and another backend object, such as a
  // loopback one, may have made its own current since.
  if (context_ && alcGetCurrentContext() != Ctx(context_)) alcMakeContextCurrent(Ctx(context_));
}

bool OpenALBackend::Valid(int voice) const {
  return voice >= 0 && voice < static_cast<int>(voices_.size()) && voices_[static_cast<size_t>(voice)].used;
}

uint32_t OpenALBackend::SourceOf(int voice) {
  // 0 means there is nothing to send to OpenAL: an unknown voice, a lost device, or no source left
  // to give. Callers update the shadow and the record either way.
  if (lost_ || !Valid(voice)) return 0;
  MakeCurrent();
  return voices_[static_cast<size_t>(voice)].source;
}

void OpenALBackend::GiveSource(Voice& v) {
  if (v.source || !device_) return;
  MakeCurrent();
  // Clears any older error, so the check below speaks for alGenSources alone.
  alGetError();
  ALuint s = 0;
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR) {
    if (!warnedSources_) Log::Warn("out of sound voices: further sources play silently");
    // Warned once for the life of the backend; the voice stays usable and the shadow keeps its
    // time.
    warnedSources_ = true;
    return;
  }
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(s, AL_POSITION, 0, 0, 0);
  alSourcef(s, AL_ROLLOFF_FACTOR, 0);
  v.source = s;
}

// Makes sure the clip has a buffer on the current device. False means it cannot be heard: no
// samples, a bad rate, neither mono nor stereo, or OpenAL refused it.
bool OpenALBackend::Upload(AudioClip* clip) {
  if (clip->backendHandle) return true;
  // A clip loaded while the game was silent has no samples yet.
  if (clip->samples.empty()) Audio::LoadSamples(*clip);
  if (clip->samples.empty() || clip->sampleRate <= 0 || (clip->channels != 1 && clip->channels != 2)) return false;
  MakeCurrent();
  alGetError();
  ALuint b = 0;
  alGenBuffers(1, &b);
  if (alGetError() != AL_NO_ERROR) return false;
  // The size is in bytes and samples counts both channels: one second of stereo at 44100 Hz is
  // 88200 samples, or 176400 bytes.
  alBufferData(b, clip->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, clip->samples.data(),
               static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &b);
    Log::Warn("sound device rejected clip '%s'", clip->name.c_str());
    return false;
  }
  clip->backendHandle = b;
  // A clip is sent on its first play, often mid-run: room for all the game's clips at once.
  if (uploaded_.capacity() == 0) uploaded_.reserve(256);
  // DropDevice walks this list to delete the buffers and reset the handles, so a clip on it has to
  // live until then.
  uploaded_.push_back(clip);
  return true;
}

int OpenALBackend::CreateVoice() {
  int id = shadow_.CreateVoice();
  // The shadow picks the id, and voices_ grows to match, so one id serves both tables.
  if (id >= static_cast<int>(voices_.size())) voices_.resize(static_cast<size_t>(id) + 1);
  Voice& v = voices_[static_cast<size_t>(id)];
  uint32_t keep = v.source;  // a freed voice's source is reused as it is
  v = Voice{};
  v.used = true;
  v.source = keep;
  if (!lost_) GiveSource(v);
  return id;
}

void OpenALBackend::DestroyVoice(int voice) {
  if (!Valid(voice)) return;
  shadow_.DestroyVoice(voice);
  Voice& v = voices_[static_cast<size_t>(voice)];
  // Must come before the record is reset, as SourceOf answers only for voices in use. Taking the
  // buffer off leaves the source empty for the next voice that gets this id.
  if (uint32_t s = SourceOf(voice)) {
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
  }
  uint32_t keep = v.source;
  v = Voice{};
  v.source = keep;
}

void OpenALBackend::Play(int voice, AudioClip* clip, float pitch, float volume, bool loop) {
  if (!Valid(voice) || !clip) return;
  pitch = ClampPitch(pitch);
  volume = ClampGain(volume);
  // The shadow and the record are updated before the source is looked up, so a clip played without
  // a device still runs its time and a loop can be resumed later.
  shadow_.Play(voice, clip, pitch, volume, loop);
  Voice& v = voices_[static_cast<size_t>(voice)];
  v.clip = clip;
  v.pitch = pitch;
  v.volume = volume;
  v.loop = loop;
  v.paused = false;
  uint32_t s = SourceOf(voice);
  if (!s || !Upload(clip)) return;
  // OpenAL does not let a source change its buffer while it is playing or paused, so it is stopped
  // first.
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, static_cast<ALint>(clip->backendHandle));
  alSourcef(s, AL_PITCH, pitch);
  alSourcef(s, AL_GAIN, volume);
  alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcePlay(s);
}

void OpenALBackend::Stop(int voice) {
  if (!Valid(voice)) return;
  shadow_.Stop(voice);
  voices_[static_cast<size_t>(voice)].paused = false;
  if (uint32_t s = SourceOf(voice)) alSourceStop(s);
}

void OpenALBackend::SetPitch(int voice, float pitch) {
  if (!Valid(voice)) return;
  pitch = ClampPitch(pitch);
  shadow_.SetPitch(voice, pitch);
  voices_[static_cast<size_t>(voice)].pitch = pitch;
  if (uint32_t s = SourceOf(voice)) alSourcef(s, AL_PITCH, pitch);
}

void OpenALBackend::SetVolume(int voice, float volume) {
  if (!Valid(voice)) return;
  volume = ClampGain(volume);
  // Also stored when there is no source, because TryReopen replays a loop with this volume.
  voices_[static_cast<size_t>(voice)].volume = volume;
  if (uint32_t s = SourceOf(voice)) alSourcef(s, AL_GAIN, volume);
}

void OpenALBackend::SetLoop(int voice, bool loop) {
  if (!Valid(voice)) return;
  shadow_.SetLoop(voice, loop);
  voices_[static_cast<size_t>(voice)].loop = loop;
  if (uint32_t s = SourceOf(voice)) alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

bool OpenALBackend::IsPlaying(int voice) {
  if (!Valid(voice)) return false;
  uint32_t s = SourceOf(voice);
  // Without a source the shadow's clock decides, so code that waits for a sound to end does not
  // wait for ever.
  if (!s) return shadow_.IsPlaying(voice);
  ALint state = AL_STOPPED;
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  // A paused voice is still busy, as with the silent backend.
  return state == AL_PLAYING || state == AL_PAUSED;
}

void OpenALBackend::Pause(int voice, bool paused) {
  if (!Valid(voice)) return;
  shadow_.Pause(voice, paused);
  voices_[static_cast<size_t>(voice)].paused = paused;
  uint32_t s = SourceOf(voice);
  if (!s) return;
  ALint state = AL_STOPPED;
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  // The state is checked because alSourcePlay does more than resume: on a playing source it starts
  // over, and on a stopped one it would bring back a sound that had ended.
  if (paused && state == AL_PLAYING) alSourcePause(s);
  if (!paused && state == AL_PAUSED) alSourcePlay(s);
}

void OpenALBackend::Update(float dt) {
  // The shadow advances whether or not there is a device, so its answers are ready the moment the
  // device is lost.
  shadow_.Update(dt);
  if (lost_) {
    retryIn_ -= dt;
    if (retryIn_ <= 0) TryReopen();
    return;
  }
  // A loopback device has no hardware to unplug, and without the extension the question cannot be
  // asked.
  if (loopback_ || !canSeeDisconnect_) return;
  checkIn_ -= dt;
  if (checkIn_ > 0) return;
  // The device is asked about twice a second, not on each frame.
  checkIn_ = 0.5f;
  ALCint connected = 1;
  alcGetIntegerv(Dev(device_), ALC_CONNECTED, 1, &connected);
  if (!connected) DropDevice("disconnected");
}

void OpenALBackend::SetListenerGain(float gain) {
  // Remembered even when there is no device; OpenDevice applies it to the next context.
  listenerGain_ = ClampGain(gain);
  if (lost_ || !context_) return;
  MakeCurrent();
  alListenerf(AL_GAIN, listenerGain_);
}

void OpenALBackend::RenderSamples(int16_t* out, int frames) {
  if (frames <= 0) return;
  // With no loopback device to render from, the buffer is still filled, with silence, so the
  // caller never reads stale samples.
  if (!loopback_ || lost_ || !device_) {
    std::memset(out, 0, static_cast<size_t>(frames) * sizeof(int16_t));
    return;
  }
  MakeCurrent();
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_);
  if (loopbackChannels_ == 1) {
    render(Dev(device_), out, frames);
    return;
  }
  // A stereo frame is two samples, so the scratch buffer holds twice the frames.
  mixScratch_.resize(static_cast<size_t>(frames) * 2);
  render(Dev(device_), mixScratch_.data(), frames);
  // Left and right are averaged: 1000 and 500 give 750. The sum is made in int, so two loud
  // samples do not overflow 16 bits.
  for (int i = 0; i < frames; ++i)
    out[i] = static_cast<int16_t>(
        (mixScratch_[2 * static_cast<size_t>(i)] + mixScratch_[2 * static_cast<size_t>(i) + 1]) / 2);
}

// Reads back what OpenAL holds for the source, not the stored value. 0 means no source, as a pitch
// set here is at least 0.01.
float OpenALBackend::SourcePitch(int voice) {
  uint32_t s = SourceOf(voice);
  if (!s) return 0;
  ALfloat p = 0;
  alGetSourcef(s, AL_PITCH, &p);
  return p;
}

float OpenALBackend::SourceGain(int voice) {
  uint32_t s = SourceOf(voice);
  // Unlike with pitch, 0 can mean either no source or a voice that is set to silence.
  if (!s) return 0;
  ALfloat g = 0;
  alGetSourcef(s, AL_GAIN, &g);
  return g;
}

}  // namespace engine
