/*
 * Records a run as timed hero positions, packs such a track into bytes and back, and plays one as
 * a see-through runner beside the player. Recorder and runner each keep one file-wide state,
 * advanced by their Frame, which adds deltaTime on each call and so belongs once in a frame. Begin
 * or Load has to come first, otherwise Frame returns at once. Both restart their clock when the
 * game enters a run, and both work with TrackLayout, so a track also carries the start and pieces
 * it was run on.
 */
#include "hero/GhostTrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Modules.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Replay.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/anim/Animation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Components.h"
#include "hero/HeroController.h"
#include "hero/ToHero.h"
#include "track/TerrainController.h"

namespace qv {
namespace {

constexpr char kMagic[4] = {'Q', 'V', 'G', 'H'};

// Little-endian writer and reader; positions in centimetres, times in milliseconds, each as the
// change from the sample before (small numbers, few bytes).
void PutVar(std::string& o, uint64_t v) {
  // Seven bits a byte, lowest first; a set top bit says that more follow. 300 gives 0xAC (44 plus
  // the top bit), then 0x02.
  while (v >= 0x80) {
    o.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  o.push_back(static_cast<char>(v));
}
// Folds the sign into the lowest bit so that small changes either way stay short: 0, -1, 1, -2
// become 0, 1, 2, 3. Unfolded, -1 would take ten bytes.
void PutSigned(std::string& o, int64_t v) {
  PutVar(o, (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
}
void PutString(std::string& o, const std::string& s) {
  PutVar(o, s.size());
  o += s;
}

// A failed read clears ok and nothing sets it again, so Decode can make several reads and check
// once; until then the values prove nothing.
struct Reader {
  std::string_view b;
  size_t at = 0;
  bool ok = true;
  uint64_t Var() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (at >= b.size()) return ok = false, 0;
      const uint8_t c = static_cast<uint8_t>(b[at++]);
      v |= static_cast<uint64_t>(c & 0x7f) << shift;
      if (!(c & 0x80)) return v;
    }
    return ok = false, 0;
  }
  int64_t Signed() {
    const uint64_t v = Var();
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
  }
  std::string String(size_t max) {
    const uint64_t n = Var();
    // The limit is tested before the sum, so a huge n cannot wrap at + n around and pass.
    if (!ok || n > max || at + n > b.size()) return ok = false, std::string();
    std::string s(b.substr(at, n));
    at += n;
    return s;
  }
};

int64_t Centi(float v) { return static_cast<int64_t>(std::lround(v * 100.0f)); }

// Pause counts as in the run, so a paused run goes on afterwards instead of starting over.
bool InRun() { return Modules::statusGame != StatusGame::menu && Modules::statusGame != StatusGame::start; }

// from is the travelled distance at the run's start. clipPtr runs parallel to track.clips: entry i
// is the clip whose name is stored at i.
struct RecorderState {
  GhostTrack track;
  bool active = false, running = false;
  double t = 0, from = 0;
  const engine::AnimationClip* clipPtr[GhostTrack::kMaxClips] = {};
} rec;

struct RunnerState {
  GhostTrack track;
  bool loaded = false, running = false;
  double t = 0, from = 0;
  size_t cursor = 0;
  engine::ObjectRef ghost;
  int stateOf[GhostTrack::kMaxClips] = {};  // the ghost's animation state of each clip, or -1
  // -2 matches no state, not even the -1 of a missing clip, so a run's first frame counts as a
  // change.
  int playing = -2;
} run;

engine::Animation* AnimationOf(engine::GameObject* hero) {
  if (!hero) return nullptr;
  if (auto* h = hero->GetComponent<HeroController>(); h && h->aniHero) return h->aniHero;
  return hero->GetComponentInChildren<engine::Animation>(true);
}

// The clip the runner shows most now.
const engine::AnimationClip* TopClip(engine::Animation* a) {
  if (!a) return nullptr;
  const engine::AnimationState* best = nullptr;
  for (int i = 0; i < a->stateCount(); ++i) {
    const engine::AnimationState* s = a->state(i);
    if (s->enabled && (!best || s->weight > best->weight)) best = s;
  }
  return best ? &best->clip() : nullptr;
}

}  // namespace

// Decode reads the fields in this very order, after a fixed header of 13 bytes: 4 magic, 1
// version, 8 build. A change here needs the same there and a new kVersion, or older bytes would be
// misread.
std::string GhostTrack::Encode() const {
  std::string o(kMagic, 4);
  o.push_back(static_cast<char>(kVersion));
  for (int i = 0; i < 8; ++i) o.push_back(static_cast<char>((build >> (8 * i)) & 0xff));
  PutString(o, heroId);
  PutVar(o, static_cast<uint64_t>(std::max(score, 0)));
  PutVar(o, static_cast<uint64_t>(std::max(coins, 0)));
  PutVar(o, clips.size());
  for (const std::string& c : clips) PutString(o, c);
  PutSigned(o, start.typeTerrain);
  PutSigned(o, start.runTerrain);
  uint32_t point = 0;
  std::memcpy(&point, &start.pointTerrain, 4);
  PutVar(o, point);
  PutString(o, start.codes);
  o.push_back(start.lesson ? 1 : 0);
  PutVar(o, pieces.size());
  for (const engine::Random::Saved& p : pieces)
    for (uint64_t w : p.s)
      for (int i = 0; i < 8; ++i) o.push_back(static_cast<char>((w >> (8 * i)) & 0xff));
  PutVar(o, samples.size());
  int64_t t = 0, x = 0, y = 0, z = 0;
  for (const Sample& s : samples) {
    // Rounded first, then subtracted, so rounding errors do not pile up along the track. Times
    // 0.0166 and 0.0333 become 17 and 33, stored as 17 and 16 when they come first.
    const int64_t ms = static_cast<int64_t>(std::llround(s.t * 1000.0)), cx = Centi(s.at.x), cy = Centi(s.at.y),
                  cz = Centi(s.at.z);
    PutSigned(o, ms - t);
    PutSigned(o, cx - x);
    PutSigned(o, cy - y);
    PutSigned(o, cz - z);
    o.push_back(static_cast<char>(s.clip));
    t = ms, x = cx, y = cy, z = cz;
  }
  return o;
}

// On false, error holds the reason and out may be half filled, so it must not be used. Each count
// is held to its limit before anything is sized or looped by it.
bool GhostTrack::Decode(std::string_view bytes, GhostTrack& out, std::string& error) {
  out = GhostTrack();
  if (bytes.size() > kMaxBytes) return error = "ghost track too large", false;
  if (bytes.size() < 13 || std::memcmp(bytes.data(), kMagic, 4) != 0) return error = "not a ghost track", false;
  if (static_cast<uint8_t>(bytes[4]) != kVersion) return error = "ghost track of another version", false;
  for (int i = 0; i < 8; ++i) out.build |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[5 + i])) << (8 * i);
  Reader r{bytes, 13};
  out.heroId = r.String(32);
  out.score = static_cast<int>(std::min<uint64_t>(r.Var(), 2147483647));
  out.coins = static_cast<int>(std::min<uint64_t>(r.Var(), 2147483647));
  const uint64_t nc = r.Var();
  if (!r.ok || nc > kMaxClips) return error = "bad ghost clips", false;
  for (uint64_t i = 0; i < nc && r.ok; ++i) out.clips.push_back(r.String(128));
  out.start.typeTerrain = static_cast<int>(std::clamp<int64_t>(r.Signed(), -1, 1 << 16));
  out.start.runTerrain = static_cast<int>(std::clamp<int64_t>(r.Signed(), -1, 1 << 16));
  const uint32_t point = static_cast<uint32_t>(r.Var());
  std::memcpy(&out.start.pointTerrain, &point, 4);
  if (!std::isfinite(out.start.pointTerrain)) out.start.pointTerrain = 0;
  out.start.codes = r.String(4096);
  out.start.lesson = r.at < bytes.size() && bytes[r.at++] == 1;
  const uint64_t np = r.Var();
  // Checks the bytes of all pieces at once, 32 each, because the loop below indexes without the
  // Reader's checks.
  if (!r.ok || np > kMaxPieces || r.at + np * 32 > bytes.size()) return error = "bad ghost layout", false;
  out.pieces.resize(np);
  for (engine::Random::Saved& p : out.pieces)
    for (uint64_t& w : p.s) {
      w = 0;
      for (int i = 0; i < 8; ++i) w |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[r.at++])) << (8 * i);
    }
  const uint64_t ns = r.Var();
  if (!r.ok || ns > kMaxSamples) return error = "bad ghost samples", false;
  out.samples.reserve(ns);
  int64_t t = 0, x = 0, y = 0, z = 0;
  for (uint64_t i = 0; i < ns && r.ok; ++i) {
    t += r.Signed(), x += r.Signed(), y += r.Signed(), z += r.Signed();
    if (r.at >= bytes.size()) return error = "ghost track cut short", false;
    const uint8_t clip = static_cast<uint8_t>(bytes[r.at++]);
    // 255 stands for no clip; any other value must index clips, as GhostRunner::Frame looks up
    // stateOf with it unchecked.
    if (clip != 255 && clip >= out.clips.size()) return error = "bad ghost clip", false;
    out.samples.push_back({static_cast<float>(t) / 1000.0f,
                           engine::Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) / 100.0f,
                           clip});
  }
  if (!r.ok || r.at != bytes.size()) return error = "bad ghost track", false;
  return true;
}

// Decode accepts a track of any build; this is where another build's track is turned down, and
// Load relies on it.
bool GhostTrack::Offered() const { return build == engine::Replay::BuildId() && !samples.empty(); }

// ---- recording ----

void GhostRecorder::Begin() {
  rec = RecorderState();
  TrackLayout::BeginRecording();
  // Room for the largest track at once: clear() keeps the capacity and Frame stops at both limits,
  // so these vectors never grow during a run.
  rec.track.samples.reserve(GhostTrack::kMaxSamples);
  rec.track.clips.reserve(GhostTrack::kMaxClips);
  rec.track.build = engine::Replay::BuildId();
  rec.active = true;
}
bool GhostRecorder::active() { return rec.active; }
// Start and pieces are fetched at the time of the call. The reference is to the recorder's own
// track, which later frames change.
const GhostTrack& GhostRecorder::track() {
  rec.track.start = TrackLayout::recordedStart();
  rec.track.pieces = TrackLayout::recordedPieces();
  return rec.track;
}
void GhostRecorder::ResetForTests() { rec = RecorderState(); }

void GhostRecorder::Frame() {
  if (!rec.active) return;
  engine::GameObject* hero = Modules::mainCharacter;
  const bool inRun = hero && InRun();
  if (!inRun) {
    // The samples stay, so the finished run's track can be fetched until the next run begins.
    rec.running = false;
    return;
  }
  if (!rec.running) {  // a new run: the track is this one's
    rec.running = true;
    TrackLayout::MarkRunBegun();
    rec.t = 0;
    rec.from = TerrainController::travelled;
    rec.track.samples.clear();
    rec.track.clips.clear();
    rec.track.heroId = ToHero::HeroCode();
  } else if (Modules::statusGame != StatusGame::pause) {
    rec.t += engine::Time::deltaTime;
  }
  // Set before the size test, so score and coins stay current even when the samples are full.
  rec.track.score = static_cast<int>(std::lround(Modules::scorePlayer));
  rec.track.coins = Modules::coinPlayer;
  if (rec.track.samples.size() >= GhostTrack::kMaxSamples) return;
  uint8_t clip = 255;
  if (const engine::AnimationClip* c = TopClip(AnimationOf(hero))) {
    size_t i = 0;
    while (i < rec.track.clips.size() && rec.clipPtr[i] != c) ++i;
    // Once the table is full, a new clip is not stored and its samples keep 255.
    if (i == rec.track.clips.size() && i < GhostTrack::kMaxClips) {
      rec.clipPtr[i] = c;
      rec.track.clips.push_back(c->name);
    }
    if (i < rec.track.clips.size()) clip = static_cast<uint8_t>(i);
  }
  // The runner stays at its depth while the world moves: z is the way run since the start.
  engine::Vec3 at = hero->transform.position();
  at.z = static_cast<float>(TerrainController::travelled - rec.from);
  rec.track.samples.push_back({static_cast<float>(rec.t), at, clip});
}

// ---- playing ----

bool GhostRunner::Load(GhostTrack track) {
  // Cleared first, so a refused track leaves no ghost loaded and the layout stopped.
  Clear();
  if (!track.Offered()) return false;
  run.track = std::move(track);
  run.loaded = true;
  TrackLayout::Play(run.track.start, run.track.pieces);
  return true;
}
bool GhostRunner::loaded() { return run.loaded; }
const GhostTrack& GhostRunner::track() { return run.track; }
engine::GameObject* GhostRunner::ghost() { return run.ghost.get(); }

void GhostRunner::Clear() {
  if (engine::GameObject* g = run.ghost.get()) engine::Destroy(g);
  run = RunnerState();
  TrackLayout::Stop();
}

// Finds the last sample not later than t, without blending: with times 0, 0.016 and 0.033, t =
// 0.02 gives the second. Past the end the last one holds. The search only goes forward from
// cursor, so going back in time means setting it to 0, as Frame does for a new run.
const GhostTrack::Sample* GhostRunner::At(const GhostTrack& track, double t, size_t& cursor) {
  if (track.samples.empty()) return nullptr;
  if (cursor >= track.samples.size()) cursor = track.samples.size() - 1;
  while (cursor + 1 < track.samples.size() && track.samples[cursor + 1].t <= t) ++cursor;
  return &track.samples[cursor];
}

void GhostRunner::MakeGhostly(engine::GameObject* copy, float alpha) {
  std::vector<engine::Component*> parts;
  copy->GetComponentsInChildren(parts, true);
  for (engine::Component* c : parts) {
    if (auto* m = dynamic_cast<engine::MeshRenderer*>(c)) {
      engine::Material& mat = m->ownMaterial();
      mat.transparent = true;
      mat.color.a = alpha;
      continue;
    }
    // Tested before the switch-off below, so that the animation and the other renderers stay on
    // whatever base classes they share.
    if (dynamic_cast<engine::Animation*>(c) || dynamic_cast<engine::Renderer*>(c)) continue;
    if (dynamic_cast<engine::Behaviour*>(c) || dynamic_cast<engine::Collider*>(c) ||
        dynamic_cast<engine::Rigidbody*>(c))
      c->SetEnabled(false);
  }
}

namespace {
// The rival's own character, see-through, before the run's first frame. Made under a saved
// generator: whatever its parts draw at their start is given back, so the run draws the same.
engine::GameObject* MakeGhost(const std::string& heroId) {
  // The first template whose name ends with the id is taken. An empty id is left out, since every
  // name ends with it; without a match the list's first entry is used.
  const engine::Template* hero = nullptr;
  for (const engine::Template* t : Modules::listHeroUse)
    if (t && !hero && !heroId.empty() && t->name().ends_with(heroId)) hero = t;
  if (!hero && !Modules::listHeroUse.empty()) hero = Modules::listHeroUse.front();
  if (!hero) return nullptr;
  const engine::Random::Saved saved = engine::Random::Save();
  engine::GameObject* copy = engine::Instantiate(hero);
  if (copy) {
    ToHero::SetupRunShow(copy);
    GhostRunner::MakeGhostly(copy, 0.45f);
    copy->name = "Ghost";
  }
  engine::Random::Restore(saved);
  return copy;
}
}  // namespace

void GhostRunner::Frame() {
  if (!run.loaded) return;
  engine::GameObject* hero = Modules::mainCharacter;
  if (!hero || !InRun()) {
    // The ghost is only hidden between runs; the next run shows the same one again.
    if (run.running)
      if (engine::GameObject* g = run.ghost.get()) g->SetActive(false);
    run.running = false;
    return;
  }
  engine::GameObject* g = run.ghost.get();
  if (!run.running) {
    run.running = true;
    run.t = 0;
    run.from = TerrainController::travelled;
    run.cursor = 0;
    run.playing = -2;
    if (!g) {
      g = MakeGhost(run.track.heroId);
      run.ghost = engine::ObjectRef(g);
      // Its behaviours stay off (no pool taken, nothing drawn): its clips come from the
      // player's runner, whose characters share them, looked up by name once here.
      engine::Animation* a = AnimationOf(g);
      engine::Animation* mine = AnimationOf(hero);
      for (size_t i = 0; i < run.track.clips.size(); ++i) {
        run.stateOf[i] = a ? a->StateIndex(run.track.clips[i]) : -1;
        if (a && mine && run.stateOf[i] < 0)
          if (engine::AnimationState* s = (*mine)[run.track.clips[i]]) run.stateOf[i] = a->AddClip(&s->clip());
      }
    }
    if (g) g->SetActive(true);
    engine::Log::Info("ghost: %s on the track", g ? "a runner" : "no runner");
  } else if (Modules::statusGame != StatusGame::pause) {
    run.t += engine::Time::deltaTime;
  }
  if (!g) return;
  const GhostTrack::Sample* s = At(run.track, run.t, run.cursor);
  if (!s) return;
  // Ahead of the player by as much as the rival had run more by this moment.
  const float mine = static_cast<float>(TerrainController::travelled - run.from);
  // x and y are used as recorded, z relative to the player: a sample at 46.5 when the player has
  // run 40 puts the ghost 6.5 ahead of the hero, and a negative difference puts it behind.
  g->transform.SetPosition(engine::Vec3(s->at.x, s->at.y, hero->transform.position().z + s->at.z - mine));
  g->transform.SetRotation(hero->transform.rotation());
  const int state = s->clip == 255 ? -1 : run.stateOf[s->clip];
  // Fades on a change only, not every frame. A state of -1 is noted but starts nothing, so
  // whatever was playing is left alone.
  if (state != run.playing) {
    run.playing = state;
    if (engine::Animation* a = AnimationOf(g); a && state >= 0) a->CrossFade(state, 0.1f);
  }
}

}  // namespace qv
