#include "track/TrackLayout.h"

#include <utility>

namespace qv {
namespace {

constexpr size_t kMaxPieces = 4096;  // far more than a ten-minute run lays

struct Recorder {
  bool on = false;
  int gen = 0, runGen = -1;  // resets so far; the reset before the last run that began
  TrackStart start, runStart;
  std::vector<engine::Random::Saved> pieces, runPieces;
} rec;

struct Player {
  bool on = false;
  TrackStart start;
  std::vector<engine::Random::Saved> pieces;
  size_t next = 0;
} play;

}  // namespace

void TrackLayout::BeginRecording() {
  rec = Recorder();
  rec.on = true;
  rec.pieces.reserve(kMaxPieces);
  rec.runPieces.reserve(kMaxPieces);
}

void TrackLayout::MarkRunBegun() { rec.runGen = rec.gen; }

const TrackStart& TrackLayout::recordedStart() { return rec.runGen == rec.gen ? rec.start : rec.runStart; }
const std::vector<engine::Random::Saved>& TrackLayout::recordedPieces() {
  return rec.runGen == rec.gen ? rec.pieces : rec.runPieces;
}

void TrackLayout::Play(TrackStart start, std::vector<engine::Random::Saved> pieces) {
  play = Player();
  play.on = true;
  play.start = std::move(start);
  play.pieces = std::move(pieces);
}
void TrackLayout::Stop() { play = Player(); }
bool TrackLayout::playing() { return play.on; }

void TrackLayout::AtReset(TrackStart& start) {
  if (play.on) {
    start = play.start;
    play.next = 0;
  }
  if (rec.on) {
    // The run that began after the last reset keeps its layout until another run begins.
    if (rec.runGen == rec.gen) {
      rec.runStart = rec.start;
      rec.runPieces.swap(rec.pieces);
    }
    ++rec.gen;
    rec.start = start;
    rec.pieces.clear();
  }
}

void TrackLayout::LayPiece() {
  if (play.on && play.next < play.pieces.size()) engine::Random::Restore(play.pieces[play.next]);
  if (play.on) ++play.next;
  // The state the piece is laid from (a raced rival's, when one is played).
  if (rec.on && rec.pieces.size() < kMaxPieces) rec.pieces.push_back(engine::Random::Save());
}

void TrackLayout::ResetForTests() {
  rec = Recorder();
  play = Player();
}

}  // namespace qv
