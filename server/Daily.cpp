/*
 * Loads missions and challenges from a JSON file and turns the pick for a given day into one line
 * of text. LoadDaily passes each entry through the small readers and checks above it, which share
 * one reason string: a step runs only while that string is empty, so the first problem is the one
 * reported. The two day functions depend on those checks, since they join ids and words with ";"
 * unescaped. No state is kept between calls, so the same data and day give the same line.
 */
#include "Daily.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>

namespace scoresrv {
namespace {

using nlohmann::json;

// Accepts 1 to 16 ASCII letters, digits, "_" or "-". Leaving out ";" matters, because the id is
// the first field of a line split on it.
bool ValidId(const std::string& id) {
  if (id.empty() || id.size() > 16) return false;
  for (char c : id)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

bool ValidWord(const std::string& word) {
  if (word.empty() || word.size() > 16) return false;
  for (char c : word)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

// Sets error only on failure and never clears it. The 0 returned then can also be a valid value,
// so callers must look at error and not at the result.
int GetInt(const json& entry, const char* key, int min, int max, std::string& error) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_number_integer()) {
    error = std::string("missing integer \"") + key + "\"";
    return 0;
  }
  // Compared as long long before narrowing: 4294967297 cast straight to int would come out as 1
  // and pass a range of 1 to 10000.
  long long v = it->get<long long>();
  if (v < min || v > max) {
    error = std::string("\"") + key + "\" out of range";
    return 0;
  }
  return static_cast<int>(v);
}

// An absent optional field gives an empty string and no error; one that is present with another
// type, null included, is still an error.
std::string GetString(const json& entry, const char* key, std::string& error, bool optional) {
  auto it = entry.find(key);
  if (it == entry.end()) {
    if (!optional) error = std::string("missing string \"") + key + "\"";
    return {};
  }
  if (!it->is_string()) {
    error = std::string("\"") + key + "\" is not a string";
    return {};
  }
  return it->get<std::string>();
}

std::string Stamp(std::chrono::year_month_day day) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02u%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()));
  return buf;
}

std::string IsoDate(std::chrono::year_month_day day) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()));
  return buf;
}

// A dated entry wins on its day; otherwise the undated ones take turns, one per day.
template <class T>
const T* Pick(const std::vector<T>& list, std::chrono::year_month_day day) {
  // Dates are compared as text, so this must keep the zero-padded form used in the data file, such
  // as "2024-03-05".
  std::string iso = IsoDate(day);
  std::vector<const T*> rotation;
  for (const T& e : list) {
    // The first entry dated for the day wins at once, wherever it stands in the list. An entry
    // dated for another day joins neither branch.
    if (e.date == iso) return &e;
    if (e.date.empty()) rotation.push_back(&e);
  }
  if (rotation.empty()) return nullptr;
  long long n = std::chrono::sys_days(day).time_since_epoch().count();
  long long size = static_cast<long long>(rotation.size());
  // The day number since 1970-01-01 picks the turn: 2024-01-01 is day 19723, so with 3 undated
  // entries the index is 19723 % 3 = 1. Adding size and taking the remainder again keeps days
  // before 1970 in range: -1 gives 2. Changing the number of undated entries shifts the whole
  // rotation, and a dated day uses up the turn it covers.
  return rotation[static_cast<size_t>(((n % size) + size) % size)];
}

}  // namespace

bool ParseDate(const std::string& text, std::chrono::year_month_day& out) {
  int y, m, d;
  char tail;
  // The trailing %c catches leftovers: in "2024-1-123" the day reads as 12 and the 3 makes a
  // fourth match, so the text is refused.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
  std::chrono::year_month_day day{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(m)),
                                  std::chrono::day(static_cast<unsigned>(d))};
  // Refuses days the calendar lacks, such as 2023-02-29, which the scan alone lets through.
  if (!day.ok()) return false;
  out = day;
  return true;
}

bool LoadDaily(const std::string& path, DailyData& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  // The last argument turns exceptions off; a syntax error comes back as a discarded value, tested
  // next.
  json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = path + ": not a JSON object";
    return false;
  }
  DailyData data;
  std::string why;
  // Read before the missions, whose item index is checked against it: with 4 kinds, items 0 to 3
  // pass.
  data.itemKinds = GetInt(doc, "itemKinds", 1, 1000, why);
  if (!why.empty()) {
    error = path + ": " + why;
    return false;
  }
  auto checkDate = [&](const std::string& date) {
    std::chrono::year_month_day d;
    if (!date.empty() && !ParseDate(date, d)) why = "bad \"date\"";
  };
  // A missing list counts as empty, but a present one of another type is refused below.
  const json& missions = doc.value("missions", json::array());
  const json& challenges = doc.value("challenges", json::array());
  if (!missions.is_array() || !challenges.is_array()) {
    error = path + ": \"missions\" and \"challenges\" must be arrays";
    return false;
  }
  for (size_t i = 0; i < missions.size(); ++i) {
    const json& e = missions[i];
    Mission m;
    if (!e.is_object()) why = "not an object";
    if (why.empty()) m.id = GetString(e, "id", why, false);
    if (why.empty() && !ValidId(m.id)) why = "bad \"id\"";
    if (why.empty()) m.item = GetInt(e, "item", 0, data.itemKinds - 1, why);
    if (why.empty()) m.count = GetInt(e, "count", 1, 10000, why);
    if (why.empty()) m.reward = GetInt(e, "reward", 0, 4, why);
    if (why.empty()) m.amount = GetInt(e, "amount", 1, 1000000, why);
    if (why.empty()) m.date = GetString(e, "date", why, true);
    if (why.empty()) checkDate(m.date);
    if (!why.empty()) {
      error = path + ": missions[" + std::to_string(i) + "]: " + why;
      return false;
    }
    data.missions.push_back(std::move(m));
  }
  for (size_t i = 0; i < challenges.size(); ++i) {
    const json& e = challenges[i];
    Challenge c;
    if (!e.is_object()) why = "not an object";
    if (why.empty()) c.id = GetString(e, "id", why, false);
    if (why.empty() && !ValidId(c.id)) why = "bad \"id\"";
    if (why.empty()) c.word = GetString(e, "word", why, false);
    if (why.empty() && !ValidWord(c.word)) why = "\"word\" must be 1-16 letters A-Z";
    if (why.empty()) c.reward = GetInt(e, "reward", 0, 4, why);
    if (why.empty()) c.minAmount = GetInt(e, "min", 1, 1000000, why);
    if (why.empty()) c.maxAmount = GetInt(e, "max", 1, 1000000, why);
    // Equal bounds are refused too, as the range leaves out its upper end and would hold no
    // amount.
    if (why.empty() && c.maxAmount <= c.minAmount) why = "\"max\" must be above \"min\"";
    if (why.empty()) c.date = GetString(e, "date", why, true);
    if (why.empty()) checkDate(c.date);
    if (!why.empty()) {
      error = path + ": challenges[" + std::to_string(i) + "]: " + why;
      return false;
    }
    data.challenges.push_back(std::move(c));
  }
  // Assigned only once the whole file has passed, so a failed load leaves the caller's earlier
  // data as it was.
  out = std::move(data);
  return true;
}

// For example, id m1, item 2, count 30, reward 0 and amount 500 on 2024-03-05 give
// "m1;20240305;2;30;0;500".
std::string MissionOfDay(const DailyData& data, std::chrono::year_month_day day) {
  const Mission* m = Pick(data.missions, day);
  if (!m) return {};
  return m->id + ';' + Stamp(day) + ';' + std::to_string(m->item) + ';' + std::to_string(m->count) + ';' +
         std::to_string(m->reward) + ';' + std::to_string(m->amount);
}

// The two amounts share the last field, split by a comma: "c1;20240305;SURF;0;100,500".
std::string ChallengeOfDay(const DailyData& data, std::chrono::year_month_day day) {
  const Challenge* c = Pick(data.challenges, day);
  if (!c) return {};
  return c->id + ';' + Stamp(day) + ';' + c->word + ';' + std::to_string(c->reward) + ';' +
         std::to_string(c->minAmount) + ',' + std::to_string(c->maxAmount);
}

}  // namespace scoresrv
