#pragma once
// What lays out a run's track, so a race can lay a rival's track again: the place the track
// started from (where the rival's last run had ended) and the random generator's state as each
// piece was laid. Pieces draw their choice, barriers and items from the one generator the whole
// game shares, so the same state before a piece lays the same piece. The racer's game goes on
// drawing from there: racing one's own run is the run again, draw for draw.
#include <string>
#include <vector>

#include "engine/Random.h"

namespace qv {

struct TrackStart {
  int typeTerrain = 0, runTerrain = 0;
  float pointTerrain = 0;
  std::string codes;    // the saved stretch still to replay
  bool lesson = false;  // the first run's lesson pieces followed the first piece
};

class TrackLayout {
 public:
  // Recording (the ghost's maker): every reset starts a new layout; the one kept is the layout
  // of the last run that began (MarkRunBegun), with its pieces laid during that run.
  static void BeginRecording();
  static void MarkRunBegun();
  static const TrackStart& recordedStart();
  static const std::vector<engine::Random::Saved>& recordedPieces();

  // Playing: the next resets lay this layout (until Stop); the pieces past its end are the run's own.
  static void Play(TrackStart start, std::vector<engine::Random::Saved> pieces);
  static void Stop();
  static bool playing();

  // The track generator's side. At a reset: the start it reads (replaced by the played one).
  static void AtReset(TrackStart& start);
  // Before each piece is laid.
  static void LayPiece();

  static void ResetForTests();
};

}  // namespace qv
