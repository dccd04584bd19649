#pragma once
// The OpenAL extensions the backend asks for at run time (loopback rendering, disconnects). The
// desktop's OpenAL Soft declares them; the web's OpenAL (on WebAudio) has neither and no header
// for them, so the few names are given here: asked for, they are simply reported missing.
#include <AL/al.h>
#include <AL/alc.h>

#ifdef __EMSCRIPTEN__
#define ALC_CONNECTED 0x313
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_MONO_SOFT 0x1500
#define ALC_STEREO_SOFT 0x1501
#define ALC_SHORT_SOFT 0x1402
typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef ALCboolean (*LPALCISRENDERFORMATSUPPORTEDSOFT)(ALCdevice*, ALCsizei, ALCenum, ALCenum);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
#else
#include <AL/alext.h>
#endif
