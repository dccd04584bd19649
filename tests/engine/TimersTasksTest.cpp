/*
 * Runs named timers and coroutine tasks of a behaviour through simulated frames and checks when
 * they fire. Timed's routines and tasks append stamped lines to the shared gLog, and the tests
 * compare that log with the expected times. Frames moves the clock, so a test starts its timers or
 * tasks first and then steps frames to see the effect. The random source is tested here too,
 * without the fixture.
 */
#include <string>
#include <vector>

#include "TestEnv.h"
#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace {

std::vector<std::string> gLog;

class Timed : public engine::Behaviour {
  QV_COMPONENT(Timed)
 public:
  // Invoke, InvokeRepeating and CancelInvoke find a routine by these strings, so a name that is
  // not set up here, such as "Nope", is an error when used.
  Timed() {
    Routine("Ping", [this] { gLog.push_back("ping@" + Stamp()); });
    Routine("Pong", [this] { gLog.push_back("pong@" + Stamp()); });
    Routine("SelfCancel", [this] {
      gLog.push_back("self");
      CancelInvoke("SelfCancel");
    });
  }
  // Two decimals hide the rounding error that builds up from adding 0.05 again and again, so the
  // stamps can be compared as text.
  static std::string Stamp() {
    char b[16];
    std::snprintf(b, sizeof b, "%.2f", engine::Time::time);
    return b;
  }
  // Started at 0.00, it resumes at 0.50, passes one frame to 0.55, and then waits for Child's 0.25
  // s, which ends at 0.80. It carries on in the same frame as Child finishes, so the last two
  // stamps are equal.
  engine::Task Steps() {
    gLog.push_back("task begin@" + Stamp());
    co_await engine::Wait{0.5f};
    gLog.push_back("task waited@" + Stamp());
    co_await engine::NextFrame{};
    co_await Child();
    gLog.push_back("task after child@" + Stamp());
  }
  engine::Task Child() {
    co_await engine::Wait{0.25f};
    gLog.push_back("child done@" + Stamp());
  }
  // Has no end of its own and stops when its behaviour is deactivated. ticks goes up once on
  // starting and once more for each frame it resumes in.
  engine::Task Forever() {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  }
  int ticks = 0;
};

class Stepped : public engine::Behaviour {
  QV_COMPONENT(Stepped)
 public:
  void Update() override { ++updates; }
  void LateUpdate() override { ++lates; }
  int updates = 0, lates = 0;
};

class TimersTasks : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    gLog.clear();
    obj = scene->CreateObject("T");
    t = obj->AddComponent<Timed>();
  }
  engine::GameObject* obj = nullptr;
  Timed* t = nullptr;
};

// Frames of 0.05 s keep the stamps readable.
constexpr float kDt = 0.05f;

TEST_F(TimersTasks, InvokesFireInTimeOrderOnGameTime) {
  // Started in the opposite order to their due times, so the log shows sorting by time and not by
  // call.
  t->Invoke("Pong", 0.3f);
  t->Invoke("Ping", 0.1f);
  EXPECT_TRUE(t->IsInvoking("Ping"));
  Frames(10, kDt);
  EXPECT_EQ(gLog, (std::vector<std::string>{"ping@0.10", "pong@0.30"}));
  EXPECT_FALSE(t->IsInvoking());
}

TEST_F(TimersTasks, RepeatingCancelAndPause) {
  t->InvokeRepeating("Ping", 0.1f, 0.2f);
  Frames(6, kDt);  // 0.10, 0.30
  engine::Time::timeScale = 0;
  // Twenty frames are a full second of unscaled time, enough for several more pings if timers
  // ignored timeScale.
  Frames(20, kDt);  // paused: game time stands still
  engine::Time::timeScale = 1;
  Frames(4, kDt);  // 0.50
  t->CancelInvoke("Ping");
  // Runs on to 1.00, past the 0.70 and 0.90 at which a timer still alive would have fired.
  Frames(10, kDt);
  EXPECT_EQ(gLog, (std::vector<std::string>{"ping@0.10", "ping@0.30", "ping@0.50"}));
}

TEST_F(TimersTasks, RoutineMayCancelItself) {
  // The routine cancels its own timer while that timer is firing, so the timer must not be queued
  // again after the call returns.
  t->InvokeRepeating("SelfCancel", 0, 0.1f);
  Frames(10, kDt);
  EXPECT_EQ(gLog, std::vector<std::string>{"self"});
}

TEST_F(TimersTasks, UnknownRoutineIsALoudErrorNotASilentNoOp) {
  // The error count is a running total, so the test looks at the difference.
  int before = engine::Log::ErrorCount();
  t->Invoke("Nope", 0.1f);
  EXPECT_EQ(engine::Log::ErrorCount(), before + 1);
  EXPECT_FALSE(t->IsInvoking());
  EXPECT_FALSE(t->CallRoutine("Nope"));
}

TEST_F(TimersTasks, DeactivationStopsTimersAndTasks) {
  t->Invoke("Ping", 0.2f);
  t->StartTask(t->Forever());
  Frames(2, kDt);
  int ticks = t->ticks;
  // Game time is 0.10 here and Ping is due at 0.20, so it is still pending. The ten frames that
  // follow go well past that time.
  obj->SetActive(false);
  Frames(10, kDt);
  EXPECT_EQ(t->ticks, ticks);
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(t->runningTasks(), 0);
}

TEST_F(TimersTasks, TaskWaitsAndSubTasksRunInOrder) {
  t->StartTask(t->Steps());
  EXPECT_EQ(gLog, std::vector<std::string>{"task begin@0.00"});  // runs at once up to its first wait
  Frames(30, kDt);
  EXPECT_EQ(gLog, (std::vector<std::string>{"task begin@0.00", "task waited@0.50", "child done@0.80",
                                            "task after child@0.80"}));
  EXPECT_EQ(t->runningTasks(), 0);
}

TEST_F(TimersTasks, WaitFollowsTimeScaleButRealtimeDoesNot) {
  struct Flags {
    bool scaled = false, real = false;
  } f;
  // A lambda coroutine reads its captures from the lambda object, not from its own frame. Both
  // lambdas and f therefore have to stay alive for as long as the tasks may resume, which calling
  // a temporary lambda would break.
  auto scaled = [&f]() -> engine::Task {
    co_await engine::Wait{0.2f};
    f.scaled = true;
  };
  auto real = [&f]() -> engine::Task {
    co_await engine::WaitRealtime{0.2f};
    f.real = true;
  };
  t->StartTask(scaled());
  t->StartTask(real());
  engine::Time::timeScale = 0;
  Frames(10, kDt);
  EXPECT_FALSE(f.scaled);
  EXPECT_TRUE(f.real);
}

// Conditions with heap-owning captures, already true and not yet true.
TEST_F(TimersTasks, WaitUntilWithCapturesOnTemporaries) {
  bool go = false;
  int stage = 0;
  auto body = [&]() -> engine::Task {
    // 200 characters are too many for a string's inline buffer, so each captured copy owns heap
    // memory and a condition destroyed too early or twice is likely to show.
    std::string big(200, 'x');
    QV_WAIT_UNTIL([big] { return !big.empty(); });
    stage = 1;
    QV_WAIT_UNTIL([big, &go] { return go && big.size() == 200; });
    co_await engine::WaitUntil{[] { return true; }};  // a temporary is fine without captures
    stage = 2;
  };
  t->StartTask(body());
  // The first condition is already true, so StartTask runs past it without needing a frame.
  EXPECT_EQ(stage, 1);
  Frames(3, kDt);
  EXPECT_EQ(stage, 1);
  go = true;
  Frames(1, kDt);
  EXPECT_EQ(stage, 2);
}

TEST_F(TimersTasks, DestroyedBehaviourDropsItsTimers) {
  t->InvokeRepeating("Ping", 0.05f, 0.05f);
  // Destroy takes effect later, not at once: the object still gets its timer in the next frame and
  // is gone afterwards.
  engine::Destroy(obj);
  Frames(5, kDt);
  // Only the one due in the frame it was destroyed in; none after.
  EXPECT_EQ(gLog, std::vector<std::string>{"ping@0.05"});
  EXPECT_EQ(scene->objectCount(), 0u);
}

TEST(RandomSource, SeededAndInRange) {
  engine::Random::Seed(42);
  std::vector<int> first;
  for (int i = 0; i < 100; ++i) first.push_back(engine::Random::Range(0, 3));
  engine::Random::Seed(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(engine::Random::Range(0, 3), first[static_cast<size_t>(i)]);
  bool seen[3] = {};
  for (int v : first) {
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);  // half-open
    seen[v] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  // An empty range gives back its lower bound.
  EXPECT_EQ(engine::Random::Range(5, 5), 5);
  for (int i = 0; i < 1000; ++i) {
    float f = engine::Random::Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);  // closed
  }
}

// The frame loops pass by a behaviour while it has no timer, no task and its class no Update; it
// is stepped again from the frame it starts one, however long it sat idle; a class's own
// moments keep running beside it.
TEST_F(TimersTasks, AnIdleBehaviourIsSteppedAgainOnceItStartsATimerOrATask) {
  auto* s = scene->CreateObject("S")->AddComponent<Stepped>();
  Frames(5, kDt);
  EXPECT_TRUE(gLog.empty());
  t->Invoke("Ping", 0.1f);
  Frames(3, kDt);
  // Five frames bring the clock to 0.25, so a delay of 0.1 ends at 0.35, counted from the call and
  // not from when the behaviour went idle.
  EXPECT_EQ(gLog, (std::vector<std::string>{"ping@0.35"}));
  Frames(5, kDt);
  t->StartTask(t->Forever());
  // Read after StartTask, which has already run the first pass, so the four frames add exactly
  // four.
  const int before = t->ticks;
  Frames(4, kDt);
  EXPECT_EQ(t->ticks, before + 4);
  t->InvokeRepeating("Pong", 0, 0.1f);
  Frames(2, kDt);
  EXPECT_EQ(gLog.size(), 3u) << "a timer beside a running task";
  // 5 + 3 + 5 + 4 + 2 frames make 19, so Stepped missed none while Timed was idle.
  EXPECT_EQ(s->updates, 19);
  EXPECT_EQ(s->lates, 19);
}

}  // namespace

QV_REGISTER_COMPONENT(Timed)
QV_REGISTER_COMPONENT(Stepped)
