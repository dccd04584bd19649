#pragma once
// The window presenter (SDL2 + GLES 3). Registered with the App at start-up; benchmarks and
// tests make one directly.
#include <memory>

#include "engine/App.h"
#include "engine/render/GlRenderer.h"

namespace engine::render {

class SdlPresenter : public Presenter {
 public:
  SdlPresenter();
  ~SdlPresenter() override;
  bool Init(const AppOptions& options, std::string& error) override;
  bool PumpEvents() override;
  void Render(Scene& scene) override;
  bool SaveScreenshot(const std::string& path, std::string& error) override;

  // Shows the frame drawn by Render. Until then a screenshot can read it from the back buffer;
  // PumpEvents presents a frame still pending.
  void Present() override;
  // Waits until the GPU has finished the frame (honest frame timing in benchmarks).
  void Finish();
  int drawableWidth() const { return drawW_; }
  int drawableHeight() const { return drawH_; }
  const FrameStats& stats() const { return gl_.stats(); }
  bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) { return gl_.ReadFrame(rgba, width, height); }

 private:
  void UpdateSizes();
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  int winW_ = 0, winH_ = 0, drawW_ = 0, drawH_ = 0;
  bool pointerDown_ = false;
  bool sizeSent_ = false;
  bool swapPending_ = false;
  GlRenderer gl_;
};

}  // namespace engine::render
