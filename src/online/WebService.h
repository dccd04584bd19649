#pragma once
// The game's one web client, polled once per frame by the scene, and the waiting rule every
// online request shares.
#include <memory>
#include <string>

#include "engine/Task.h"
#include "engine/web/WebClient.h"

namespace qv {

class WebService {
 public:
  // Made on first use; the current scene polls it once per frame from then on.
  static engine::WebClient& Client();
  // A new client with these options (tests shorten the transfer time-out); requests in flight
  // on the old one end as cancelled.
  static void Reset(const engine::WebClient::Options& options);

  // The score server's address of a script path ("/PostScoreQV.php").
  static std::string ScoreServerUrl(const std::string& path);

  // Polls every `requestTime` seconds for at most `maxTime` seconds of polling, then waits for
  // the end of the request however long it takes (the transfer has its own time-out).
  static engine::Task WaitReply(std::shared_ptr<engine::WebRequest> request, float requestTime, float maxTime);
  // The reply as the game reads it: a failed transfer counts as an empty reply.
  static const std::string& ReplyText(const engine::WebRequest& request);
};

}  // namespace qv
