#include <gtest/gtest.h>

#include "engine/text/Utf8.h"

namespace {

TEST(Utf8ToUpper, LettersOfTheGamesScriptsAndEverythingElseAsIs) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"élise", "ÉLISE"},
      {"Zoë ÿ", "ZOË Ÿ"},     // ÿ's capital lives in another block
      {"straße", "STRASSE"},  // one letter becomes two
      {"łódź œuvre", "ŁÓDŹ ŒUVRE"},
      {"nguyễn thị ưng ơi", "NGUYỄN THỊ ƯNG ƠI"},
      {"дмитрий ёж", "ДМИТРИЙ ЁЖ"},
      {"σοφία", "ΣΟΦΊΑ"},
      {"ｑｕｏ", "ＱＵＯ"},
      {"محمد 山田 김민 😀 9;_", "محمد 山田 김민 😀 9;_"},  // no case, or not letters
      {"bad\xFF"
       "byte\xC3",
       "BAD\xFF"
       "BYTE\xC3"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::utf8::ToUpper(c.in), c.out) << c.in;
}

}  // namespace
