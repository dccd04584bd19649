#pragma once
// The device's location service. A desktop has none: the position comes from the setting
// "location" ("LAT,LON", e.g. --location 48.85,2.35); without it the service is off, as on a
// phone whose player has not allowed location access.
#include <string>

namespace engine {

struct LocationInfo {
  float latitude = 0;
  float longitude = 0;
};

class Location {
 public:
  enum class Status { stopped, initializing, running, failed };

  // Whether the player allows location access.
  static bool isEnabledByUser();
  static void Start();
  static void Stop();
  static Status status();
  // The last known position; valid while running.
  static LocationInfo lastData();

  // "LAT,LON" with both in range; false for anything else.
  static bool ParseLatLon(const std::string& text, LocationInfo& out);
};

}  // namespace engine
