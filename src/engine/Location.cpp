/*
 * Turns the "location" setting into a position and a service status. Start reads the setting
 * afresh on each call, and settles the status before it returns: stopped when the text is empty,
 * failed when it does not parse, running otherwise. Status and position are shared by the whole
 * process and change separately, so the position is current only while the status is running.
 */
#include "engine/Location.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace engine {
namespace {
Location::Status gStatus = Location::Status::stopped;
LocationInfo gLast;

bool ParseNumber(const std::string& text, double lo, double hi, double& out) {
  if (text.empty()) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  // Overflow shows only in errno, hence its reset above; the end pointer rejects trailing text
  // such as "12x".
  out = std::strtod(begin, &end);
  // strtod follows the C locale here; a comma never reaches it (it separates the two numbers).
  return errno == 0 && end && *end == 0 && end != begin && std::isfinite(out) && out >= lo && out <= hi;
}
}  // namespace

bool Location::ParseLatLon(const std::string& text, LocationInfo& out) {
  size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  auto trim = [](std::string s) {
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  };
  double lat = 0, lon = 0;
  // Both halves must parse before `out` is written, so a failure leaves the caller's position as
  // it was.
  if (!ParseNumber(trim(text.substr(0, comma)), -90, 90, lat) ||
      !ParseNumber(trim(text.substr(comma + 1)), -180, 180, lon))
    return false;
  out.latitude = static_cast<float>(lat);
  out.longitude = static_cast<float>(lon);
  return true;
}

bool Location::isEnabledByUser() { return !Settings::Get("location").empty(); }

void Location::Start() {
  LocationInfo where;
  std::string text = Settings::Get("location");
  if (text.empty()) {
    gStatus = Status::stopped;
    return;
  }
  if (!ParseLatLon(text, where)) {
    Log::Warn("location setting '%s' is not LAT,LON: location service fails", text.c_str());
    gStatus = Status::failed;
    return;
  }
  gLast = where;
  gStatus = Status::running;
}

// The last position stays readable after a stop.
void Location::Stop() { gStatus = Status::stopped; }
Location::Status Location::status() { return gStatus; }
LocationInfo Location::lastData() { return gLast; }

}  // namespace engine
