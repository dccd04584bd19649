/*
 * Drives one game run from the command line to the exit code. ParseArgs turns the arguments into
 * options; Start copies them into one process-wide State, opens the store, the optional window and
 * sound, and loads the first scene; Iterate advances one frame per call until it returns false;
 * Stop runs the stop hooks, tears down and picks the exit code. Time is counted in whole ticks,
 * taken from a fixed step, the real clock or a recording, so that a recorded run can be stepped
 * again with the same values. LoadScene and Quit only note a request in State, which Iterate acts
 * on near the end of the frame. Flags and factories have to be registered before ParseArgs and
 * Start read them.
 */
#include "engine/App.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Replay.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/os/System.h"
#include "engine/text/GlyphAtlas.h"

namespace engine {
namespace {
// Holds both registrations (hooks, flags, factories, the URL opener), which stay for a later run
// in the same process, and the state of one run, which Start resets or Stop tears down. A new
// per-run field needs its reset in Start, or the next run begins with the old value.
struct State {
  AppOptions options;
  std::unique_ptr<Scene> scene;
  std::string sceneName;
  // Empty means that no switch is waiting; sceneLoading and Iterate both test just that.
  std::string pendingScene;
  bool quit = false;
  int exitCode = 0;
  // Plain pointers that own nothing. They are only compared with the scene's roots, never
  // followed, and Stop clears them once the scene is gone.
  std::vector<GameObject*> persistent;
  std::vector<std::function<void(const std::string&)>> loadedHooks;
  std::vector<std::function<void()>> preFrame;
  std::vector<std::function<void()>> stop;
  std::function<bool(const std::string&)> urlOpener;
  std::vector<ExtraFlag> flags;
  Presenter::Factory presenterFactory = nullptr;
  App::AudioFactory audioFactory = nullptr;
  // The run between Start and Stop.
  std::unique_ptr<Presenter> presenter;
  ScriptedInput script;
  bool scripted = false;
  int frame = 0;
  int code = 0;       // the exit code so far (a failed screenshot, a scene that failed to load)
  bool over = false;  // a last frame was run: Iterate does nothing more
  std::chrono::steady_clock::time_point last;  // when the last frame began (real clock)
  double wallTicks = 0;                        // real time since the first frame, in ticks
  uint64_t usedTicks = 0;                      // of it, handed to frames so far
  bool replay = false;                         // --replay: the recording is the outside world
  std::string replayDir;                       // the store folder made for a replay
  bool templatesPreloaded = false;             // PreloadTemplates: Start does not read them again
};
// The static is built on the first call, so initialisers in other source files can register flags
// and factories before main, in whatever order they run.
State& S() {
  static State s;
  return s;
}
}  // namespace

namespace {
// The constant exists for the side effect of its initialiser, which declares the two flags before
// the command line is parsed. ParseArgs then leaves their values in the options map, where Start
// looks up "replay" and Stop looks up "record-run".
const bool kReplayFlags = [] {
  App::DeclareFlag({"record-run", true, "write the session's recording (seed, steps, input, start state) to FILE"});
  App::DeclareFlag({"replay", true, "play a recording made with --record-run again (with --headless)"});
  return true;
}();

// The local time as seconds of a count that has no time zone (the game's dates are local).
// The local time now as seconds of a UTC-like count, and the zone's offset from UTC.
int64_t LocalClock(int64_t& zoneOffset) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  zoneOffset = tm.tm_gmtoff;
  // The offset is in seconds east of UTC: with a zone two hours ahead, a time of 1000 gives an
  // offset of 7200 and a result of 8200.
  return static_cast<int64_t>(t) + tm.tm_gmtoff;
}
}  // namespace

void Presenter::RegisterFactory(Factory f) { S().presenterFactory = f; }
void App::RegisterAudioFactory(AudioFactory f) { S().audioFactory = f; }
void App::DeclareFlag(ExtraFlag flag) { S().flags.push_back(std::move(flag)); }
const AppOptions& App::options() { return S().options; }
Scene* App::scene() { return S().scene.get(); }
const std::string& App::currentSceneName() { return S().sceneName; }
// Only notes the name, so the running frame finishes with its objects intact. A second call before
// the switch replaces the first, and an empty name cancels a waiting request.
void App::LoadScene(const std::string& name) { S().pendingScene = name; }
bool App::sceneLoading() { return !S().pendingScene.empty(); }
// There is no real progress to measure, since the load happens in one go between frames: a waiting
// request reads 0.9 and anything else reads 1.
float App::sceneLoadProgress() { return S().pendingScene.empty() ? 1.0f : 0.9f; }
void App::MarkPersistent(GameObject* root) {
  // Null is ignored, and a root already in the list is not added twice.
  if (root && std::find(S().persistent.begin(), S().persistent.end(), root) == S().persistent.end())
    S().persistent.push_back(root);
}
// The current frame still runs to its end; Iterate then returns false. Stop prefers this code to
// the one collected in State::code, and a later call overwrites an earlier one.
void App::Quit(int code) {
  S().quit = true;
  S().exitCode = code;
}
bool App::quitting() { return S().quit; }
void App::OnSceneLoaded(std::function<void(const std::string&)> hook) { S().loadedHooks.push_back(std::move(hook)); }
void App::AddPreFrameHook(std::function<void()> hook) { S().preFrame.push_back(std::move(hook)); }
void App::AddStopHook(std::function<void()> hook) { S().stop.push_back(std::move(hook)); }
// The system's browser (os::OpenUrl). Headless runs and addresses that are not web pages only
// log it; false then, and when no browser could be started.
void App::KeepScreenOn(bool on) {
  if (!S().options.headless) os::KeepScreenOn(on);
}

bool App::OpenURL(const std::string& url) {
  Log::Info("open page: %s", url.c_str());
  // A set opener comes before the checks below, so it also answers in headless runs and for
  // addresses that are not web pages.
  if (S().urlOpener) return S().urlOpener(url);
  // rfind with position 0 can match only at the start, which makes it a prefix test.
  const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  if (!web || !S().scene || S().options.headless || !S().options.screenshot.empty()) return false;
  if (os::OpenUrl(url)) return true;
  Log::Warn("open page: no browser could be started for %s", url.c_str());
  return false;
}

void App::SetUrlOpener(std::function<bool(const std::string&)> opener) { S().urlOpener = std::move(opener); }

std::string App::Usage() {
  std::string u =
      "usage: quorvane [--headless] [--frames N] [--seed S] [--data-dir DIR] [--scene NAME] [--input FILE]\n"
      "                [--screenshot FILE] [--assets DIR] [--size WxH]";
  for (auto& f : S().flags) u += " [--" + f.name + (f.takesValue ? " VALUE]" : "]");
  return u + " [--version] [--help]";
}

std::string App::Help() {
  std::string h = Usage() +
                  "\n\n"
                  "  --headless         no window and no sound, virtual clock; prints a report line at the end\n"
                  "  --frames N         run N frames, then exit\n"
                  "  --seed S           seed of the random source (same seed, same run)\n"
                  "  --data-dir DIR     saved progress and settings.ini (default $XDG_DATA_HOME/quorvane)\n"
                  "  --scene NAME       start in assets/scenes/NAME.json instead of the loading scene\n"
                  "  --input FILE       play a script of timed touches and keys\n"
                  "  --screenshot FILE  save the last frame as PNG (with --frames)\n"
                  "  --assets DIR       read the scene data from DIR (else the build's source tree, the\n"
                  "                     install prefix, or $QUORVANE_ASSETS)\n"
                  "  --size WxH         window size in pixels\n";
  for (auto& f : S().flags) {
    std::string name = "  --" + f.name + (f.takesValue ? " VALUE" : "");
    // Pads the name to column 21, where the fixed help text starts, or to one space past a longer
    // name. "  --replay VALUE" has 16 characters and gets five spaces; "  --record-run VALUE" has
    // 20 and gets one.
    name.resize(std::max<size_t>(name.size() + 1, 21), ' ');
    h += name + f.help + "\n";
  }
  h += "  --version          print the version and where the assets were found\n"
       "  --help             print this text\n";
  return h;
}

namespace {
bool ParseArgList(int argc, char** argv, AppOptions& o, std::string& error);
}

bool App::ParseArgs(int argc, char** argv, AppOptions& o, std::string& error) {
  // The platform's own flags (the page's address) come after the command line's.
  std::vector<std::string> more;
  if (!os::PlatformArguments(more, error)) return false;
  if (!more.empty()) {
    std::vector<std::string> all(argv, argv + argc);
    // Platform arguments go last, so where both give the same flag the platform's value overwrites
    // the command line's.
    all.insert(all.end(), more.begin(), more.end());
    // These pointers reach into the strings of "all", which must therefore stay unchanged until
    // ParseArgList returns. The closing null mirrors argv and is not part of the count passed on.
    std::vector<char*> ptrs;
    for (std::string& a : all) ptrs.push_back(a.data());
    ptrs.push_back(nullptr);
    return ParseArgList(static_cast<int>(all.size()), ptrs.data(), o, error);
  }
  return ParseArgList(argc, argv, o, error);
}

namespace {
// Writes each option as it is read, so after a false return the options may be partly filled in.
// When a flag is repeated, its last value stands.
bool ParseArgList(int argc, char** argv, AppOptions& o, std::string& error) {
  // Moves i on to the value, so the loop does not read it again as a flag. The next argument is
  // taken whatever it looks like: "--frames --headless" hands "--headless" to the number check,
  // which refuses it.
  auto need = [&](int& i, const char* flag) -> const char* {
    if (i + 1 >= argc) {
      error = std::string(flag) + " needs a value";
      return nullptr;
    }
    return argv[++i];
  };
  auto integer = [&](const char* text, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text, &end, 10);
    // The whole text has to be one number within the range: "12x" stops before its end, an empty
    // text leaves end at the start, and a number too large for long long sets errno. That is why
    // errno is cleared first.
    return errno == 0 && end && *end == 0 && end != text && out >= lo && out <= hi;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = nullptr;
    long long n = 0;
    if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--version")
      o.version = true;
    else if (a == "--headless")
      o.headless = true;
    else if (a == "--frames") {
      if (!(v = need(i, "--frames"))) return false;
      // The comma operator sets the message first and then returns false; the same form is used
      // for the other errors here.
      if (!integer(v, 0, 100000000, n)) return error = "--frames: expected a whole number", false;
      o.frames = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!(v = need(i, "--seed"))) return false;
      if (!integer(v, 0, INT64_MAX, n)) return error = "--seed: expected a whole number", false;
      o.seed = static_cast<uint64_t>(n);
      o.seedGiven = true;
    } else if (a == "--data-dir") {
      if (!(v = need(i, "--data-dir"))) return false;
      o.dataDir = v;
    } else if (a == "--scene") {
      if (!(v = need(i, "--scene"))) return false;
      o.scene = v;
    } else if (a == "--input") {
      if (!(v = need(i, "--input"))) return false;
      o.inputFile = v;
    } else if (a == "--screenshot") {
      if (!(v = need(i, "--screenshot"))) return false;
      o.screenshot = v;
    } else if (a == "--assets") {
      if (!(v = need(i, "--assets"))) return false;
      o.assetsDir = v;
    } else if (a == "--size") {
      if (!(v = need(i, "--size"))) return false;
      // Both numbers must be read and lie in 64 to 8192. "480x800" passes, while "480" converts
      // only one number and is refused.
      if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width < 64 || o.height < 64 || o.width > 8192 ||
          o.height > 8192)
        return error = "--size: expected WxH", false;
    } else {
      bool known = false;
      for (auto& f : S().flags)
        if (a == "--" + f.name) {
          known = true;
          if (f.takesValue) {
            if (!(v = need(i, a.c_str()))) return false;
            o.values[f.name] = v;
          } else {
            // A flag without a value is stored as "1", so its presence in the map is what tells
            // that it was given.
            o.values[f.name] = "1";
          }
        }
      if (!known) return error = "unknown flag '" + a + "'", false;
    }
  }
  if (o.help || o.version) return true;  // nothing else is looked at
  if (o.headless && !o.screenshot.empty())
    return error = "--screenshot needs a window (drop --headless; SDL_VIDEODRIVER=offscreen works without a display)",
           false;
  if (o.headless || !o.screenshot.empty()) o.virtualClock = true;
  return true;
}
}  // namespace

namespace {
// Replaces the current scene's content with the pending one, for the first scene and for later
// ones. It must run between frames, because objects are destroyed at once. If the load throws, the
// old roots are already gone and sceneName still holds the old name, so both callers end the run.
void SwitchScene(State& s) {
  std::string name = std::move(s.pendingScene);
  // Cleared before the load and the hooks, so a LoadScene call made by a hook survives as a new
  // request for the end of the next frame. A moved-from string is not guaranteed to be empty,
  // hence the explicit clear.
  s.pendingScene.clear();
  Scene& scene = *s.scene;
  // Everything but the persistent roots goes; destroy is immediate between frames.
  std::vector<GameObject*> doomed;
  // The roots are gathered first and destroyed in a second loop, so the list being walked does not
  // change underfoot.
  for (GameObject* r : scene.roots())
    if (std::find(s.persistent.begin(), s.persistent.end(), r) == s.persistent.end()) doomed.push_back(r);
  for (GameObject* r : doomed) scene.DestroyImmediate(r);
  SceneLoader::LoadScene(scene, name);
  s.sceneName = name;
  // Runs after sceneName is set, so currentSceneName already gives the new scene. A hook must not
  // register another one here, since that could reallocate the vector during the loop.
  for (auto& h : s.loadedHooks) h(name);
}
}  // namespace

// The order matters: replay data is merged into the options first, then come the seed, the store,
// the recording or replay, the window and the first scene. Returns 0 when ready, 1 for window
// trouble, 2 for a bad replay, script or record file, and 3 for bad scene data.
int App::Start(const AppOptions& options, const std::string& defaultScene) {
  State& s = S();
  s.options = options;
  s.quit = false;
  s.over = false;
  s.frame = 0;
  s.code = 0;
  s.scripted = false;
  s.wallTicks = 0;
  s.usedTicks = 0;
  s.replay = false;
  if (!options.assetsDir.empty()) Assets::SetRoots(options.assetsDir, Assets::generatedDir(), "--assets");
  Replay::Data replay;
  if (auto it = options.values.find("replay"); it != options.values.end()) {
    std::string bytes, err;
    if (!ReadFile(it->second, bytes) || !Replay::Decode(bytes, replay, err)) {
      // An empty err means that the file could not be read at all, since only Decode is given err
      // to fill.
      Log::Error("--replay: %s: %s", it->second.c_str(), err.empty() ? "cannot read" : err.c_str());
      return 2;
    }
    if (!options.headless || !options.inputFile.empty()) {
      Log::Error("--replay plays headless, without --input");
      return 2;
    }
    if (replay.build != Replay::BuildId())
      Log::Warn("--replay: recorded by another build (%016llx); it may play differently",
                static_cast<unsigned long long>(replay.build));
    // The session's own start: its seed, screen and flags; its frames unless --frames says.
    s.replay = true;
    s.options.seed = replay.seed;
    s.options.seedGiven = true;
    s.options.width = replay.width;
    s.options.height = replay.height;
    // Recorded flags overwrite those of the same name on the command line, so the replay follows
    // the session's settings.
    for (auto& [k, v] : replay.flags) s.options.values[k] = v;
    if (s.options.frames < 0) s.options.frames = static_cast<int>(replay.frames());
    if (s.options.dataDir.empty()) {
      // A folder of its own: nothing of this machine's saved progress plays in.
      std::string dir = (std::filesystem::temp_directory_path() / "quorvane-replay-XXXXXX").string();
      // mkdtemp replaces the X characters in place, which is why it gets the string's own buffer.
      if (!::mkdtemp(dir.data())) {
        Log::Error("--replay: cannot make a folder for the replay's store");
        return 2;
      }
      // Set only for a folder made here. Stop deletes whatever this names, with its contents, so a
      // folder given with --data-dir must not end up in it.
      s.replayDir = dir;
      s.options.dataDir = dir;
    }
  }
  // From here on the merged options count: "run" includes the recording's seed, size and flags,
  // while the "options" parameter is still what the caller passed.
  const AppOptions& run = s.options;
  const uint64_t seed =
      run.seedGiven ? run.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  Random::Seed(seed);
  // A flag that opens a screen for a look makes the whole run one that saves nothing.
  bool lookOnly = false;
  for (const ExtraFlag& f : S().flags)
    if (f.lookOnly && run.values.count(f.name)) lookOnly = true;
  if (!run.dataDir.empty())
    KeyValueStore::Open(run.dataDir, lookOnly);
  else if (lookOnly)
    KeyValueStore::Open(KeyValueStore::dataDir(), true);
  else
    KeyValueStore::Get();
  if (s.replay) {
    // The data is moved away here, so whatever Start needs from it has to be copied out above.
    Replay::BeginReplay(std::move(replay));
  } else {
    // The device identifier first: it is part of the saved progress the session starts from.
    Device::uniqueIdentifier();
    std::vector<std::pair<std::string, std::string>> flags;
    for (auto& [k, v] : run.values)
      if (k != "record" && k != "record-run" && k != "replay" && k != "ghost" && k != "ghost-out")
        flags.emplace_back(k, v);
    int64_t zone = 0;
    const int64_t local = LocalClock(zone);
    Replay::BeginRecording(seed, Vec2(static_cast<float>(run.width), static_cast<float>(run.height)), local, zone,
                           flags);
  }
  Time::Reset();
  Input::Reset();

  // Nothing set up here outlives a failed start but the store.
  auto fail = [&s](int code) {
    s.presenter.reset();
    return code;
  };
  // Nothing draws the glyphs of a game with no window.
  GlyphAtlas::Shared().SetKeepPixels(!run.headless);
  if (!run.headless) {
    if (!s.presenterFactory) {
      Log::Error("this build has no window support; run with --headless");
      return 1;
    }
    s.presenter = s.presenterFactory();
    std::string err;
    if (!s.presenter->Init(run, err)) {
      Log::Error("cannot open the window: %s", err.c_str());
      return fail(1);
    }
    if (s.audioFactory) {
      std::string aerr;
      // A missing sound device is not an error: the factory returns null with a reason, and the
      // run goes on silently.
      if (auto backend = s.audioFactory(aerr))
        Audio::SetBackend(std::move(backend));
      else
        Log::Info("no sound device (%s): playing silently", aerr.c_str());
    }
  }
  Input::SetScreenSize(Vec2(static_cast<float>(run.width), static_cast<float>(run.height)));

  s.script = ScriptedInput();
  if (!options.inputFile.empty()) {
    std::string err;
    if (!s.script.Load(options.inputFile, err)) {
      Log::Error("%s", err.c_str());
      return fail(2);
    }
    s.scripted = true;
  }

  if (auto it = options.values.find("record"); it != options.values.end() && !Input::StartRecording(it->second))
    return fail(2);

  s.scene = std::make_unique<Scene>("game");
  Scene::SetCurrent(s.scene.get());
  try {
    if (!s.templatesPreloaded) SceneLoader::LoadTemplates();
    // The first scene takes the same path as later switches, so the loaded hooks run for it too. A
    // LoadScene request made before Start is overwritten here.
    s.pendingScene = run.scene.empty() ? defaultScene : run.scene;
    SwitchScene(s);
  } catch (const SceneDataError& e) {
    std::fprintf(stderr, "quorvane: %s\n", e.what());
    s.scene.reset();
    return fail(3);
  }
  s.last = std::chrono::steady_clock::now();
  return 0;
}

void App::PreloadTemplates() {
  SceneLoader::LoadTemplates();
  // Set only after the load succeeded, since an exception leaves before this line. It is not
  // cleared again, so later Starts in this process, or in children forked from it, skip the
  // reading.
  S().templatesPreloaded = true;
}

// One frame in fixed order: choose the step, take input, run the hooks and the scene, update
// sound, draw, then switch scene if asked. Once it has returned false for a finished run, further
// calls do nothing.
bool App::Iterate() {
  State& s = S();
  if (s.quit || s.over || !s.scene) return false;
  const AppOptions& options = s.options;
  // Steps are whole ticks, so a recording holds exactly what the frames were given.
  uint32_t ticks = Replay::kVirtualTicks;
  if (s.replay) {
    ticks = Replay::StepTicks(static_cast<uint32_t>(s.frame));
    // A step of zero ticks marks the end of the recording.
    if (ticks == 0) return s.over = true, false;
  } else if (!options.virtualClock) {
    // The real clock: the time since the first frame, handed out in ticks; what is left of a
    // tick is carried to the next frame, so the game's time keeps up with the wall's.
    auto now = std::chrono::steady_clock::now();
    if (s.frame > 0) {
      s.wallTicks += std::chrono::duration<double>(now - s.last).count() * Replay::kTicksPerSecond;
      const double owed = s.wallTicks - static_cast<double>(s.usedTicks);
      // The cast drops the fraction, which stays owed because usedTicks grows by whole ticks only.
      // With 100 ticks used and 102.75 elapsed, this frame gets 2; at 105.25 elapsed, 3.25 are
      // owed and the next gets 3. The lower bound of 1 also covers a negative debt, possible after
      // the first frame's fixed step; the upper bound is one day.
      ticks = static_cast<uint32_t>(std::clamp(owed, 1.0, 86400.0 * Replay::kTicksPerSecond));
    }
    s.usedTicks += ticks;
    s.last = now;
  }
  const float dt = static_cast<float>(ticks) / static_cast<float>(Replay::kTicksPerSecond);
  const uint32_t frame = Replay::BeginFrame(ticks);
  Input::BeginFrame();
  // Recorded input is stamped with the same moment at which the script is fed below, the current
  // time plus this frame's step.
  Input::SetRecordTime(Time::unscaledTime + dt);
  if (s.replay) {
    Replay::FeedFrame(frame);
  } else {
    // Only input arriving between the two SetCapturing calls is captured. The pre-frame hooks run
    // outside it, and they run in a replay as well, so what they feed is produced again rather
    // than played back.
    Replay::SetCapturing(true);
    // Without a presenter there is no window to close, so a headless run always counts as open.
    const bool open = !s.presenter || s.presenter->PumpEvents();
    Input::FeedAppState();
    if (open && s.scripted) s.script.Feed(Time::unscaledTime + dt);
    Replay::SetCapturing(false);
    if (!open) return s.over = true, false;
  }
  for (auto& h : s.preFrame) h();
  s.scene->Frame(dt);
  Audio::Update(Time::unscaledDeltaTime);
  ++s.frame;
  // The counter has already gone up, so --frames 1 ends after the first frame. The test comes
  // after the work, which means --frames 0 also runs one frame.
  const bool lastFrame = options.frames >= 0 && s.frame >= options.frames;
  if (s.presenter) {
    s.presenter->Render(*s.scene);
    // The picture has to be read between Render and Present, as it is valid only until Present. A
    // failed save sets the exit code but lets the frame finish.
    if (lastFrame && !options.screenshot.empty()) {
      std::string err;
      if (!s.presenter->SaveScreenshot(options.screenshot, err)) {
        Log::Error("screenshot: %s", err.c_str());
        s.code = 4;
      }
    }
    s.presenter->Present();
  }
  // Done after drawing, so the frame shown still belongs to the old scene. It also happens on the
  // last frame, where a failed load still turns the exit code into 3.
  if (!s.pendingScene.empty()) {
    try {
      SwitchScene(s);
    } catch (const SceneDataError& e) {
      std::fprintf(stderr, "quorvane: %s\n", e.what());
      s.code = 3;
      return s.over = true, false;
    }
  }
  if (lastFrame) return s.over = true, false;
  return !s.quit;
}

int App::Stop() {
  State& s = S();
  // Read before the hooks run, so a Quit call made by a stop hook no longer changes the result.
  const int code = s.quit ? s.exitCode : s.code;
  // The hooks come first because they may still need the scene, and what they save has to reach
  // the store before the flush below.
  for (auto& h : s.stop) h();
  s.scene.reset();
  s.persistent.clear();
  s.presenter.reset();
  KeyValueStore::Get().Flush();
  // A recording asked for and not written fails the run, as a screenshot does.
  bool unwritten = !Input::StopRecording();
  // A replay does not write a recording, even when the flag is among its options.
  if (auto it = s.options.values.find("record-run");
      it != s.options.values.end() && !s.replay && !Replay::Save(it->second)) {
    Log::Error("--record-run: cannot write %s", it->second.c_str());
    unwritten = true;
  }
  if (!s.replayDir.empty()) {
    // Passing an error code keeps a failed removal from throwing; the leftover folder does not
    // change the exit code.
    std::error_code ec;
    std::filesystem::remove_all(s.replayDir, ec);
    s.replayDir.clear();
  }
  // An unwritten recording gives 4 only when nothing else went wrong; an earlier non-zero code is
  // kept.
  if (unwritten && code == 0) return 4;
  return code;
}

}  // namespace engine
