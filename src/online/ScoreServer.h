#pragma once
// The score server's requests and replies: form fields, list rows, the score post, avatars.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Task.h"
#include "engine/web/Picture.h"
#include "engine/web/WebClient.h"

namespace engine::ui {
struct Sprite;
}

namespace qv {

struct ScoreRow {
  std::string name;
  std::string avatar;   // "Null" = none
  std::string score;    // as received
  int rank = 0;         // position in the reply from 1, empty rows counted
  bool own = false;     // the asker's own row (a field "me", sent when asked for)
  long long runId = 0;  // the checked run behind the best (a field "run=ID", when asked for); 0 none
};

class ScoreServer {
 public:
  static constexpr const char* kTable = "useQuorvane";
  static constexpr const char* kLimit = "30";
  static constexpr const char* kNameVarCodeCountry = "CodeCountry";
  // The social login's token (scrambled), sent with every post once there is one.
  static constexpr const char* kNameVarSocialToken = "SocialToken";

  // The saved country code (verified read), "Null" when none is stored.
  static std::string SavedCountry();
  // The best score as the form sends it: rounded to the nearest whole number.
  static std::string RoundedBestScore();
  // The post of the best score, fields in the server's order (the login's token last).
  static engine::WebClient::Fields PostFields();
  // A list request; `withoutOwnRow` sends the device's identifier so the server leaves the
  // player's own row out (the rival list: nobody races themselves); `markOwnRow` asks the
  // server to mark it instead (the results page finds the player by identity, not by name).
  // `withRuns` asks for each best's checked run, a ghost to race.
  static engine::WebClient::Fields ListFields(bool withCountry, bool withoutOwnRow = false, bool markOwnRow = false,
                                              bool withRuns = false);

  // "null" or empty: no list.
  static bool IsNoList(std::string_view reply);
  // Rows of a list reply, best first. Stops at a row with fewer than three fields and returns
  // false; the rows before it are kept.
  static bool ParseRows(std::string_view reply, std::vector<ScoreRow>& rows);
  // A whole decimal number ("-12", "300"); false for anything else or out of int range.
  static bool ParseScore(std::string_view text, int& out);

  // Posts the best score; `statusPost` is set on "Done" (or on a device that never posts) and
  // cleared otherwise. "Done" also clears the win/lose/fail counters.
  static engine::Task PostScore(bool& statusPost, float requestTime, float maxTime);
  // Checked runs: a ticket at the run's start (the server times the run from it), and the
  // run's score posted with the session's recording. Older servers answer the new scripts 404.
  static constexpr const char* kStartRunPath = "/StartRunQV.php";
  static constexpr const char* kPostRunPath = "/PostRunQV.php";
  // Asks for the run's ticket (dropping the last one); its arrival is marked in the recording.
  static engine::Task FetchTicket(float requestTime, float maxTime);
  static const std::string& ticket();
  // The post of the run that just ended (its score, coins and end) with the recording and the
  // ticket; on a server without the route, the best-score post instead. `statusPost` as for
  // PostScore. The run's post also counts the race counters.
  static engine::Task PostRun(bool& statusPost, long long score, int coins, std::string end, float requestTime,
                              float maxTime);
  // The run post's form: PostFields with the run's figures, the recording and the ticket.
  static engine::WebClient::Fields RunFields(long long score, int coins, const std::string& end, std::string recording);

  // Sends a list request and hands the reply to `done` (empty on failure). `failed`, when
  // given, hears of a request that got no list reply (no answer, a transfer error, a refusal).
  static engine::Task FetchList(std::string path, engine::WebClient::Fields fields, float requestTime, float maxTime,
                                std::function<void(const std::string&)> done, std::function<void()> failed = nullptr);

  // A checked run as a ghost track (the server replays it with its own build); `done` gets the
  // reply's bytes, empty when there is none (no such run, an older server, no answer).
  static constexpr const char* kGetRunPath = "/GetRunQV.php";
  static engine::Task FetchGhost(long long runId, float requestTime, float maxTime,
                                 std::function<void(const std::string&)> done);

  // Downloads the picture at a row's avatar address; `done` gets it as a sprite cut to the
  // avatar size when one arrived (nothing for "Null" or a failed download). One sprite per
  // address for the whole session, so revisiting a list downloads nothing again.
  static engine::Task LoadAvatar(std::string url, std::function<void(engine::ui::Sprite*)> done);
  // The lower-left corner of a picture, at most 128 x 128.
  static engine::Picture CropAvatar(const engine::Picture& picture);
  static constexpr int kAvatarSize = 128;
};

}  // namespace qv
