#pragma once
// Deployment settings: the hosts of the online services and the like. Read from "settings.ini"
// (key=value lines, '#' comments) in the key-value store's folder; a command-line flag of the
// same name wins over the file. Flags: --server URL, --geocoder URL, --location LAT,LON.
#include <string>
#include <string_view>

namespace engine {

class Settings {
 public:
  // The value of a setting: command line, then settings.ini, then the fallback.
  static std::string Get(std::string_view key, const std::string& fallback = "");
  // Overrides a setting for this process (tests, tools); wins over file and command line.
  static void Set(std::string_view key, std::string value);
  // Drops the overrides and reads settings.ini again on next use.
  static void Reload();

  // The score server's base address (scheme and host, no trailing slash); a served page defaults to
  // the server it came from.
  static std::string scoreServer();
  // The reverse-geocoding service's base address; empty = disabled.
  static std::string geocoder();

  static constexpr const char* kFileName = "settings.ini";
  static constexpr const char* kDefaultScoreServer = "http://127.0.0.1:8642";
};

}  // namespace engine
