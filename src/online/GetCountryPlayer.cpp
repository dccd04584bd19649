/*
 * Keeps the player's country code in saved data under the key held in nameVarCodeCountry. Start
 * stores a guess from the device language if nothing usable is saved, then, when the user allows
 * location, starts a task that reads the position, sends it to a geocoding service and takes the
 * country out of the XML reply. The task writes over the guess as its last step, so a failure at
 * any earlier point leaves the saved code as it was.
 */
#include "online/GetCountryPlayer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "core/SaveLoadData.h"
#include "engine/Fields.h"
#include "engine/KeyValueStore.h"
#include "engine/Location.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "lang/CountryCodes.h"
#include "online/WebService.h"

namespace qv {
namespace {

std::string Decimal(float v) {
  // Always a point: the comma separates latitude from longitude.
  // The fewest decimals that read back as the same float (what a shortest round trip gives for
  // coordinates, whose whole part a float holds exactly).
  char buf[64];
  // Tries one more decimal each time until the text reads back as v. For 48.85 the tries are "49",
  // "48.8" and "48.85", and the third one matches. A coordinate with all 45 decimals still fits
  // the 64 characters.
  for (int decimals = 0; decimals <= 45; ++decimals) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
}

bool IsCountryCode(std::string_view s) {
  return s.size() == 2 && s[0] >= 'A' && s[0] <= 'Z' && s[1] >= 'A' && s[1] <= 'Z';
}

pugi::xml_node FirstElement(const pugi::xml_node& root, const char* name) {
  return root.find_node(
      [name](const pugi::xml_node& n) { return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0; });
}

}  // namespace

std::string GetCountryPlayer::ToCountryCode(const std::string& language) { return CountryCodeOf(language); }

void GetCountryPlayer::VisitFields(engine::FieldVisitor& v) { v.Field("nameVarCodeCountry", nameVarCodeCountry); }

void GetCountryPlayer::Start() {
  GuessFromLanguage();
  if (!engine::Location::isEnabledByUser()) return;
  StartTask(LocationPass());
}

void GetCountryPlayer::GuessFromLanguage() {
  std::string saved = SaveLoadData::LoadData(nameVarCodeCountry, true);
  // "Null" counts as not saved, since it is what the table gives for a language it lacks; the
  // guess is then made again at the next start.
  if (!saved.empty() && saved != "Null") return;
  SaveLoadData::SaveData(nameVarCodeCountry, ToCountryCode(engine::Device::systemLanguage()), true);
}

std::string GetCountryPlayer::RequestAddress(float latitude, float longitude) {
  std::string base = engine::Settings::geocoder();
  if (base.empty()) return {};
  return base + "/maps/api/geocode/xml?latlng=" + Decimal(latitude) + "," + Decimal(longitude) + "&sensor=true";
}

std::string GetCountryPlayer::CountryFromReply(std::string_view xml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size())) return {};
  pugi::xml_node status = FirstElement(doc, "status");
  // A reply can be well-formed XML and still report a refusal or no match, so the status is
  // checked before the results are read.
  if (!status || std::strcmp(status.text().get(), "OK") != 0) return {};
  // Just the first result is searched. If there is none, the node is null, the loop over its
  // children does nothing and the empty string is returned.
  pugi::xml_node result = FirstElement(doc, "result");
  for (pugi::xml_node component : result.children("address_component")) {
    // Each component's own short name: a country component without one must not inherit the
    // name of the component before it.
    std::string countryCode;
    bool countryFound = false;
    // Both facts are gathered over all children before deciding, so short_name and type may come
    // in either order and a component may carry several types.
    for (pugi::xml_node child : component.children()) {
      if (std::strcmp(child.name(), "short_name") == 0)
        countryCode = child.text().get();
      else if (std::strcmp(child.name(), "type") == 0 && std::strcmp(child.text().get(), "country") == 0)
        countryFound = true;
    }
    if (countryFound) return countryCode;
  }
  return {};
}

engine::Task GetCountryPlayer::LocationPass() {
  engine::Location::Start();
  // Allows the location service about 20 seconds: 20 waits of one second each.
  int maximumWait = 20;
  while (engine::Location::status() == engine::Location::Status::initializing && maximumWait > 0) {
    co_await engine::Wait{1.0f};
    --maximumWait;
  }
  // Also taken when the wait ran out with the service still initializing. The service was started
  // above, so it is stopped on this way out too.
  if (engine::Location::status() != engine::Location::Status::running) {
    engine::Location::Stop();
    co_return;
  }
  // The position is read before the service is stopped, and the request below works from this
  // copy.
  engine::LocationInfo where = engine::Location::lastData();
  engine::Location::Stop();
  std::string link = RequestAddress(where.latitude, where.longitude);
  if (link.empty()) {
    engine::Log::Info("country: no geocoding service set; keeping the saved code");
    co_return;
  }
  engine::Log::Info("country: %s", link.c_str());
  auto request = WebService::Client().Get(link);
  engine::WaitUntil completed{[request] { return request->isDone(); }};  // named: see WebService::WaitReply
  co_await completed;
  if (!request->error().empty()) co_return;
  std::string countryCode = CountryFromReply(request->text());
  if (countryCode.empty()) co_return;
  if (!IsCountryCode(countryCode)) {
    // The score server takes two capital letters or "Null"; anything else would fail every post.
    engine::Log::Warn("country: geocoder gave '%s', not a country code; kept the saved code", countryCode.c_str());
    co_return;
  }
  SaveLoadData::SaveData(nameVarCodeCountry, countryCode, true);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::GetCountryPlayer, "GetCountryPlayer")
