#pragma once
// The autopilot (--autoplay): plays as a player would. On the menu it taps to play; in a run it
// looks down each lane for the barriers a player would see within `lookAhead` units and answers
// through the runner's swipe entry points (change lane, jump, roll); after a crash it lets the
// save-me offer go (or pays for it while the keys last) and closes what follows, so that runs
// follow each other. Whatever else opens on its own (advert cards, the rate prompt, a paused run,
// a race's result) it answers the way a player does, after a moment's look.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

class PageMainGame;

class AutoPlayer : public engine::Behaviour {
  QV_COMPONENT(AutoPlayer)
 public:
  float lookAhead = 28;  // units down the track
  float behind = 6;      // the rays start this far behind the runner
  float laneWidth = 5;
  float lowHeight = 0.6f;   // a ray at the feet: a barrier to jump
  float highHeight = 3.2f;  // a ray at the head: a bar to roll under
  float menuWait = 1.0f;    // seconds on the menu before the tap
  float decideEvery = 0.1f;
  float guideEvery = 0.8f;   // between the tutorial's steps
  float resultsWait = 2.5f;  // seconds on the results page before the next run
  float cardWait = 2.0f;     // seconds an advert card is looked at before its close button
  float dialogWait = 1.0f;   // seconds any other dialog is read before it is answered

  void VisitFields(engine::FieldVisitor& v) override;
  void Update() override;
  // Whether the command line asked for it.
  static bool Requested();

  int moves() const { return moves_; }
  int revivals() const { return revivals_; }

 private:
  struct Ahead {
    float low = 1e9f, high = 1e9f;  // nearest hit at each height (negative: alongside)
    bool Blocked(float d) const { return low < d || high < d; }
  };
  Ahead Look(int lane, float heroY) const;
  static float Room(const Ahead& a);
  void Decide();
  // The high-score, box and results pages; true while one is shown.
  bool PagesAfterRun(float dt);
  // An advert card over everything; true while one shows.
  bool AnswerCard(float dt);
  // The dialogs a player closes with their close button (the rate prompt, the day's offers, the
  // settings...), the topmost first, one tap per look; true while one is open.
  bool CloseDialogs(PageMainGame* page, float dt);
  // A paused run: the dialogs over the pause closed, then the pause left.
  void AnswerPause(PageMainGame* page, float dt);
  engine::GameObject* lastPage_ = nullptr;
  float pageTime_ = 0;
  float menuTime_ = 0;
  float decideTime_ = 0;
  float dialogTime_ = 0;
  engine::GameObject* lastBox_ = nullptr;
  engine::GameObject* closingBox_ = nullptr;  // the dialog last tapped closed (its clip plays out)
  float cardTime_ = 0;
  float closeTime_ = 0;
  float pauseTime_ = 0;
  float raceTime_ = 0;
  int moves_ = 0;
  int revivals_ = 0;
};

}  // namespace qv
