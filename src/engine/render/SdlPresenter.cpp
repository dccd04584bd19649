#include "engine/render/SdlPresenter.h"

#include <SDL.h>
#include "engine/render/Gl.h"

#include <cstdlib>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/os/System.h"
#include "engine/render/Components.h"
#include "engine/render/Png.h"

namespace engine::render {
namespace {
constexpr const char* kRenderScaleSetting = "render-scale";
const bool kFlagDeclared =
    (App::DeclareFlag({kRenderScaleSetting, true, "3D drawn at this fraction of the window, 0.5 to 1 (default auto)"}),
     true);
const bool kRegistered =
    (Presenter::RegisterFactory([]() -> std::unique_ptr<Presenter> { return std::make_unique<SdlPresenter>(); }), true);

// Returns false and leaves out unset for keys not listed, so the result must be tested before out
// is read. Android's back key counts as escape, keypad enter as enter.
bool MapKey(SDL_Keycode k, Key& out) {
  switch (k) {
    case SDLK_LEFT: out = Key::left; return true;
    case SDLK_RIGHT: out = Key::right; return true;
    case SDLK_UP: out = Key::up; return true;
    case SDLK_DOWN: out = Key::down; return true;
    case SDLK_a: out = Key::a; return true;
    case SDLK_d: out = Key::d; return true;
    case SDLK_w: out = Key::w; return true;
    case SDLK_s: out = Key::s; return true;
    case SDLK_p: out = Key::p; return true;
    case SDLK_SPACE: out = Key::space; return true;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: out = Key::escape; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: out = Key::enter; return true;
    case SDLK_BACKSPACE: out = Key::backspace; return true;
    default: return false;
  }
}
}  // namespace

SdlPresenter::SdlPresenter() = default;

// The renderer shuts down first because releasing GL objects needs a live context, and the context
// goes before its window. This also cleans up after an Init that failed past window creation.
SdlPresenter::~SdlPresenter() {
  if (context_) {
    gl_.Shutdown();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  if (window_ || context_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlPresenter::Init(const AppOptions& options, std::string& error) {
  // Touch on a phone arrives as mouse events too; we read only the mouse ones.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The desktop GL driver would pick GLX; ES contexts through EGL work on X11 and offscreen alike.
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* w = SDL_CreateWindow("Quorvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                   options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) {
    error = std::string("window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  window_ = w;
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    error = std::string("GLES 3.0 context: ") + SDL_GetError();
    return false;
  }
  context_ = ctx;
  SDL_GL_MakeCurrent(w, ctx);
#ifndef __EMSCRIPTEN__
  SDL_GL_SetSwapInterval(0);  // the app paces frames itself
#endif                        // (the browser paces them: one per animation frame)
  // Multisampling is nearly free on a phone's tiled GPU but costs a software rasteriser three
  // times the frame: there it is kept for screenshots, where the picture is what counts.
  // A browser names only itself ("WebKit WebGL"); the system then says what draws beneath it.
  std::string renderer = os::GraphicsRenderer();
  if (renderer.empty()) renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  bool software = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
                  renderer.find("swrast") != std::string::npos || renderer.find("SwiftShader") != std::string::npos;
  int samples = software && options.screenshot.empty() ? 0 : 4;
  if (const char* s = std::getenv("QUORVANE_MSAA")) samples = std::atoi(s);
  if (!gl_.Init(samples, error)) return false;
  // "auto" (or nothing): full size up to a budget of pixels; a number in [0.5, 1] fixes it.
  SetRenderScale(ParseRenderScale(Settings::Get(kRenderScaleSetting, "auto")));
  gl_.SetRenderScale(RenderScale());
  UpdateSizes();
  Log::Info("window %dx%d (drawable %dx%d), %s on %s, %d samples", winW_, winH_, drawW_, drawH_,
            reinterpret_cast<const char*>(glGetString(GL_VERSION)), renderer.c_str(), samples);
  return true;
}

void SdlPresenter::UpdateSizes() {
  SDL_Window* w = static_cast<SDL_Window*>(window_);
  SDL_GetWindowSize(w, &winW_, &winH_);
  SDL_GL_GetDrawableSize(w, &drawW_, &drawH_);
  // Falls back to the window size, so the scale in PumpEvents is 1 when SDL reports no usable
  // drawable size.
  if (drawW_ <= 0 || drawH_ <= 0) drawW_ = winW_, drawH_ = winH_;
  Input::SetScreenSize(Vec2(static_cast<float>(drawW_), static_cast<float>(drawH_)));
}

bool SdlPresenter::PumpEvents() {
  Present();
  if (!sizeSent_) {
    // The app sets the requested size after Init; the drawable is what touches are measured in.
    UpdateSizes();
    sizeSent_ = true;
  }
  auto toDrawable = [this](int x, int y) {
    float sx = winW_ > 0 ? static_cast<float>(drawW_) / winW_ : 1,
          sy = winH_ > 0 ? static_cast<float>(drawH_) / winH_ : 1;
    return Vec2(x * sx, (winH_ - y) * sy);
  };
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      // A phone's app leaving the screen, a minimised window, a hidden tab: the game pauses a
      // run. Focus alone is not enough (a desktop player may glance at another window).
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND: Input::AppBackground(true); break;
      case SDL_APP_DIDENTERFOREGROUND: Input::AppBackground(false); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) UpdateSizes();
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
          Input::AppBackground(true);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
          Input::AppBackground(false);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
          pointerDown_ = true;
          Input::PointerDown(toDrawable(e.button.x, e.button.y), e.button.clicks >= 2 ? 2 : 1);
        }
        break;
      case SDL_MOUSEMOTION:
        if (pointerDown_) Input::PointerMove(toDrawable(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && pointerDown_) {
          pointerDown_ = false;
          Input::PointerUp(toDrawable(e.button.x, e.button.y));
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        Key k;
        if (!e.key.repeat && MapKey(e.key.keysym.sym, k)) Input::KeyEvent(k, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_TEXTINPUT: Input::TextEvent(e.text.text); break;
      default: break;
    }
  }
  return open;
}

void SdlPresenter::Render(Scene& scene) {
  Present();
  gl_.SetRenderScale(RenderScale());
  gl_.Render(scene, drawW_, drawH_);
  swapPending_ = true;
}

void SdlPresenter::Present() {
  if (!swapPending_) return;
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
  swapPending_ = false;
}

void SdlPresenter::Finish() { glFinish(); }

// Needs a frame drawn but not yet swapped, as the back buffer's contents are undefined after a
// swap. swapPending_ stays set, so the frame is still shown later. Alpha is forced to 255 to make
// the picture opaque.
bool SdlPresenter::SaveScreenshot(const std::string& path, std::string& error) {
  if (!swapPending_) return error = "no frame drawn since the last one was shown", false;
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!gl_.ReadFrame(px, w, h)) return error = "cannot read the frame back", false;
  // GL rows start at the bottom; the picture starts at the top.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return WritePng(path, w, h, px.data(), true, error);
}

}  // namespace engine::render
