#pragma once
// Touches (a mouse drag is a finger), keys and the back key. The presenter feeds real events;
// ScriptedInput feeds a timed file for --headless runs, so tests drive the game as a player does.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

// `background` is held while the app is away (a hidden tab, a phone's home button, a minimised
// window): its press is the moment it went, so recordings and replays carry it like a key.
enum class Key { left, right, up, down, space, escape, enter, w, a, s, d, p, backspace, background, count };
enum class TouchPhase { began, moved, stationary, ended, canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};       // pixels, origin bottom-left
  Vec2 deltaPosition{0.0f};  // since the last frame
  TouchPhase phase = TouchPhase::began;
  int tapCount = 1;
};

class Input {
 public:
  static int touchCount();
  static const Touch& GetTouch(int index);
  static bool GetKey(Key k);
  static bool GetKeyDown(Key k);
  static bool GetKeyUp(Key k);
  // The device's back key (Escape on the desktop).
  static bool backPressed() { return GetKeyDown(Key::escape); }
  // The app went to the background since the last frame / is there now.
  static bool wentToBackground() { return GetKeyDown(Key::background); }
  static bool inBackground() { return GetKey(Key::background); }
  // The text the keyboard typed this frame (UTF-8; the desktop's text input events).
  static const std::string& typedText();
  static Vec2 screenSize();

  // Feeding, once per frame: BeginFrame, then events.
  static void BeginFrame();
  static void SetScreenSize(Vec2 size);
  static void PointerDown(Vec2 pos, int tapCount = 1);
  static void PointerMove(Vec2 pos);
  static void PointerUp(Vec2 pos);
  static void KeyEvent(Key k, bool down);
  static void TextEvent(const char* utf8);
  // The app went to the background or came back. May come between frames (the page calls it
  // when the tab is hidden): it takes effect at the next FeedAppState, inside a frame's input.
  static void AppBackground(bool away);
  static void FeedAppState();
  static void Reset();

  // Writes every event fed from now on to a file in ScriptedInput's format, stamped with the
  // time set for the frame being fed (SetRecordTime), so a played session replays headless.
  static bool StartRecording(const std::string& path);
  static void SetRecordTime(double seconds);
  // Writes the recording out; false (and logged) when it could not be written.
  static bool StopRecording();
};

// A file of timed events, one per line: "<seconds> <event> [args]". Events:
//   key left|right|up|down|space|escape|enter       press and release
//   key background                                    the app goes to the background and comes back
//   tap X Y | doubletap X Y                           a finger down and up (twice)
//   swipe left|right|up|down [X Y]                    a quick drag of 120 px from (X, Y) (default: centre)
//   down X Y | move X Y | up X Y                      raw finger events
// Lines starting with # are comments. Times are seconds of the run since start. X Y are pixels
// of the drawable with the origin at the bottom-left, as touches are: a point read off a
// screenshot (rows from the top) is at Y = height - row.
class ScriptedInput {
 public:
  bool Load(const std::string& path, std::string& error);
  bool Parse(const std::string& text, std::string& error);
  // Feeds the events due at this time; call after Input::BeginFrame.
  void Feed(double now);
  bool finished() const { return next_ >= events_.size() && pending_.empty(); }

 private:
  struct Event {
    double time;
    std::string kind;
    std::string word;
    Vec2 pos{0.0f};
  };
  struct Pending {
    int framesLeft;
    std::string kind;
    Vec2 pos;
    Key key;
  };
  std::vector<Event> events_;
  std::vector<Pending> pending_;
  size_t next_ = 0;
};

}  // namespace engine
