#pragma once
// The player's country: a first guess from the interface language, corrected from the location
// through a reverse-geocoding service each time the behaviour starts.
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Task.h"

namespace qv {

class GetCountryPlayer : public engine::Behaviour {
  QV_COMPONENT(GetCountryPlayer)
 public:
  std::string nameVarCodeCountry = "CodeCountry";

  void Start() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // The table's code for an interface language ("French" -> "FR"); "Null" for any other.
  static std::string ToCountryCode(const std::string& language);

  // The first guess: saves the language's code while no code (or "Null") is saved.
  void GuessFromLanguage();
  engine::Task LocationPass();
  // The geocoding request for a position; empty when no service is set.
  static std::string RequestAddress(float latitude, float longitude);
  // The country code in a geocoding reply; empty when the reply names none.
  static std::string CountryFromReply(std::string_view xml);
};

}  // namespace qv
