#pragma once
// The recording of a session: everything from outside that decides its course, so the same
// game code plays it again frame for frame (the score server checks runs this way). Recorded:
// the random seed, the saved progress and flags it started from, each frame's time step, the
// player's touches and keys, the web replies and the clock at start. Kept in memory from the
// start with room reserved up front; encoded (zlib) only when asked for.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Replay {
 public:
  static constexpr uint8_t kVersion = 2;
  // Time steps are whole ticks: a real-clock frame is rounded to them (the rest carried over).
  static constexpr int kTicksPerSecond = 240;
  static constexpr int kVirtualTicks = 4;  // 1/60 s
  // Marks the game makes: a run's ticket from the score server arrived (its post is timed from it).
  static constexpr uint8_t kMarkTicket = 1;

  enum class EventKind : uint8_t { down = 1, move, up, keyDown, keyUp, text };
  struct Event {
    uint32_t frame = 0;
    EventKind kind = EventKind::down;
    int16_t x = 0, y = 0;
    uint8_t extra = 0;  // tap count, or the key
    // Typed text: its index in Data::texts. Kept out of the event, so that room for a long
    // session's events is 16 bytes an event, not 48.
    uint32_t text = 0;
  };
  struct Reply {
    uint32_t frame = 0;  // when the request ended
    uint32_t seq = 0;    // the request's number in the session, from 1
    bool sync = false;   // it ended inside its Start (no transfer began)
    long status = 0;
    std::string error, body;
  };
  // What a session started from and what happened in it, decoded.
  struct Data {
    uint8_t version = kVersion;
    uint64_t build = 0;
    uint64_t seed = 0;
    int width = 480, height = 800;
    int64_t clockStart = 0;  // local time at start, as seconds of a UTC-like count
    int64_t zoneOffset = 0;  // local time less UTC at start, in seconds
    std::vector<std::pair<std::string, std::string>> flags;
    struct Value {
      std::string key;
      uint8_t type = 0;  // 0 string, 1 int, 2 float
      std::string s;
      int64_t i = 0;
      float f = 0;
    };
    std::vector<Value> store;
    std::vector<std::pair<uint32_t, uint32_t>> steps;  // runs of frames with the same ticks
    std::vector<Event> events;
    std::vector<std::string> texts;  // what text events typed
    const std::string& TextOf(const Event& e) const {
      static const std::string none;
      return e.kind == EventKind::text && e.text < texts.size() ? texts[e.text] : none;
    }
    std::vector<Reply> replies;
    std::vector<std::pair<uint32_t, uint8_t>> marks;  // (frame, kind): the game's own notes
    uint32_t frames() const;
    double seconds() const;  // the game time of all frames
  };

  // This build's identity: a hash of the game's source and scene data, made at build time.
  static uint64_t BuildId();

  // ---- recording (every live session) ----
  // Keys of the saved progress left out of recordings (secrets): their value is replaced.
  static void KeepOutOfRecording(std::string_view key);
  // Called once the store is open: snapshots it and the flags, reserves room.
  static void BeginRecording(uint64_t seed, Vec2 screen, int64_t clockStart, int64_t zoneOffset,
                             const std::vector<std::pair<std::string, std::string>>& flags);
  static bool recording();
  // The frame about to run, with its time step; returns the frame's number from 0.
  static uint32_t BeginFrame(uint32_t ticks);
  // Input is taken only while the platform or a script feeds it (not from bots that replay too).
  static void SetCapturing(bool on);
  static void NoteInput(EventKind kind, Vec2 pos, uint8_t extra = 0, const char* text = nullptr);
  // The web client's side: a number per request started, and each reply as it arrives.
  static uint32_t NextRequest();
  static void NoteReply(uint32_t seq, bool sync, long status, const std::string& error, const std::string& body);
  static void Mark(uint8_t kind);
  // The number of the frame under way (-1 before the first).
  static int64_t frame();
  // The session so far, encoded.
  static std::string Encode();
  static bool Save(const std::string& path);

  // ---- replaying ----
  static bool Decode(std::string_view bytes, Data& out, std::string& error);
  static std::string Encode(const Data& data);
  // Plays `data` from now on instead of the outside world.
  static void BeginReplay(Data data);
  static bool replaying();
  static const Data& data();
  // The ticks of a frame of the replay (0 past its end).
  static uint32_t StepTicks(uint32_t frame);
  // Feeds the frame's recorded input through Input.
  static void FeedFrame(uint32_t frame);
  // The recorded reply of request `seq`, when it ends by `frame` (or, for `sync`, in its Start).
  static const Reply* ReplyFor(uint32_t seq, uint32_t frame, bool sync);
  // The session's clock: the time at start plus the unscaled game time since, in UTC seconds
  // (`realUtc` when nothing records or replays), and the zone it started in.
  static int64_t ClockUtcNow(int64_t realUtc);
  static bool ZoneOffset(int64_t& offset);

  static void ResetForTests();
};

}  // namespace engine
