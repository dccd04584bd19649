#pragma once
// Resumable tasks: C++20 coroutines owned by a behaviour and advanced once per frame.
//   Task Blink() { for (;;) { Toggle(); co_await Wait(0.5f); } }
//   StartTask(Blink());
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;
  enum class WaitKind { none, seconds, realtime, frame, until, child };

  struct promise_type {
    WaitKind wait = WaitKind::none;
    float seconds = 0;
    std::function<bool()> until;
    Handle child;
    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }  // game logic has no exceptions
  };

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  // Runs until the first wait (as starting a task should), then frame by frame through Step.
  void Begin() {
    if (h_ && !h_.done()) h_.resume();
  }
  // Advances by one frame; true when the task has finished.
  bool Step(float dt, float unscaledDt) { return StepHandle(h_, dt, unscaledDt); }
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }

  // co_await on a sub-task runs it to its end before the caller goes on.
  bool await_ready() const noexcept { return done(); }
  bool await_suspend(Handle parent) {
    h_.resume();
    if (h_.done()) return false;
    parent.promise().wait = WaitKind::child;
    parent.promise().child = h_;
    return true;
  }
  void await_resume() const noexcept {}

 private:
  static bool StepHandle(Handle h, float dt, float udt) {
    if (!h || h.done()) return true;
    auto& p = h.promise();
    switch (p.wait) {
      case WaitKind::none:
      case WaitKind::frame: break;
      case WaitKind::seconds:
        p.seconds -= dt;
        if (p.seconds > 1e-5f) return false;  // float steps must not cost a whole frame
        break;
      case WaitKind::realtime:
        p.seconds -= udt;
        if (p.seconds > 1e-5f) return false;  // float steps must not cost a whole frame
        break;
      case WaitKind::until:
        if (!p.until()) return false;
        p.until = nullptr;
        break;
      case WaitKind::child:
        if (!StepHandle(p.child, dt, udt)) return false;
        p.child = {};  // owned (and freed) by the awaiting expression
        break;
    }
    p.wait = WaitKind::none;
    h.resume();
    return h.done();
  }
  Handle h_;
};

// Waits this many seconds of game time (stands still while paused).
struct Wait {
  float seconds;
  bool await_ready() const noexcept { return seconds <= 0; }
  void await_suspend(Task::Handle h) const {
    h.promise().wait = Task::WaitKind::seconds;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

// Waits this many seconds of real time (runs on while paused, e.g. a resume countdown).
struct WaitRealtime {
  float seconds;
  bool await_ready() const noexcept { return seconds <= 0; }
  void await_suspend(Task::Handle h) const {
    h.promise().wait = Task::WaitKind::realtime;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const { h.promise().wait = Task::WaitKind::frame; }
  void await_resume() const noexcept {}
};

// Waits until the condition holds; tested now, then once per frame.
// GCC 12 destroys temporaries of a co_await expression twice. The condition is moved out into the
// promise (a moved-from function is empty, so a second destruction is harmless), but a lambda
// with captures must not be a temporary there: write QV_WAIT_UNTIL(lambda) or name the awaiter.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Task::Handle h) {
    auto& p = h.promise();
    p.until = std::move(condition);
    if (p.until()) {
      p.until = nullptr;
      return false;  // already true: go on without waiting a frame
    }
    p.wait = Task::WaitKind::until;
    return true;
  }
  void await_resume() const noexcept {}
};

}  // namespace engine

// co_await of a condition whose lambda captures: the awaiter is a named local, not a temporary.
#define QV_WAIT_UNTIL(...)                         \
  do {                                             \
    ::engine::WaitUntil qvWaitUntil_{__VA_ARGS__}; \
    co_await qvWaitUntil_;                         \
  } while (0)
