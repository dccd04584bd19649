/*
 * Builds the requests to the score server and reads its replies: score posts, run posts with their
 * recording, score lists, ghosts and avatars. A run's path starts with FetchTicket, which keeps a
 * ticket for the process, and ends with PostRun, which sends it along and falls back to PostScore
 * when no run can be posted. Lists come through FetchList as raw text, which callers turn into
 * rows with ParseRows and into numbers with ParseScore. The requests are coroutines that report
 * through a reference or a callback.
 */
#include "online/ScoreServer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

#include "core/Modules.h"
#include "core/SaveLoadData.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Replay.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/Sprite.h"
#include "online/WebService.h"

namespace qv {

// The login's token never goes into a session's recording.
const bool kTokenKeptOut = [] {
  // Runs while the constant is initialised, so no caller has to ask for it.
  engine::Replay::KeepOutOfRecording(ScoreServer::kNameVarSocialToken);
  return true;
}();

std::string ScoreServer::SavedCountry() {
  std::string code = SaveLoadData::LoadData(kNameVarCodeCountry, true);
  return code.empty() ? "Null" : code;
}

std::string ScoreServer::RoundedBestScore() {
  // Rounded to nearest; a score too large for the wire format is sent as the largest one.
  double s = std::round(static_cast<double>(Modules::totalScore));
  // Written as a negated comparison so that a NaN, for which each comparison is false, also ends
  // up at the lower limit instead of reaching the cast.
  if (!(s > -2147483648.0)) s = -2147483648.0;
  if (s > 2147483647.0) s = 2147483647.0;
  return std::to_string(static_cast<long long>(s));
}

engine::WebClient::Fields ScoreServer::PostFields() {
  engine::WebClient::Fields f{{"table", kTable},
                              {"idUser", engine::Device::uniqueIdentifier()},
                              {"name", Modules::fbName},
                              {"avatar", Modules::fbLinkAvatar.empty() ? std::string("Null") : Modules::fbLinkAvatar},
                              {"score", RoundedBestScore()},
                              {"country", SavedCountry()},
                              {"win", std::to_string(Modules::winNow)},
                              {"lose", std::to_string(Modules::loseNow)},
                              {"fail", std::to_string(Modules::failNow)}};
  // Once this device has a social login the server takes its posts only with the login's token.
  if (std::string token = SaveLoadData::LoadData(kNameVarSocialToken, true); !token.empty())
    f.emplace_back("token", std::move(token));
  return f;
}

engine::WebClient::Fields ScoreServer::ListFields(bool withCountry, bool withoutOwnRow, bool markOwnRow,
                                                  bool withRuns) {
  engine::WebClient::Fields f{{"table", kTable}, {"limit", kLimit}};
  if (withCountry) f.emplace_back("country", SavedCountry());
  // A device without an identifier never posted, so it has no row to leave out or mark.
  const bool known = engine::Device::uniqueIdentifier() != "Null";
  if (withoutOwnRow && known) f.emplace_back("idUser", engine::Device::uniqueIdentifier());
  if (markOwnRow && known) f.emplace_back("me", engine::Device::uniqueIdentifier());
  if (withRuns) f.emplace_back("runs", "1");
  return f;
}

bool ScoreServer::IsNoList(std::string_view reply) { return reply.empty() || reply == "null"; }

// Appends to rows and returns false at the first line with fewer than three fields. Rows read
// before that line stay in the list, so callers can use them.
bool ScoreServer::ParseRows(std::string_view reply, std::vector<ScoreRow>& rows) {
  int rank = 0;
  size_t start = 0;
  while (start < reply.size()) {
    size_t end = reply.find('\n', start);
    if (end == std::string_view::npos) end = reply.size();
    std::string_view line = reply.substr(start, end - start);
    start = end + 1;
    // The rank is the line's position, counted from 1; an empty line uses up a rank though it adds
    // no row.
    ++rank;
    if (line.empty()) continue;
    // Fields at ";": name, avatar, score, then tagged ones: "me" on the asker's own row,
    // "run=ID" for a checked best; any others are not read.
    size_t a = line.find(';');
    // A missing first separator is passed on as npos, so the one test below covers both.
    size_t b = a == std::string_view::npos ? a : line.find(';', a + 1);
    if (b == std::string_view::npos) return false;
    size_t c = line.find(';', b + 1);
    std::string_view f[3] = {line.substr(0, a), line.substr(a + 1, b - a - 1),
                             line.substr(b + 1, c == std::string_view::npos ? std::string_view::npos : c - b - 1)};
    // For "A;pic;900;me;run=42" the separators a, b and c are at 1, 5 and 9. The row gets "A",
    // "pic" and "900"; the loop below then sets own and a runId of 42.
    ScoreRow row{std::string(f[0]), std::string(f[1]), std::string(f[2]), rank};
    while (c != std::string_view::npos) {
      const size_t next = line.find(';', c + 1);
      const std::string_view tag = line.substr(c + 1, next == std::string_view::npos ? next : next - c - 1);
      c = next;
      if (tag == "me") {
        row.own = true;
      } else if (tag.starts_with("run=")) {
        long long id = 0;
        const std::string_view digits = tag.substr(4);
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
        // The number must fill the whole tag and be positive: "run=12x", "run=0" and a value too
        // large for long long leave runId unset.
        if (ec == std::errc() && end == digits.data() + digits.size() && id > 0) row.runId = id;
      }
    }
    rows.push_back(std::move(row));
  }
  return true;
}

// Reads a whole decimal integer with an optional minus. On false, out keeps its earlier value.
bool ScoreServer::ParseScore(std::string_view t, int& out) {
  size_t i = 0;
  bool negative = false;
  if (!t.empty() && t[0] == '-') {
    negative = true;
    i = 1;
  }
  // Refuses an empty text and a lone "-".
  if (i >= t.size()) return false;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
    // Checked at each digit, so a long run of digits cannot overflow v. The limit is one above the
    // largest int to let "-2147483648" through; the same number without the minus is refused
    // below.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return false;
  out = static_cast<int>(v);
  return true;
}

// The reference is written after the wait, so the flag it names must outlive the task.
engine::Task ScoreServer::PostScore(bool& statusPost, float requestTime, float maxTime) {
  if (engine::Device::uniqueIdentifier() == "Null") {
    statusPost = true;  // such a device never posts
    co_return;
  }
  auto request = WebService::Client().Post(WebService::ScoreServerUrl(Modules::linkPost), PostFields());
  co_await WebService::WaitReply(request, requestTime, maxTime);
  if (WebService::ReplyText(*request) == "Done") {
    statusPost = true;
    // The counts are cleared once the server has confirmed them; after a failed post they stay and
    // go out with the next one.
    Modules::winNow = Modules::loseNow = Modules::failNow = 0;
  } else {
    statusPost = false;
    engine::Log::Debug("score post failed: %s", request->error().c_str());
  }
}

namespace {
std::string& Ticket() {
  static std::string t;
  return t;
}
}  // namespace

const std::string& ScoreServer::ticket() { return Ticket(); }

engine::Task ScoreServer::FetchTicket(float requestTime, float maxTime) {
  // Cleared before the request, so that if this fetch fails the new run is not posted with the
  // previous run's ticket.
  Ticket().clear();
  if (engine::Device::uniqueIdentifier() == "Null") co_return;  // such a device never posts
  engine::WebClient::Fields f{{"table", kTable}, {"idUser", engine::Device::uniqueIdentifier()}};
  if (std::string token = SaveLoadData::LoadData(kNameVarSocialToken, true); !token.empty())
    f.emplace_back("token", std::move(token));
  auto request = WebService::Client().Post(WebService::ScoreServerUrl(kStartRunPath), f);
  co_await WebService::WaitReply(request, requestTime, maxTime);
  const std::string& reply = WebService::ReplyText(*request);
  // A ticket is a token's letters; anything else (an older server's page, an error) is none.
  if (request->status() != 200 || reply.empty() || reply.size() > 128 ||
      !std::all_of(reply.begin(), reply.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
    co_return;
  Ticket() = reply;
  // The server's wall time runs from here: the checker counts the game time from this frame.
  engine::Replay::Mark(engine::Replay::kMarkTicket);
}

// Takes the fields of a best-score post, replaces the score with this run's and adds the run's own
// fields.
engine::WebClient::Fields ScoreServer::RunFields(long long score, int coins, const std::string& end,
                                                 std::string recording) {
  engine::WebClient::Fields f = PostFields();
  for (auto& [name, value] : f)
    if (name == "score") value = std::to_string(score);
  // The extra fields go in just before the token, which keeps it last. Without a token the search
  // gives the end, and they are appended.
  auto at = std::find_if(f.begin(), f.end(), [](const auto& kv) { return kv.first == "token"; });
  engine::WebClient::Fields extra{{"coins", std::to_string(coins)}, {"end", end}, {"recording", std::move(recording)}};
  if (!Ticket().empty()) extra.emplace_back("ticket", Ticket());
  f.insert(at, std::make_move_iterator(extra.begin()), std::make_move_iterator(extra.end()));
  return f;
}

engine::Task ScoreServer::PostRun(bool& statusPost, long long score, int coins, std::string end, float requestTime,
                                  float maxTime) {
  if (engine::Device::uniqueIdentifier() == "Null") {
    statusPost = true;
    co_return;
  }
  // A session nothing records (a test's page) has no run to show: the best-score post.
  if (!engine::Replay::recording()) {
    co_await PostScore(statusPost, requestTime, maxTime);
    co_return;
  }
  auto request = WebService::Client().Post(WebService::ScoreServerUrl(kPostRunPath),
                                           RunFields(score, coins, end, engine::Replay::Encode()));
  co_await WebService::WaitReply(request, requestTime, maxTime);
  // The server has no page for runs, so the best score is posted the plain way instead.
  if (request->status() == 404) {
    co_await PostScore(statusPost, requestTime, maxTime);
    co_return;
  }
  const std::string& reply = WebService::ReplyText(*request);
  // A repeat of a post the server has (a retry after a lost reply) is as good as done.
  if (reply == "Done" || reply == "Error: this run was posted before") {
    statusPost = true;
    // The ticket belongs to the run just accepted and must not go out with another one. On failure
    // it is kept, so the same run can be posted again.
    Ticket().clear();
    Modules::winNow = Modules::loseNow = Modules::failNow = 0;
  } else {
    statusPost = false;
    engine::Log::Debug("run post failed: %s", request->error().c_str());
  }
}

engine::Task ScoreServer::FetchList(std::string path, engine::WebClient::Fields fields, float requestTime,
                                    float maxTime, std::function<void(const std::string&)> done,
                                    std::function<void()> failed) {
  auto request = WebService::Client().Post(WebService::ScoreServerUrl(path), fields);
  co_await WebService::WaitReply(request, requestTime, maxTime);
  // Without a failed handler, errors are not told apart here and done gets whatever ReplyText
  // gives.
  if (failed && (!request->error().empty() || request->status() != 200)) {
    failed();
    co_return;
  }
  done(WebService::ReplyText(*request));
}

engine::Task ScoreServer::FetchGhost(long long runId, float requestTime, float maxTime,
                                     std::function<void(const std::string&)> done) {
  auto request = WebService::Client().Post(WebService::ScoreServerUrl(kGetRunPath),
                                           {{"table", kTable}, {"run", std::to_string(runId)}});
  co_await WebService::WaitReply(request, requestTime, maxTime);
  // "null" (no such checked run) and refusals are text; a track is bytes.
  if (!request->error().empty() || request->status() != 200 || request->text() == "null") {
    // An empty string tells the caller that there is no ghost, so done is called on this path as
    // well as on success.
    done("");
    co_return;
  }
  done(request->text());
}

engine::Picture ScoreServer::CropAvatar(const engine::Picture& p) {
  engine::Picture out;
  out.width = std::min(p.width, kAvatarSize);
  out.height = std::min(p.height, kAvatarSize);
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  // Rows are stored top first, so the lower-left corner is the last rows' first columns.
  for (int y = 0; y < out.height; ++y) {
    // Skips the rows above the part that is kept. With 10 rows cut to 4, y from 0 to 3 reads rows
    // 6 to 9. The step between source rows is the full p.width, while out.width pixels are copied.
    const uint8_t* src = p.rgba.data() + (static_cast<size_t>(p.height - out.height + y) * p.width) * 4;
    std::copy(src, src + static_cast<size_t>(out.width) * 4, out.rgba.data() + static_cast<size_t>(y) * out.width * 4);
  }
  return out;
}

engine::Task ScoreServer::LoadAvatar(std::string url, std::function<void(engine::ui::Sprite*)> done) {
  // Sprites are kept by address for the life of the process, so a picture shown again needs no new
  // download. Failures are not stored, so a later call tries again.
  static std::map<std::string, engine::ui::Sprite*, std::less<>> avatars;
  if (url == "Null" || url.empty()) co_return;  // no picture: the placeholder stays
  if (auto it = avatars.find(url); it != avatars.end()) {
    done(it->second);
    co_return;
  }
  auto request = WebService::Client().Get(url);
  while (!request->isDone() && request->error().empty()) co_await engine::Wait{0.1f};
  // On this and the later early exits done is not called, so the caller's picture stays as it is.
  if (!request->error().empty()) co_return;
  const engine::Picture* picture = request->picture();
  if (!picture || picture->width <= 0 || picture->height <= 0) co_return;
  engine::Picture avatar = CropAvatar(*picture);
  auto texture = engine::render::Textures::Create(avatar.width, avatar.height, avatar.rgba.data());
  engine::ui::Sprite* sprite = engine::ui::Sprite::ForTexture(texture);
  if (!sprite) co_return;
  avatars.emplace(url, sprite);
  done(sprite);
}

}  // namespace qv
