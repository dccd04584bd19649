#pragma once
// GLES 3: through libepoxy on the desktop (it finds the functions on EGL or GLX), straight from
// the toolchain's headers on the web (WebGL 2).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
