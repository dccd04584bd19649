/*
 * Turns the query part of a page address into the argument list a command line would carry, with
 * the input script returned separately. One table pins accepted strings to their exact flags, one
 * list holds strings that must report an error, and the last test feeds the result to
 * App::ParseArgs to see the options it gives.
 */
#include "engine/PageQuery.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/App.h"

namespace {
using Args = std::vector<std::string>;

// The whole vector is compared, so flag order counts. A bare key such as "autoplay" switches the
// flag on, "autoplay=0" leaves it out, an empty pair between two '&' is skipped, and "frames"
// brings "--headless" with it.
TEST(PageQuery, AddressesBecomeTheDesktopFlags) {
  struct Case {
    const char* search;
    Args args;
    const char* script;
  } cases[] = {
      {"", {}, ""},
      {"?", {}, ""},
      {"?seed=7&frames=6000&autoplay=1&data=t1",
       {"--seed", "7", "--frames", "6000", "--headless", "--autoplay", "--data-dir", "/data/t1"},
       ""},
      {"seed=7", {"--seed", "7"}, ""},  // no '?'
      {"?autoplay=0&lang=JP", {"--lang", "JP"}, ""},
      {"?autoplay&race", {"--autoplay", "--race"}, ""},
      {"?rival=Ana+Lu%C3%ADsa&&server=http%3A%2F%2F127.0.0.1%3A8642",
       {"--rival", "Ana Lu\xC3\xADsa", "--server", "http://127.0.0.1:8642"},
       ""},
      // The script keeps its lines and its '+'-free spaces; it does not become a flag.
      {"?input=1.0%20swipe%20left%0A2.5+tap+240+400%0A&seed=3", {"--seed", "3"}, "1.0 swipe left\n2.5 tap 240 400\n"},
  };
  for (const Case& c : cases) {
    const engine::PageQuery q = engine::ParsePageQuery(c.search, "/data");
    EXPECT_EQ(q.error, "") << c.search;
    EXPECT_EQ(q.args, c.args) << c.search;
    EXPECT_EQ(q.inputScript, c.script) << c.search;
  }
}

// "%2E%2E" decodes to "..", so the folder check has to look at the decoded value. Keys are
// case-sensitive: "seed" passes but "Seed" does not.
TEST(PageQuery, RefusesWhatCannotBeAFlagOrAFolder) {
  for (const char* bad : {"?data=../x", "?data=a/b", "?data=", "?data=%2E%2E", "?seed=%4", "?seed=%zz", "?--seed=1",
                          "?Seed=1", "?x%20y=1"}) {
    const engine::PageQuery q = engine::ParsePageQuery(bad, "/data");
    EXPECT_NE(q.error, "") << bad;
  }
}

// What a page asks for parses into the options the same command line gives.
TEST(PageQuery, ParsesLikeTheCommandLine) {
  engine::PageQuery q = engine::ParsePageQuery("?seed=7&frames=600&data=t1", "/data");
  Args argv = {"quorvane"};
  argv.insert(argv.end(), q.args.begin(), q.args.end());
  // These pointers lead into argv's strings, so argv must not grow or change once they are taken.
  std::vector<char*> ptrs;
  for (std::string& a : argv) ptrs.push_back(a.data());
  engine::AppOptions o;
  std::string error;
  ASSERT_TRUE(engine::App::ParseArgs(static_cast<int>(ptrs.size()), ptrs.data(), o, error)) << error;
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.virtualClock);
  EXPECT_EQ(o.frames, 600);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_TRUE(o.seedGiven);
  EXPECT_EQ(o.dataDir, "/data/t1");
}

}  // namespace
