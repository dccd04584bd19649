/*
 * Keeps one process-wide recording state and turns it into a compact byte string and back. While
 * recording, BeginRecording snapshots the store, BeginFrame must run first in a frame so that the
 * input, replies and marks noted after it carry that frame's number, and Encode packs the lot. For
 * a replay, Decode checks and unpacks the bytes, BeginReplay loads them into the same state and
 * overwrites the store, and then StepTicks, FeedFrame and ReplyFor hand the data out by frame or
 * request number. Encode and Decode must agree field for field.
 */
#include "engine/Replay.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/Input.h"
#include "engine/KeyValueStore.h"
#include "engine/Time.h"
#include "engine_build_id.h"

namespace engine {
namespace {

constexpr char kMagic[4] = {'Q', 'V', 'R', 'P'};
// Magic, version, build and raw size: 17 bytes, left uncompressed. So the version sits at offset
// 4, the build at 5, the raw size at 13 and the zlib stream at 17; Decode uses these offsets as
// plain numbers.
constexpr size_t kHeader = 4 + 1 + 8 + 4;
// 64 MiB. Decode allocates the size the header claims before it unpacks anything, so that claim
// needs a limit.
constexpr uint32_t kMaxRaw = 64u << 20;

// Recording and replaying share `data` and `frame`, and the two Begin functions switch one mode
// off as they switch the other on. `secret` outlives sessions: the Begin functions leave it alone.
struct State {
  bool recording = false, replaying = false, capturing = false;
  Replay::Data data;
  std::vector<std::string> secret;
  // -1 until the first BeginFrame, which makes the first frame number 0.
  int64_t frame = -1;
  uint32_t requests = 0;
  int16_t lastX = 0, lastY = 0;
  size_t nextEvent = 0;
};
// Built on first use, so a call made during static initialisation still finds a constructed state.
State& S() {
  static State s;
  return s;
}

// ---- bytes ----
void PutU(std::string& o, uint64_t v) {
  while (v >= 0x80) {
    o += static_cast<char>((v & 0x7f) | 0x80);
    v >>= 7;
  }
  o += static_cast<char>(v);
}
// Folds the sign into the lowest bit so that small negatives stay short: 0, -1, 1, -2 become 0, 1,
// 2, 3. Without it -1 would take ten bytes.
void PutS(std::string& o, int64_t v) { PutU(o, (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
void PutStr(std::string& o, std::string_view s) {
  PutU(o, s.size());
  o.append(s);
}
// Lowest byte first whatever the machine's own order, so a recording reads the same everywhere.
void PutFixed(std::string& o, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) o += static_cast<char>((v >> (8 * i)) & 0xff);
}

// Reads what the Put functions wrote. `bad` is sticky: once set it is not cleared, reads go on
// returning harmless values, and Decode can test it at the end of a loop instead of after each
// field.
struct Reader {
  std::string_view in;
  size_t at = 0;
  bool bad = false;
  uint64_t U() {
    uint64_t v = 0;
    // Shifts run 0, 7, ... 63, so a number has at most ten bytes; a tenth that still asks for more
    // is an error.
    for (int shift = 0; shift < 64; shift += 7) {
      if (at >= in.size()) return bad = true, 0;
      uint8_t b = static_cast<uint8_t>(in[at++]);
      v |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    return bad = true, 0;
  }
  int64_t S() {
    uint64_t u = U();
    // Undoes PutS: 5 gives 2 ^ -1, which is -3.
    return static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
  }
  // A count that cannot be larger than the bytes left (each item takes at least one).
  uint64_t Count() {
    uint64_t n = U();
    if (n > in.size() - std::min(at, in.size())) bad = true;
    return bad ? 0 : n;
  }
  std::string Str() {
    uint64_t n = Count();
    if (bad) return {};
    // Count has already made sure that n bytes are left, so neither the substr nor the step past
    // it can leave the input.
    std::string s(in.substr(at, n));
    at += n;
    return s;
  }
};

// No bounds check: the caller makes sure that at + n bytes exist. The uint8_t cast keeps a byte
// above 0x7f from spreading its sign over the higher bits.
uint64_t GetFixed(std::string_view in, size_t at, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
  return v;
}

// Clamped before the cast, since a position far off the screen would not fit 16 bits. Decode
// applies the same ±32000 limits.
int16_t Pixel(float v) { return static_cast<int16_t>(std::clamp(std::lround(v), -32000L, 32000L)); }

}  // namespace

uint64_t Replay::BuildId() { return QUORVANE_BUILD_ID; }

uint32_t Replay::Data::frames() const {
  uint32_t n = 0;
  for (auto& [count, ticks] : steps) n += count;
  return n;
}

// Adds whole ticks and divides once, so no rounding error builds up: runs (600, 4) and (1, 8) make
// 2408 ticks, about 10.03 s.
double Replay::Data::seconds() const {
  uint64_t ticks = 0;
  for (auto& [count, t] : steps) ticks += static_cast<uint64_t>(count) * t;
  return static_cast<double>(ticks) / kTicksPerSecond;
}

// Must come before BeginRecording, which copies the store's values there and then.
void Replay::KeepOutOfRecording(std::string_view key) { S().secret.emplace_back(key); }

void Replay::BeginRecording(uint64_t seed, Vec2 screen, int64_t clockStart, int64_t zoneOffset,
                            const std::vector<std::pair<std::string, std::string>>& flags) {
  State& s = S();
  s.recording = true;
  s.replaying = false;
  s.frame = -1;
  s.requests = 0;
  s.lastX = s.lastY = 0;
  Data& d = s.data;
  d = Data{};
  d.build = BuildId();
  d.seed = seed;
  d.width = static_cast<int>(screen.x);
  d.height = static_cast<int>(screen.y);
  d.clockStart = clockStart;
  d.zoneOffset = zoneOffset;
  d.flags = flags;
  for (const auto& [key, value] : KeyValueStore::Get().values()) {
    Data::Value v;
    v.key = key;
    if (const auto* str = std::get_if<std::string>(&value)) {
      v.type = 0;
      // A secret is kept out, but its presence stays (the game reads whether there is one).
      v.s = std::find(s.secret.begin(), s.secret.end(), key) != s.secret.end() ? std::string("-") : *str;
    } else if (const int* i = std::get_if<int>(&value)) {
      v.type = 1;
      v.i = *i;
    } else {
      v.type = 2;
      v.f = std::get<float>(value);
    }
    d.store.push_back(std::move(v));
  }
  // Room for a long session: nothing grows in a frame unless it runs for hours.
  d.steps.reserve(1 << 16);
  d.events.reserve(1 << 16);
  d.replies.reserve(1024);
  d.marks.reserve(1024);
}

bool Replay::recording() { return S().recording; }
bool Replay::replaying() { return S().replaying; }
const Replay::Data& Replay::data() { return S().data; }
int64_t Replay::frame() { return S().frame; }
void Replay::SetCapturing(bool on) { S().capturing = on; }

// Counts frames in a replay too, but adds steps only when recording. Equal neighbours join one
// run: ticks 4, 4, 5 are kept as (2, 4), (1, 5).
uint32_t Replay::BeginFrame(uint32_t ticks) {
  State& s = S();
  ++s.frame;
  if (s.recording) {
    auto& steps = s.data.steps;
    if (!steps.empty() && steps.back().second == ticks)
      ++steps.back().first;
    else
      steps.emplace_back(1, ticks);
  }
  return static_cast<uint32_t>(s.frame);
}

void Replay::NoteInput(EventKind kind, Vec2 pos, uint8_t extra, const char* text) {
  State& s = S();
  if (!s.recording || !s.capturing) return;
  Event e;
  // Input that comes before the first frame (frame is still -1) is filed under frame 0, so
  // FeedFrame(0) plays it.
  e.frame = static_cast<uint32_t>(std::max<int64_t>(s.frame, 0));
  e.kind = kind;
  e.x = Pixel(pos.x);
  e.y = Pixel(pos.y);
  e.extra = extra;
  if (text) {
    e.text = static_cast<uint32_t>(s.data.texts.size());
    s.data.texts.emplace_back(text);
  }
  s.data.events.push_back(e);
}

// Counts in a replay as well as in a recording, and both start again from 1. Replies are matched
// by this number alone, so a replay has to make its requests in the recorded order.
uint32_t Replay::NextRequest() { return ++S().requests; }

void Replay::NoteReply(uint32_t seq, bool sync, long status, const std::string& error, const std::string& body) {
  State& s = S();
  if (!s.recording) return;
  Reply r;
  r.frame = static_cast<uint32_t>(std::max<int64_t>(s.frame, 0));
  r.seq = seq;
  r.sync = sync;
  r.status = status;
  r.error = error;
  // Pictures (avatars) are not kept: they only show, and they are large.
  const bool picture = body.size() >= 4 && (body.compare(0, 4, "\x89PNG") == 0 || body.compare(0, 2, "\xff\xd8") == 0);
  // The reply itself is still kept, as a failed one with no body, so that the replayed request
  // ends in the same frame.
  if (picture) {
    r.error = "not recorded";
    r.status = 0;
  } else {
    r.body = body;
  }
  s.data.replies.push_back(std::move(r));
}

void Replay::Mark(uint8_t kind) {
  State& s = S();
  if (s.recording) s.data.marks.emplace_back(static_cast<uint32_t>(std::max<int64_t>(s.frame, 0)), kind);
}

std::string Replay::Encode() { return Encode(S().data); }

// The order of the fields is the format. Decode accepts only kVersion, so a change to the layout
// needs a new number there or older recordings would be misread.
std::string Replay::Encode(const Data& d) {
  std::string p;
  PutU(p, d.seed);
  PutU(p, static_cast<uint64_t>(d.width));
  PutU(p, static_cast<uint64_t>(d.height));
  PutS(p, d.clockStart);
  PutS(p, d.zoneOffset);
  PutU(p, d.flags.size());
  for (auto& [k, v] : d.flags) {
    PutStr(p, k);
    PutStr(p, v);
  }
  PutU(p, d.store.size());
  for (auto& v : d.store) {
    PutStr(p, v.key);
    p += static_cast<char>(v.type);
    if (v.type == 0)
      PutStr(p, v.s);
    else if (v.type == 1)
      PutS(p, v.i);
    else {
      // The float's bits are copied as they are, so the replay starts from exactly the same value.
      uint32_t bits;
      std::memcpy(&bits, &v.f, 4);
      PutFixed(p, bits, 4);
    }
  }
  PutU(p, d.steps.size());
  for (auto& [count, ticks] : d.steps) {
    PutU(p, count);
    PutU(p, ticks);
  }
  // Events: frames and positions as differences from the one before.
  PutU(p, d.events.size());
  // Events at frames 100, 100, 103 are written as 100, 0, 3. Only pointer events move x and y on;
  // a key or text between two moves leaves the base alone, and Decode does the same.
  uint32_t frame = 0;
  int16_t x = 0, y = 0;
  for (auto& e : d.events) {
    PutU(p, e.frame - frame);
    frame = e.frame;
    p += static_cast<char>(e.kind);
    switch (e.kind) {
      case EventKind::down:
      case EventKind::move:
      case EventKind::up:
        PutS(p, e.x - x);
        PutS(p, e.y - y);
        x = e.x;
        y = e.y;
        if (e.kind == EventKind::down) PutU(p, e.extra);
        break;
      case EventKind::keyDown:
      case EventKind::keyUp: PutU(p, e.extra); break;
      case EventKind::text: PutStr(p, d.TextOf(e)); break;
    }
  }
  PutU(p, d.replies.size());
  // The base starts again from 0 for each list. Replies sorted by BeginReplay may step back in
  // frame: 12 then 10 writes 4294967294, and Decode's 32-bit sum wraps round to 10 again.
  frame = 0;
  for (auto& r : d.replies) {
    PutU(p, r.frame - frame);
    frame = r.frame;
    PutU(p, r.seq);
    PutU(p, r.sync ? 1 : 0);
    // A negative status is written as 0, since PutU takes only unsigned numbers.
    PutU(p, static_cast<uint64_t>(std::max(0L, r.status)));
    PutStr(p, r.error);
    PutStr(p, r.body);
  }
  PutU(p, d.marks.size());
  frame = 0;
  for (auto& [f, kind] : d.marks) {
    PutU(p, f - frame);
    frame = f;
    PutU(p, kind);
  }

  std::string out(kMagic, 4);
  out += static_cast<char>(d.version);
  PutFixed(out, d.build, 8);
  PutFixed(out, p.size(), 4);
  // `room` goes in as the worst-case size and comes out as the real one, hence the second resize.
  // If zlib fails the result is an empty string, which Save reports as false.
  uLongf room = compressBound(p.size());
  out.resize(kHeader + room);
  if (compress2(reinterpret_cast<Bytef*>(out.data() + kHeader), &room, reinterpret_cast<const Bytef*>(p.data()),
                p.size(), 9) != Z_OK)
    return {};
  out.resize(kHeader + room);
  return out;
}

// On false `out` may be half filled, so use it only after true. The version and build are set
// before the version check, so a caller can still read them from a recording of another version.
bool Replay::Decode(std::string_view in, Data& d, std::string& error) {
  d = Data{};
  if (in.size() < kHeader || std::memcmp(in.data(), kMagic, 4) != 0) return error = "not a recording", false;
  d.version = static_cast<uint8_t>(in[4]);
  d.build = GetFixed(in, 5, 8);
  if (d.version != kVersion) return error = "recording version " + std::to_string(d.version), false;
  const uint64_t rawSize = GetFixed(in, 13, 4);
  if (rawSize > kMaxRaw) return error = "recording too large", false;
  std::string p(rawSize, '\0');
  uLongf got = rawSize;
  // Unpacking to fewer bytes than the header claimed is also an error; otherwise the tail of `p`
  // would be read as zeros.
  if (uncompress(reinterpret_cast<Bytef*>(p.data()), &got, reinterpret_cast<const Bytef*>(in.data() + kHeader),
                 in.size() - kHeader) != Z_OK ||
      got != rawSize)
    return error = "damaged recording (compression)", false;
  // The reader only views `p`, which must stay unchanged until the end.
  Reader r{p};
  d.seed = r.U();
  d.width = static_cast<int>(std::min<uint64_t>(r.U(), 8192));
  d.height = static_cast<int>(std::min<uint64_t>(r.U(), 8192));
  d.clockStart = r.S();
  d.zoneOffset = std::clamp<int64_t>(r.S(), -18 * 3600, 18 * 3600);
  // The loops stop at the first bad read. The item in hand may then be half read and still be
  // added, which the check at the end makes harmless by refusing the whole recording.
  for (uint64_t n = r.Count(); n-- && !r.bad;) {
    // The key is read in a statement of its own: the order in which call arguments are evaluated
    // is not fixed, and key and value could swap.
    std::string k = r.Str();
    d.flags.emplace_back(std::move(k), r.Str());
  }
  for (uint64_t n = r.Count(); n-- && !r.bad;) {
    Data::Value v;
    v.key = r.Str();
    // The type byte is taken straight from `p`, past the Reader's checks, so it needs its own. An
    // unknown type ends the decoding, because the length of its value cannot be known.
    if (r.at >= p.size()) return error = "damaged recording (store)", false;
    v.type = static_cast<uint8_t>(p[r.at++]);
    if (v.type == 0)
      v.s = r.Str();
    else if (v.type == 1)
      v.i = r.S();
    else if (v.type == 2) {
      if (r.at + 4 > p.size()) return error = "damaged recording (store)", false;
      uint32_t bits = static_cast<uint32_t>(GetFixed(p, r.at, 4));
      r.at += 4;
      std::memcpy(&v.f, &bits, 4);
    } else
      return error = "damaged recording (store)", false;
    d.store.push_back(std::move(v));
  }
  for (uint64_t n = r.Count(); n-- && !r.bad;) {
    uint32_t count = static_cast<uint32_t>(r.U());
    uint64_t ticks = r.U();
    // A frame lasts at most a day (a game left in the background).
    if (ticks > 86400u * kTicksPerSecond || count == 0) return error = "damaged recording (steps)", false;
    d.steps.emplace_back(count, static_cast<uint32_t>(ticks));
  }
  uint32_t frame = 0;
  int64_t x = 0, y = 0;
  for (uint64_t n = r.Count(); n-- && !r.bad;) {
    Event e;
    frame += static_cast<uint32_t>(r.U());
    e.frame = frame;
    if (r.at >= p.size()) return error = "damaged recording (input)", false;
    uint8_t kind = static_cast<uint8_t>(p[r.at++]);
    // The range is that of EventKind: 1 to 3 are pointer events, 4 and 5 keys, 6 text. The
    // branches below rely on this order.
    if (kind < 1 || kind > 6) return error = "damaged recording (input)", false;
    e.kind = static_cast<EventKind>(kind);
    if (kind <= 3) {
      x += r.S();
      y += r.S();
      e.x = static_cast<int16_t>(std::clamp<int64_t>(x, -32000, 32000));
      e.y = static_cast<int16_t>(std::clamp<int64_t>(y, -32000, 32000));
      if (e.kind == EventKind::down) e.extra = static_cast<uint8_t>(std::min<uint64_t>(r.U(), 255));
    } else if (kind <= 5) {
      uint64_t key = r.U();
      // FeedFrame casts this number back to a Key, so it must be a real one.
      if (key >= static_cast<uint64_t>(Key::count)) return error = "damaged recording (input)", false;
      e.extra = static_cast<uint8_t>(key);
    } else {
      // The index is not in the bytes; it comes from the order of the text events.
      e.text = static_cast<uint32_t>(d.texts.size());
      d.texts.push_back(r.Str());
    }
    d.events.push_back(e);
  }
  frame = 0;
  for (uint64_t n = r.Count(); n-- && !r.bad;) {
    Reply rp;
    frame += static_cast<uint32_t>(r.U());
    rp.frame = frame;
    rp.seq = static_cast<uint32_t>(r.U());
    rp.sync = r.U() != 0;
    rp.status = static_cast<long>(std::min<uint64_t>(r.U(), 999));
    rp.error = r.Str();
    rp.body = r.Str();
    d.replies.push_back(std::move(rp));
  }
  frame = 0;
  for (uint64_t n = r.Count(); n-- && !r.bad;) {
    frame += static_cast<uint32_t>(r.U());
    d.marks.emplace_back(frame, static_cast<uint8_t>(std::min<uint64_t>(r.U(), 255)));
  }
  // Bytes left over mean that the fields were read out of step, so they count as damage too.
  if (r.bad || r.at != p.size()) return error = "damaged recording", false;
  return true;
}

bool Replay::Save(const std::string& path) {
  std::string bytes = Encode();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return !bytes.empty() && static_cast<bool>(out);
}

void Replay::BeginReplay(Data data) {
  State& s = S();
  s.recording = false;
  s.replaying = true;
  s.data = std::move(data);
  s.frame = -1;
  s.requests = 0;
  s.nextEvent = 0;
  // Whatever they were at the end, replies are looked up by their request's number.
  std::stable_sort(s.data.replies.begin(), s.data.replies.end(),
                   [](const Reply& a, const Reply& b) { return a.seq < b.seq; });
  // The store is emptied first so that no key from outside the recording can sway the game. What
  // it held before is lost, and secrets come back as "-". The recorded flags are not applied here;
  // the caller finds them in data().
  KeyValueStore& store = KeyValueStore::Get();
  store.DeleteAll();
  for (const auto& v : s.data.store) {
    if (v.type == 0)
      store.SetString(v.key, v.s);
    else if (v.type == 1)
      store.SetInt(v.key, static_cast<int>(v.i));
    else
      store.SetFloat(v.key, v.f);
  }
}

// Walks the runs from the front: with (600, 4), (1, 8), frame 599 gives 4, frame 600 gives 8 and
// frame 601 gives 0.
uint32_t Replay::StepTicks(uint32_t frame) {
  for (auto& [count, ticks] : S().data.steps) {
    if (frame < count) return ticks;
    frame -= count;
  }
  return 0;
}

void Replay::FeedFrame(uint32_t frame) {
  State& s = S();
  auto& ev = s.data.events;
  // The cursor only moves forward, so an event is fed once, and one from a skipped frame is still
  // fed at the next call. This needs the events in frame order, as NoteInput adds them.
  while (s.nextEvent < ev.size() && ev[s.nextEvent].frame <= frame) {
    const Event& e = ev[s.nextEvent++];
    Vec2 pos(static_cast<float>(e.x), static_cast<float>(e.y));
    switch (e.kind) {
      case EventKind::down: Input::PointerDown(pos, std::max<int>(1, e.extra)); break;
      case EventKind::move: Input::PointerMove(pos); break;
      case EventKind::up: Input::PointerUp(pos); break;
      case EventKind::keyDown: Input::KeyEvent(static_cast<Key>(e.extra), true); break;
      case EventKind::keyUp: Input::KeyEvent(static_cast<Key>(e.extra), false); break;
      case EventKind::text: Input::TextEvent(s.data.TextOf(e).c_str()); break;
    }
  }
}

// Null means no such reply, one of the other kind, or one still to come: a reply of frame 120 is
// null at 119 and found at 120. The pointer looks into the session's own list, so it lasts only
// until the next Begin or reset. The search needs the list sorted by number, as BeginReplay leaves
// it.
const Replay::Reply* Replay::ReplyFor(uint32_t seq, uint32_t frame, bool sync) {
  auto& rs = S().data.replies;
  auto it = std::lower_bound(rs.begin(), rs.end(), seq, [](const Reply& r, uint32_t v) { return r.seq < v; });
  if (it == rs.end() || it->seq != seq) return nullptr;
  if (sync != it->sync || (!sync && it->frame > frame)) return nullptr;
  return &*it;
}

int64_t Replay::ClockUtcNow(int64_t realUtc) {
  State& s = S();
  if (!s.recording && !s.replaying) return realUtc;
  // clockStart is local time, so the offset comes off to give UTC: 10000 with offset 3600, 5.9 s
  // into the game, gives 6405.
  return s.data.clockStart - s.data.zoneOffset + static_cast<int64_t>(Time::unscaledTime);
}

// On false `offset` is left as it was.
bool Replay::ZoneOffset(int64_t& offset) {
  State& s = S();
  if (!s.recording && !s.replaying) return false;
  offset = s.data.zoneOffset;
  return true;
}

void Replay::ResetForTests() {
  State& s = S();
  // The secret keys are carried over the reset, so later recordings still leave them out.
  std::vector<std::string> secret = std::move(s.secret);
  s = State{};
  s.secret = std::move(secret);
}

}  // namespace engine
