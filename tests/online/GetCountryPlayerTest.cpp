// The country code: the language guess, and the location pass through the geocoding service.
#include <cstdlib>

#include "OnlineFixture.h"
#include "core/SaveLoadData.h"
#include "engine/Location.h"
#include "online/GetCountryPlayer.h"

using qv::GetCountryPlayer;
using qv::SaveLoadData;
using Reply = qvtest::StandInServer::Reply;

namespace {

const char* kGeocodePath = "/maps/api/geocode/xml";

// Builds a reply with one result. The components go in as ready markup with nothing escaped, so an
// empty string gives a result without any component, as in the ZERO_RESULTS case.
std::string GeoReply(const std::string& status, const std::string& components) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>\n <status>" + status +
         "</status>\n <result>\n  <type>street_address</type>\n" + components + " </result>\n</GeocodeResponse>\n";
}
// The long name is a fixed "x", so a test that expects the code passes only when the short name is
// the one read. The types follow in the order given, which lets a test put "country" first or
// last.
std::string Component(const std::string& shortName, std::initializer_list<const char*> types) {
  std::string s = "  <address_component>\n   <long_name>x</long_name>\n   <short_name>" + shortName + "</short_name>\n";
  for (const char* t : types) s += std::string("   <type>") + t + "</type>\n";
  return s + "  </address_component>\n";
}

// Fixture for starts of the behaviour under a chosen device language. The four locale variables
// are taken out of the environment first, so the LANG that StartScene sets is the only one of them
// that can steer the guess.
class Country : public qvtest::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* s = std::getenv(v);
      // Copied into a string, since the pointer from getenv need not survive the unsetenv below.
      // An unset variable is kept as "", which TearDown takes as nothing to put back.
      kept.emplace_back(v, s ? s : "");
      unsetenv(v);
    }
  }
  void TearDown() override {
    for (auto& [k, v] : kept)
      if (!v.empty()) setenv(k.c_str(), v.c_str(), 1);
    // The location service is reached through static calls and outlives the scene, so it is
    // stopped here before the next test.
    engine::Location::Stop();
    OnlineTest::TearDown();
  }
  // One start of the scene that holds the behaviour, run until its location pass has ended.
  void StartScene(const char* lang) {
    // Set before the component exists, so the guess made at its start sees it. Each call uses a
    // new object; between two calls in one test only the saved data, settings and server replies
    // carry over.
    setenv("LANG", lang, 1);
    auto* obj = scene->CreateObject("Country");
    auto* c = obj->AddComponent<GetCountryPlayer>();
    // Both conditions are needed: a component that has not started yet can have no running tasks
    // either, and the count alone could end the wait too early.
    ASSERT_TRUE(RunUntil([&] { return c->started() && c->runningTasks() == 0; }));
    scene->Destroy(obj);
    scene->Frame(1.0f / 60.0f);
  }
  std::string Saved() { return SaveLoadData::LoadData("CodeCountry", true); }
  std::vector<std::pair<std::string, std::string>> kept;
};

// A name outside the table, the empty one included, gives the text "Null". That is an ordinary
// string which is saved like a code, not a missing value.
TEST_F(Country, LanguageTable) {
  struct {
    const char* language;
    const char* code;
  } cases[] = {{"French", "FR"},    {"Greek", "JR"},     {"Czech", "HK"},
               {"Bulgarian", "BJ"}, {"English", "US"},   {"Chinese (simplified)", "CN"},
               {"Unknown", "Null"}, {"Klingon", "Null"}, {"", "Null"}};
  for (auto& c : cases) EXPECT_EQ(GetCountryPlayer::ToCountryCode(c.language), c.code) << c.language;
}

TEST_F(Country, FirstGuessIsKeptWithoutLocation) {
  StartScene("fr_FR.UTF-8");
  EXPECT_EQ(Saved(), "FR");
  StartScene("de_DE.UTF-8");  // another start, another device language: the guess stays
  EXPECT_EQ(Saved(), "FR");
  EXPECT_TRUE(web.Seen().empty()) << "no location access: no geocoding request";
}

// A saved "Null" does not count as a guess. The third start therefore replaces it with DE, whereas
// a saved FR in the test above survives the same German start.
TEST_F(Country, AnUnknownLanguageSavesNullAndIsGuessedAgain) {
  StartScene("xx_XX.UTF-8");
  EXPECT_EQ(Saved(), "Null");
  StartScene("xx_XX.UTF-8");
  EXPECT_EQ(Saved(), "Null");
  StartScene("de_DE.UTF-8");
  EXPECT_EQ(Saved(), "DE");
}

// Goes the whole way from the locale to the saved code, where LanguageTable checks only the step
// from the language name to the code.
TEST_F(Country, AGreekDeviceSavesTheTablesCode) {
  StartScene("el_GR.UTF-8");
  EXPECT_EQ(Saved(), "JR");
}

// The locale gives FR and the reply DE, so a saved DE can only come from the reply. The street
// number comes first and must be passed over, and "country" is the second type of its component,
// so looking at the first type alone would miss it.
TEST_F(Country, TheLocationPassReplacesTheGuessWithTheCountryComponent) {
  engine::Settings::Set("location", "48.85,2.35");
  web.Set(kGeocodePath,
          {GeoReply("OK", Component("12", {"street_number"}) + Component("DE", {"political", "country"}))});
  StartScene("fr_FR.UTF-8");
  EXPECT_EQ(Saved(), "DE");
  auto seen = web.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].path, kGeocodePath);
  EXPECT_EQ(seen[0].query, "latlng=48.85,2.35&sensor=true");
}

// Apart from the empty result, the locality and the unreadable text, each reply does name a
// country, so it is the missing status, the HTTP 503 or the length of the code that must reject
// it.
TEST_F(Country, RepliesThatNameNoCountryLeaveTheSavedCode) {
  engine::Settings::Set("location", "-33.9,18.4");
  struct {
    Reply reply;
    const char* why;
  } cases[] = {
      {{GeoReply("ZERO_RESULTS", "")}, "status not OK"},
      {{GeoReply("OK", Component("Paris", {"locality"}))}, "no country component"},
      {{"<GeocodeResponse><result><address_component><short_name>DE</short_name><type>country</type>"
        "</address_component></result></GeocodeResponse>"},
       "no status"},
      {{"not xml at all <"}, "unreadable"},
      {{GeoReply("OK", Component("DE", {"country"})), 503}, "failed request"},
      {{GeoReply("OK", Component("Deutschland", {"country"}))}, "not a two-letter code"},
  };
  for (auto& c : cases) {
    // Saved anew for each case, so every reply meets the same starting code.
    SaveLoadData::SaveData("CodeCountry", "FR", true);
    web.Set(kGeocodePath, c.reply);
    StartScene("fr_FR.UTF-8");
    EXPECT_EQ(Saved(), "FR") << c.why;
  }
}

// Calls the parser directly, without a scene or a request. An empty string is its answer when no
// code is found.
TEST_F(Country, CountryFromReplyTakesTheFirstCountryComponentsOwnShortName) {
  struct {
    std::string xml;
    const char* code;
  } cases[] = {
      {GeoReply("OK", Component("DE", {"country", "political"})), "DE"},
      {GeoReply("OK", Component("BY", {"administrative_area_level_1"}) + Component("DE", {"country"}) +
                          Component("FR", {"country"})),
       "DE"},
      // A country component without a short name does not take the one before it.
      {GeoReply("OK", Component("BY", {"locality"}) + "<address_component><type>country</type></address_component>"),
       ""},
      // Two short names in one component: the last one.
      {GeoReply("OK",
                "<address_component><short_name>XX</short_name><short_name>AT</short_name>"
                "<type>country</type></address_component>"),
       "AT"},
      // Only the first result counts.
      {"<GeocodeResponse><status>OK</status><result></result><result>" + Component("DE", {"country"}) +
           "</result></GeocodeResponse>",
       ""},
  };
  for (auto& c : cases) EXPECT_EQ(GetCountryPlayer::CountryFromReply(c.xml), c.code) << c.xml;
}

TEST_F(Country, LocationSettingAndService) {
  engine::LocationInfo where;
  EXPECT_TRUE(engine::Location::ParseLatLon("48.85,2.35", where));
  EXPECT_FLOAT_EQ(where.latitude, 48.85f);
  // The limits themselves are valid, and spaces around either number are allowed.
  EXPECT_TRUE(engine::Location::ParseLatLon(" -90 , 180 ", where));
  // "nan" needs its own case: every ordered comparison with it is false, so a plain test for
  // values beyond the limits would let it through.
  for (const char* bad : {"", "48.85", "91,0", "0,181", "48,85,2", "a,b", "48.85;2.35", "nan,0"})
    EXPECT_FALSE(engine::Location::ParseLatLon(bad, where)) << bad;

  EXPECT_FALSE(engine::Location::isEnabledByUser());
  // Any text in the setting counts as access granted; whether it holds coordinates shows only when
  // the service starts.
  engine::Settings::Set("location", "somewhere");
  EXPECT_TRUE(engine::Location::isEnabledByUser());
  engine::Location::Start();
  EXPECT_EQ(engine::Location::status(), engine::Location::Status::failed);
  // A failing location service: no request, the guess stays.
  StartScene("fr_FR.UTF-8");
  EXPECT_EQ(Saved(), "FR");
  EXPECT_TRUE(web.Seen().empty());
}

// The location is valid here, so the empty geocoder setting alone holds the request back.
TEST_F(Country, NoGeocodingServiceSetMeansNoRequest) {
  engine::Settings::Set("location", "48.85,2.35");
  engine::Settings::Set("geocoder", "");
  StartScene("fr_FR.UTF-8");
  EXPECT_EQ(Saved(), "FR");
  EXPECT_TRUE(web.Seen().empty());
}

}  // namespace
