#pragma once
// The application: command line, main loop, clocks, scene switching, and the seams the
// presentation modules plug into (a presenter that draws and pumps window events, a sound device).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;
class AudioBackend;

struct AppOptions {
  bool headless = false;
  int frames = -1;  // run this many frames, then exit 0; -1 = until quit
  uint64_t seed = 0;
  bool seedGiven = false;
  std::string dataDir;
  std::string scene;
  std::string inputFile;
  std::string screenshot;
  std::string assetsDir;
  int width = 480, height = 800;
  bool virtualClock = false;                  // fixed 1/60 s frames (implied by --headless and --screenshot)
  bool help = false;                          // --help: print the usage and stop
  bool version = false;                       // --version: print the version and the asset folders and stop
  std::map<std::string, std::string> values;  // further --name value flags the game declared
};

// A flag the game adds to the command line: "--server URL", "--autoplay".
struct ExtraFlag {
  std::string name;
  bool takesValue;
  std::string help;
  bool lookOnly = false;  // opens a screen for a look: a run given it saves nothing
};

// Draws the scene and pumps window and input events. Registered by the render module.
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual bool Init(const AppOptions& options, std::string& error) = 0;
  // Feeds input for this frame; false when the window was closed.
  virtual bool PumpEvents() = 0;
  virtual void Render(Scene& scene) = 0;
  // Reads back the frame drawn by the last Render; valid until Present.
  virtual bool SaveScreenshot(const std::string& path, std::string& error) = 0;
  // Shows the frame drawn by the last Render (the swap), before the frame limiter waits.
  virtual void Present() {}
  using Factory = std::unique_ptr<Presenter> (*)();
  static void RegisterFactory(Factory f);
};

class App {
 public:
  static void DeclareFlag(ExtraFlag flag);
  // Parses argv into options; false with a message (and usage) on an unknown or malformed flag.
  static bool ParseArgs(int argc, char** argv, AppOptions& out, std::string& error);
  static std::string Usage();
  // The usage line and one line per flag, for --help.
  static std::string Help();
  // Runs the game from options.scene (or the default scene) until quit or --frames: Start, then
  // Iterate once per frame at the platform's pace, then Stop. Defined by the platform half of
  // engine/os/ (the desktop's loop holds the frame limiter).
  static int Run(const AppOptions& options, const std::string& defaultScene);
  // The run in three steps, for a platform's own loop. Start sets up the store, the window and
  // sound, the input script and the first scene: 0 when ready, else the exit code (nothing to
  // stop then). Iterate runs one frame (input, scene, sound, drawing, a scene switch) on the
  // virtual or the real clock; false once the run is over (quit, window closed, the last of
  // --frames, a scene that failed to load). Stop tears down, saves, and gives the exit code.
  static int Start(const AppOptions& options, const std::string& defaultScene);
  static bool Iterate();
  static int Stop();
  // Reads and checks the template library ahead of Start, which then uses it as it is: for a
  // process that forks one child per run from a state no run has touched. Throws SceneDataError.
  static void PreloadTemplates();
  static constexpr float kVirtualStep = 1.0f / 60.0f;  // a virtual clock's frame, and the first real one

  static const AppOptions& options();
  static Scene* scene();
  static const std::string& currentSceneName();
  // Switches scene at the end of this frame; objects marked persistent stay.
  static void LoadScene(const std::string& name);
  static float sceneLoadProgress();
  static bool sceneLoading();
  static void MarkPersistent(class GameObject* root);
  static void Quit(int exitCode = 0);
  static bool quitting();
  // Called after each scene load (the game resets its per-scene state there).
  static void OnSceneLoaded(std::function<void(const std::string&)> hook);
  // A sound device, tried at start unless --headless; the silent backend otherwise.
  using AudioFactory = std::unique_ptr<AudioBackend> (*)(std::string& error);
  static void RegisterAudioFactory(AudioFactory f);
  // Called once per frame before the scene's frame, after input (scripted input, bots).
  static void AddPreFrameHook(std::function<void()> hook);
  // Called once when the run stops (quit, window closed, the last of --frames), before the store's
  // last flush: what is only in memory is saved there.
  static void AddStopHook(std::function<void()> hook);
  // Opens a web page in the desktop's browser; true when the browser was started (headless runs,
  // screenshots and addresses that are not web pages open nothing).
  static bool OpenURL(const std::string& url);
  // Keeps the screen from dimming and locking (a run is played without touching it for a while);
  // where the system or the browser refuses, nothing happens.
  static void KeepScreenOn(bool on);
  // Tests: stands in for the browser (nullptr: the browser again).
  static void SetUrlOpener(std::function<bool(const std::string&)> opener);
};

}  // namespace engine
