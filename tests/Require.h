#pragma once
// Tests that draw need a GL context, and tests that lay out text need the system fonts. Where one
// is missing they skip, and a run that drew nothing would still report green; CI sets
// QUORVANE_REQUIRE_GPU=1 and QUORVANE_REQUIRE_FONTS=1 so that a missing one fails the test instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace qvtest {

inline bool Required(const char* variable) {
  const char* v = std::getenv(variable);
  return v && *v && std::strcmp(v, "0") != 0;
}

}  // namespace qvtest

// Returns from the test (or its SetUp): skipped, or failed when `variable` is set. `reason` may be
// a chain of `<<` operands.
#define QV_SKIP_OR_FAIL(variable, reason)                                    \
  do {                                                                       \
    if (::qvtest::Required(variable))                                        \
      GTEST_FAIL() << variable "=1, so this may not be skipped: " << reason; \
    else                                                                     \
      GTEST_SKIP() << reason;                                                \
  } while (0)

#define QV_SKIP_WITHOUT_GPU(reason) QV_SKIP_OR_FAIL("QUORVANE_REQUIRE_GPU", reason)
#define QV_SKIP_WITHOUT_FONTS(reason) QV_SKIP_OR_FAIL("QUORVANE_REQUIRE_FONTS", reason)
