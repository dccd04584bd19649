// The browser's main loop: the page calls us once per animation frame. First the saved progress
// is read in from IndexedDB (asynchronous there), then the game starts. On the virtual clock a
// headless run is not held to the display: it runs frames for a slice of each callback.
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/App.h"
#include "engine/Input.h"

namespace engine {
namespace {
enum class Phase { loading, running, over };
struct Loop {
  AppOptions options;
  std::string defaultScene;
  Phase phase = Phase::loading;
  bool dataReady = false;
  int frames = 0;
  std::chrono::steady_clock::time_point began;
  double busyMs = 0;  // time spent inside Iterate
};
Loop& L() {
  static Loop loop;
  return loop;
}

// Mounts IndexedDB at /data and reads it in. Module.qvSyncData writes it back, one sync at a
// time (a save during one runs another after it; `done` is called once a sync that began after
// the call has finished): after every store write (SyncFolder), when the page goes away (a
// purchase, then closing the tab, keeps the purchase) and when the game ends.
EM_JS(void, qv_mount_data, (), {
  try {
    FS.mkdir('/data');
  } catch (e) {
  }
  FS.mount(IDBFS, {}, '/data');
  var busy = false, again = false, waiting = [], running = [];
  Module.qvSyncData = function(done) {
    if (done) waiting.push(done);
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    again = false;
    running = waiting;
    waiting = [];
    FS.syncfs(
        false, function(err) {
          busy = false;
          if (err) console.warn('saving progress: ' + err);
          running.forEach(function(f) { f(); });
          if (again || waiting.length) Module.qvSyncData();
        });
  };
  window.addEventListener(
      'pagehide', function() { Module.qvSyncData(); });
  document.addEventListener(
      'visibilitychange', function() {
        if (document.visibilityState == 'hidden') Module.qvSyncData();
      });
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function(){});
  // Browsers hold sound back until the player touches the page: the first touch or key lets it go.
  var wake = function() {
    if (typeof AL == 'undefined' || !AL.contexts) return;
    for (var k in AL.contexts) {
      var c = AL.contexts[k];
      if (c && c.audioCtx && c.audioCtx.state == 'suspended') c.audioCtx.resume();
    }
  };
  [ 'pointerdown', 'touchend', 'keydown' ].forEach(function(t) { window.addEventListener(t, wake, true); });
  // The phone's back gesture is the game's back key (Escape: pause in a run, settings on the
  // menu): the page keeps one history entry of its own to step back from.
  history.pushState({quorvane : 1}, '');
  window.addEventListener(
      'popstate', function() {
        // Once the game is closed the back gesture leaves the page, as it would leave an app.
        if (Module.qvClosed) return history.back();
        history.pushState({quorvane : 1}, '');
        var key = {key : 'Escape', code : 'Escape', keyCode : 27, which : 27, bubbles : true};
        window.dispatchEvent(new KeyboardEvent('keydown', key));
        setTimeout(
            function() { window.dispatchEvent(new KeyboardEvent('keyup', key)); }, 50);
      });
  FS.syncfs(
      true, function(err) {
        if (err) console.warn('reading saved progress: ' + err);
        _qv_web_data_ready();
      });
});

// Tells the page the game ended (its code), after the last save went out. What the game held
// of the browser goes with it: a screen kept awake (QUIT in a run's pause), the sound's contexts.
EM_JS(void, qv_game_over, (int code), {
  Module.qvWakeWanted = false;
  if (Module.qvWakeLock) Module.qvWakeLock.release().catch(function(){});
  if (typeof AL != 'undefined' && AL.contexts)
    for (var k in AL.contexts) {
      var c = AL.contexts[k];
      if (c && c.audioCtx && c.audioCtx.state != 'closed') c.audioCtx.close().catch(function(){});
    }
  Module.qvSyncData(function() {
    if (Module.onGameOver) Module.onGameOver(code);
  });
});

// The page shows the scene it is in (data-scene on <html>), for whoever drives the page.
EM_JS(void, qv_mark_scene, (const char* name), { document.documentElement.dataset.scene = UTF8ToString(name); });

void Finish() {
  Loop& l = L();
  l.phase = Phase::over;
  emscripten_cancel_main_loop();
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - l.began).count();
  const int code = App::Stop();
  if (l.frames > 0)
    std::fprintf(stderr, "web: %d frames, %.3f ms a frame in the game, %.0f ms in all\n", l.frames, l.busyMs / l.frames,
                 wall);
  qv_game_over(code);
}

void Step() {
  Loop& l = L();
  if (l.phase == Phase::loading) {
    if (!l.dataReady) return;
    if (const int code = App::Start(l.options, l.defaultScene); code != 0) {
      l.phase = Phase::over;
      emscripten_cancel_main_loop();
      qv_game_over(code);
      return;
    }
    l.phase = Phase::running;
    l.began = std::chrono::steady_clock::now();
  }
  if (l.phase != Phase::running) return;
  using clock = std::chrono::steady_clock;
  // A headless counted run goes as fast as it can, yielding to the page every slice.
  const bool flatOut = l.options.headless && l.options.virtualClock;
  const auto sliceEnd = clock::now() + std::chrono::milliseconds(flatOut ? 40 : 0);
  do {
    const auto t0 = clock::now();
    const bool more = App::Iterate();
    l.busyMs += std::chrono::duration<double, std::milli>(clock::now() - t0).count();
    ++l.frames;
    if (!more) return Finish();
  } while (flatOut && clock::now() < sliceEnd);
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void qv_web_data_ready() { L().dataReady = true; }

// The page was hidden / shown again (shell.js, on visibilitychange): the game pauses a run.
extern "C" EMSCRIPTEN_KEEPALIVE void qv_pause() { Input::AppBackground(true); }
extern "C" EMSCRIPTEN_KEEPALIVE void qv_resume() { Input::AppBackground(false); }

int App::Run(const AppOptions& options, const std::string& defaultScene) {
  Loop& l = L();
  l.options = options;
  l.defaultScene = defaultScene;
  App::OnSceneLoaded([](const std::string& name) { qv_mark_scene(name.c_str()); });
  qv_mount_data();
  // 0: the browser's own pace (requestAnimationFrame); never returns here.
  emscripten_set_main_loop(Step, 0, 1);
  return 0;
}

}  // namespace engine
