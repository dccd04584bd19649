/*
 * Prepares the rivals for a new run. CallStart clears what the last run left, asks for a ticket
 * and then takes one of two paths: the country list from the score server or the friends' scores
 * through fbController. On both, the list must wait for the post, so timer routines look at a flag
 * once a second and go on when it is set. The results end up in the parallel lists of Modules,
 * where one index means one rival.
 */
#include "online/LoadListEnemy.h"

#include "core/Modules.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "online/FriendScores.h"
#include "online/ScoreServer.h"

namespace qv {

void LoadListEnemy::Awake() {
  Routine(kPostScoreWorld, &LoadListEnemy::PostScoreWorld);
  Routine(kPostScoreFBNew, &LoadListEnemy::PostScoreFBNew);
  Routine(kGetScoreFBNew, &LoadListEnemy::GetScoreFBNew);
}

void LoadListEnemy::CallStart() {
  // The previous run's requests must not append to this run's lists.
  StopAllTasks();
  // A retry timer still pending from the last run would go on polling beside the one started
  // below.
  CancelInvoke();
  statusPost = false;
  Modules::fbAvatarEnemy.clear();
  Modules::fbNameEnemy.clear();
  Modules::fbHighScore.clear();
  Modules::totalScoreNow = Modules::totalScore;
  // The run's ticket, so its post at the results page can be timed and checked.
  StartTask(ScoreServer::FetchTicket(Modules::requestTime, Modules::maxTime));

  if (Modules::countryEnemy == 1) {
    StartTask(PostScore());
    // The post has normally not been answered yet, so this first call usually just sets the timer
    // that looks again a second later.
    PostScoreWorld();
    return;
  }
  if (!fbController && Modules::facebookController)
    for (auto& c : Modules::facebookController->components())
      if (auto* f = dynamic_cast<FriendScores*>(c.get())) {
        fbController = f;
        break;
      }
  // The flags are cleared before the two routines run; a leftover isPostDone would let
  // GetScoreFBNew fetch before this run's post.
  if (fbController) {
    fbController->isPostDone = false;
    fbController->isGetDone = false;
    fbController->getEnemy = true;
  }
  PostScoreFBNew();
  GetScoreFBNew();
}

engine::Task LoadListEnemy::PostScore() {
  co_await ScoreServer::PostScore(statusPost, Modules::requestTime, Modules::maxTime);
}

void LoadListEnemy::PostScoreWorld() {
  if (!statusPost) {
    Invoke(kPostScoreWorld, 1.0f);
    return;
  }
  StartTask(GetScoreCountry());
}

bool LoadListEnemy::TakeRivals(const std::string& reply) {
  if (ScoreServer::IsNoList(reply)) return true;
  std::vector<ScoreRow> rows;
  bool whole = ScoreServer::ParseRows(reply, rows);
  // The server leaves our own row out of this list (the request names the device).
  for (const ScoreRow& row : rows) {
    int s = 0;
    if (!ScoreServer::ParseScore(row.score, s)) {
      whole = false;
      break;
    }
    // Equal scores count as rivals. With a best of 500, rows of 900, 500 and 400 leave 900 and 500
    // in the lists, and 500 becomes totalScoreNow.
    if (Modules::totalScore <= static_cast<float>(s)) {
      Modules::fbNameEnemy.push_back(row.name);
      Modules::fbHighScore.push_back(static_cast<float>(s));
      Modules::fbAvatarEnemy.push_back(row.avatar);
    }
  }
  // With no rival kept, totalScoreNow stays at the player's own best, which CallStart put there.
  if (!Modules::fbHighScore.empty()) Modules::totalScoreNow = Modules::fbHighScore.back();
  if (!whole) engine::Log::Warn("rival list: a bad row ended the list after %zu rivals", Modules::fbNameEnemy.size());
  return whole;
}

engine::Task LoadListEnemy::GetScoreCountry() {
  co_await ScoreServer::FetchList(Modules::linkGetCountry, ScoreServer::ListFields(true, true), Modules::requestTime,
                                  Modules::maxTime, [](const std::string& reply) { TakeRivals(reply); });
}

void LoadListEnemy::PostScoreFBNew() {
  if (fbController && fbController->IsLoggedIn()) {
    fbController->PostScore(true);
    return;
  }
  Invoke(kPostScoreFBNew, 1.0f);
}

void LoadListEnemy::GetScoreFBNew() {
  if (!fbController || !fbController->isPostDone) {
    Invoke(kGetScoreFBNew, 1.0f);
    return;
  }
  fbController->GetScores();
  // Uses up the flag, so another call waits for a new post.
  fbController->isPostDone = false;
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::LoadListEnemy, "LoadListEnemy")
