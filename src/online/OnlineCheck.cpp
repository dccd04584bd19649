/*
 * Starts the rival list, the mission and the challenge together from components on its own object,
 * then waits for them frame by frame. The wait ends when the parts have settled or the time limit
 * passes, and whatever is in Modules by then is printed as one line before the program quits.
 * Components that are absent count as settled.
 */
#include "online/OnlineCheck.h"

#include <chrono>
#include <cstdio>

#include "core/Modules.h"
#include "engine/App.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "engine/Settings.h"
#include "online/ChallengeController.h"
#include "online/LoadListEnemy.h"
#include "online/MissionsController.h"
#include "online/ScoreServer.h"

namespace qv {

void OnlineCheck::VisitFields(engine::FieldVisitor& v) { v.Field("waitSeconds", waitSeconds); }

void OnlineCheck::Start() { StartTask(Watch()); }

engine::Task OnlineCheck::Watch() {
  auto* loader = gameObject()->GetComponent<LoadListEnemy>();
  auto* missions = gameObject()->GetComponent<MissionsController>();
  auto* challenge = gameObject()->GetComponent<ChallengeController>();
  if (loader) loader->CallStart();
  if (missions) missions->StartShowMessage(true);
  if (challenge) challenge->StartShowMessage(true);
  // Wall-clock limit: a headless run's virtual clock races far ahead of the replies.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<float>(waitSeconds);
  // Captures by reference are sound here, as the locals live in the coroutine's frame across the
  // waits. For the rivals, running tasks alone are not enough: between a successful post and the
  // list request there may be just a pending timer, which IsInvoking detects.
  auto settled = [&] {
    // Done when the post has failed, or has worked and the list has come back.
    bool rivals = !loader || (loader->runningTasks() == 0 &&
                              (!loader->statusPost || !loader->IsInvoking(LoadListEnemy::kPostScoreWorld)));
    return rivals && (!missions || missions->runningTasks() == 0) && (!challenge || challenge->runningTasks() == 0);
  };
  while (!settled() && std::chrono::steady_clock::now() < deadline) co_await engine::NextFrame{};
  // Joins the rivals' names with commas; a dash stands for an empty value in the line, so its
  // fields stay in place.
  std::string names;
  for (const std::string& n : Modules::fbNameEnemy) names += (names.empty() ? "" : ",") + n;
  std::printf("online server=%s country=%s posted=%d rivals=%s next=%d mission=%s challenge=%s\n",
              engine::Settings::scoreServer().c_str(), ScoreServer::SavedCountry().c_str(),
              loader && loader->statusPost ? 1 : 0, names.empty() ? "-" : names.c_str(),
              static_cast<int>(Modules::totalScoreNow),
              Modules::dataMissionsUse.empty() ? "-" : Modules::dataMissionsUse.c_str(),
              Modules::dataChallengeUse.empty() ? "-" : Modules::dataChallengeUse.c_str());
  // Output to a pipe may be buffered, so the line is pushed out before quitting.
  std::fflush(stdout);
  engine::App::Quit(0);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::OnlineCheck, "OnlineCheck")
