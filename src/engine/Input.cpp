/*
 * Keeps the input of the current frame in file-level state that the game polls: held keys with
 * their press and release edges, one pointer's touch and the typed text. Pointer, key and text
 * feeders change that state and report to Replay; while a recording runs, pointer events and the
 * presses of named keys also become script lines. ScriptedInput parses the same format into events
 * sorted by time and plays them through these feeders, so a script and a real player take one
 * path. BeginFrame has to come before a frame's events, because it clears the edges and text they
 * set.
 */
#include "engine/Input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Replay.h"
#include "engine/os/System.h"

namespace engine {
namespace {
constexpr int kKeys = static_cast<int>(Key::count);
// Indexed by Key: gKey is the level that lasts between frames, gDown and gUp are edges that
// BeginFrame clears. Key::count is only the size and must not be used as an index.
bool gKey[kKeys], gDown[kKeys], gUp[kKeys];
std::vector<Touch> gTouches;
std::string gText;  // its capacity is kept from frame to frame
Vec2 gScreen{480, 800};
bool gPointerHeld = false;
Vec2 gLastPos{0.0f};
int gLastTap = 1;
// Where the app is (-1: no change asked since the last frame fed it).
int gAwayAsked = -1;
// The recording is kept in memory and written whole when it stops, so a full disk is reported
// instead of leaving a cut-off script; its room is taken once, not while playing.
bool gRecording = false;
std::string gRecordPath, gRecordText;
double gRecordTime = 0;
constexpr const char* kRecordHeader = "# recorded input: seconds since start, event\n";
void Record(const char* kind, Vec2 pos) {
  if (!gRecording) return;
  char line[96];
  std::snprintf(line, sizeof line, "%.4f %s %.1f %.1f\n", gRecordTime, kind, pos.x, pos.y);
  gRecordText += line;
}
// --input scripts are hand-written or recorded: some bytes per event.
constexpr size_t kMaxScriptBytes = 16 * 1024 * 1024;
}  // namespace

bool Input::StartRecording(const std::string& path) {
  // Recording is switched on only at the end, so a failed start leaves it off.
  gRecording = false;
  // Written once now, so that a folder that cannot take it is said at the start.
  std::string error;
  if (!os::WriteFileAtomic(path, kRecordHeader, &error)) {
    Log::Error("--record: %s", error.c_str());
    return false;
  }
  gRecordPath = path;
  // Room for 1,048,576 bytes: at about 25 bytes for a line such as "12.3456 move 240.0 400.0",
  // some 40,000 events before the string has to grow.
  gRecordText.reserve(1 << 20);
  gRecordText = kRecordHeader;
  gRecording = true;
  return true;
}

void Input::SetRecordTime(double seconds) { gRecordTime = seconds; }

bool Input::StopRecording() {
  // Stopping when nothing is being recorded counts as success, so a second call does no harm.
  if (!gRecording) return true;
  gRecording = false;
  std::string error;
  const bool ok = os::WriteFileAtomic(gRecordPath, gRecordText, &error);
  if (!ok) Log::Error("--record: %s; the input played was not recorded", error.c_str());
  gRecordText.clear();
  return ok;
}

int Input::touchCount() { return static_cast<int>(gTouches.size()); }
// The index is not checked and must be below touchCount(). The reference points into the list, so
// it must not be kept past the next BeginFrame, PointerDown or Reset.
const Touch& Input::GetTouch(int i) { return gTouches[static_cast<size_t>(i)]; }
bool Input::GetKey(Key k) { return gKey[static_cast<int>(k)]; }
bool Input::GetKeyDown(Key k) { return gDown[static_cast<int>(k)]; }
bool Input::GetKeyUp(Key k) { return gUp[static_cast<int>(k)]; }
Vec2 Input::screenSize() { return gScreen; }
void Input::SetScreenSize(Vec2 s) { gScreen = s; }

void Input::BeginFrame() {
  std::fill(std::begin(gDown), std::end(gDown), false);
  std::fill(std::begin(gUp), std::end(gUp), false);
  gText.clear();
  // Ended touches are gone; a held finger that does not move this frame is stationary.
  std::erase_if(gTouches,
                [](const Touch& t) { return t.phase == TouchPhase::ended || t.phase == TouchPhase::canceled; });
  for (Touch& t : gTouches) {
    t.phase = TouchPhase::stationary;
    t.deltaPosition = Vec2(0.0f);
  }
}

namespace {
// Whole pixels: what a recording keeps is what the game saw.
Vec2 WholePixels(Vec2 p) { return Vec2(std::round(p.x), std::round(p.y)); }
}  // namespace

void Input::PointerDown(Vec2 pos, int tapCount) {
  pos = WholePixels(pos);
  // Replay takes the tap count as one byte, hence the clamp to 1..255; the touch itself keeps the
  // count as given.
  Replay::NoteInput(Replay::EventKind::down, pos, static_cast<uint8_t>(std::clamp(tapCount, 1, 255)));
  // There is one finger at most: a new press replaces whatever touch is there, even one that ended
  // in this frame.
  gTouches.clear();
  Touch t;
  t.position = pos;
  t.phase = TouchPhase::began;
  t.tapCount = tapCount;
  gTouches.push_back(t);
  gPointerHeld = true;
  gLastPos = pos;
  gLastTap = tapCount;
  Record("down", pos);
}

void Input::PointerMove(Vec2 pos) {
  // Movement without a press, such as a hovering mouse, is dropped.
  if (!gPointerHeld || gTouches.empty()) return;
  pos = WholePixels(pos);
  Replay::NoteInput(Replay::EventKind::move, pos);
  Touch& t = gTouches.front();
  // Summed, because several moves may arrive in one frame: a touch going from x = 100 to 110 and
  // then 125 reports a delta of 25.
  t.deltaPosition += pos - t.position;
  t.position = pos;
  // A touch that began in this frame stays `began`, or the game would miss the press.
  if (t.phase != TouchPhase::began) t.phase = TouchPhase::moved;
  gLastPos = pos;
  Record("move", pos);
}

void Input::PointerUp(Vec2 pos) {
  if (!gPointerHeld) return;
  pos = WholePixels(pos);
  Replay::NoteInput(Replay::EventKind::up, pos);
  if (gTouches.empty()) gTouches.push_back(Touch{});
  Touch& t = gTouches.front();
  t.deltaPosition += pos - t.position;
  t.position = pos;
  t.phase = TouchPhase::ended;
  t.tapCount = gLastTap;
  gPointerHeld = false;
  Record("up", pos);
}

const std::string& Input::typedText() { return gText; }

// Pieces arriving in one frame are joined. Text goes to Replay but not into a recording, whose
// format has no event for it.
void Input::TextEvent(const char* utf8) {
  if (!utf8) return;
  Replay::NoteInput(Replay::EventKind::text, Vec2(0.0f), 0, utf8);
  gText += utf8;
}

void Input::KeyEvent(Key k, bool down) {
  int i = static_cast<int>(k);
  // A key repeated by the keyboard does not change the level, so it gives neither a Replay event
  // nor a new edge.
  if (down != gKey[i])
    Replay::NoteInput(down ? Replay::EventKind::keyDown : Replay::EventKind::keyUp, Vec2(0.0f),
                      static_cast<uint8_t>(i));
  if (down && !gKey[i]) {
    gDown[i] = true;
    // The script's key event is a press and release; WASD stand for the arrows.
    static const char* names[] = {"left", "right", "up",   "down",  "space", "escape", "enter",
                                  "up",   "left",  "down", "right", nullptr, nullptr,  "background"};
    // The names follow the order of Key: Key::a is 8 and names[8] is "left". A null entry, as for
    // p and backspace, is not recorded.
    if (gRecording && i < static_cast<int>(sizeof names / sizeof *names) && names[i]) {
      char line[64];
      std::snprintf(line, sizeof line, "%.4f key %s\n", gRecordTime, names[i]);
      gRecordText += line;
    }
  }
  if (!down && gKey[i]) gUp[i] = true;
  // Stored last, since the checks above compare with the previous level.
  gKey[i] = down;
}

void Input::AppBackground(bool away) { gAwayAsked = away ? 1 : 0; }

void Input::FeedAppState() {
  // Only the latest request counts: leaving and returning between two feeds ends as a release of a
  // key that was not held, which does nothing.
  if (gAwayAsked < 0) return;
  KeyEvent(Key::background, gAwayAsked == 1);
  gAwayAsked = -1;
}

// Clears held keys without release edges or Replay events. The screen size and a running recording
// are left as they are.
void Input::Reset() {
  std::fill(std::begin(gKey), std::end(gKey), false);
  std::fill(std::begin(gDown), std::end(gDown), false);
  std::fill(std::begin(gUp), std::end(gUp), false);
  gTouches.clear();
  gText.clear();
  gPointerHeld = false;
  gAwayAsked = -1;
}

// ---------- scripted ----------

namespace {
bool KeyByName(const std::string& w, Key& k) {
  static const std::pair<const char*, Key> names[] = {
      {"left", Key::left},   {"right", Key::right}, {"up", Key::up},
      {"down", Key::down},   {"space", Key::space}, {"escape", Key::escape},
      {"back", Key::escape}, {"enter", Key::enter}, {"background", Key::background}};
  for (auto& [n, key] : names)
    if (w == n) {
      k = key;
      return true;
    }
  return false;
}
}  // namespace

bool ScriptedInput::Load(const std::string& path, std::string& error) {
  std::string text, why;
  switch (os::ReadFileBounded(path, text, kMaxScriptBytes, why)) {
    case os::ReadResult::ok: break;
    case os::ReadResult::missing: error = path + ": cannot read input file: no such file"; return false;
    case os::ReadResult::unreadable: error = path + ": cannot read input file: " + why; return false;
  }
  if (!Parse(text, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

// The script is usable only after true: a bad line stops the reading with the events before it
// already stored.
bool ScriptedInput::Parse(const std::string& text, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  events_.clear();
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    Event e;
    if (!(ls >> e.time >> e.kind)) {
      // A line of blanks, or the lone "\r" of a Windows line end, also fails the read above and is
      // skipped, not refused.
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      error = "line " + std::to_string(lineNo) + ": expected '<seconds> <event>'";
      return false;
    }
    // The centre is worked out while parsing, (240, 400) for 480 x 800, so a later SetScreenSize
    // does not move these events.
    Vec2 c = gScreen * 0.5f;
    if (e.kind == "key" || e.kind == "swipe") {
      Key k = Key::left;  // Parse let only known names through
      if (!(ls >> e.word) || !KeyByName(e.word, k) ||
          (e.kind == "swipe" && k != Key::left && k != Key::right && k != Key::up && k != Key::down)) {
        error = "line " + std::to_string(lineNo) + ": bad " + e.kind + " direction";
        return false;
      }
      // A half-given position counts as none: "swipe left 100" starts at the centre.
      if (!(ls >> e.pos.x >> e.pos.y)) e.pos = c;
    } else if (e.kind == "tap" || e.kind == "doubletap" || e.kind == "down" || e.kind == "move" || e.kind == "up") {
      if (!(ls >> e.pos.x >> e.pos.y)) {
        if (e.kind == "tap" || e.kind == "doubletap")
          e.pos = c;
        else {
          error = "line " + std::to_string(lineNo) + ": " + e.kind + " needs X Y";
          return false;
        }
      }
    } else {
      error = "line " + std::to_string(lineNo) + ": unknown event '" + e.kind + "'";
      return false;
    }
    events_.push_back(e);
  }
  // Feed walks the list once, forwards, so it must be in time order. The stable sort keeps file
  // order for equal times, so a "down" and "up" at the same second are not swapped.
  std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
  next_ = 0;
  return true;
}

void ScriptedInput::Feed(double now) {
  // Multi-frame gestures first: they were begun on earlier frames.
  for (auto& p : pending_) {
    // Gesture steps are counted in calls of Feed, not seconds: a step queued with 1 runs on the
    // next call.
    if (--p.framesLeft > 0) continue;
    if (p.kind == "keyup")
      Input::KeyEvent(p.key, false);
    else if (p.kind == "move")
      Input::PointerMove(p.pos);
    else if (p.kind == "up")
      Input::PointerUp(p.pos);
    else if (p.kind == "down2")
      Input::PointerDown(p.pos, 2);
  }
  std::erase_if(pending_, [](const Pending& p) { return p.framesLeft <= 0; });
  // The small tolerance lets an event at 0.3 fire when added-up frame times give a hair less.
  // After a long frame, all overdue events fire in this one call.
  while (next_ < events_.size() && events_[next_].time <= now + 1e-9) {
    const Event& e = events_[next_++];
    if (e.kind == "key") {
      Key k = Key::left;  // Parse let only known names through
      KeyByName(e.word, k);
      Input::KeyEvent(k, true);
      pending_.push_back({1, "keyup", e.pos, k});
    } else if (e.kind == "tap") {
      Input::PointerDown(e.pos);
      // The release waits for the next frame, because a press and release in the same frame would
      // show the game only the `ended` phase.
      pending_.push_back({1, "up", e.pos, Key::count});
    } else if (e.kind == "doubletap") {
      Input::PointerDown(e.pos);
      pending_.push_back({1, "up", e.pos, Key::count});
      // Counting the first press as frame 0: up on 1, no touch on 2, the second press with tap
      // count 2 on 3, up on 4.
      pending_.push_back({3, "down2", e.pos, Key::count});
      pending_.push_back({4, "up", e.pos, Key::count});
    } else if (e.kind == "swipe") {
      Vec2 dir = e.word == "left"    ? Vec2(-1, 0)
                 : e.word == "right" ? Vec2(1, 0)
                 : e.word == "up"    ? Vec2(0, 1)
                                     : Vec2(0, -1);
      Input::PointerDown(e.pos);
      pending_.push_back({1, "move", e.pos + dir * 60.0f, Key::count});
      pending_.push_back({2, "move", e.pos + dir * 120.0f, Key::count});
      // A left swipe from (240, 400) is at x = 180 after one frame and 120 after two, then lifts
      // there on the third, so the release adds no movement.
      pending_.push_back({3, "up", e.pos + dir * 120.0f, Key::count});
    } else if (e.kind == "down") {
      Input::PointerDown(e.pos);
    } else if (e.kind == "move") {
      Input::PointerMove(e.pos);
    } else if (e.kind == "up") {
      Input::PointerUp(e.pos);
    }
  }
}

}  // namespace engine
