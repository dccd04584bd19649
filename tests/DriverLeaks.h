#pragma once
// Mesa's software GL driver leaves allocations behind when it is unloaded. They are not ours, and
// once the driver is gone LeakSanitizer cannot even name them, so GL tests switch it off around
// the driver's life, and child processes that open a window run without it.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
namespace qvtest {
inline void IgnoreDriverLeaksBegin() { __lsan_disable(); }
inline void IgnoreDriverLeaksEnd() { __lsan_enable(); }
inline constexpr const char* kWindowedChildEnv = "ASAN_OPTIONS=detect_leaks=0 ";
}  // namespace qvtest
#else
namespace qvtest {
inline void IgnoreDriverLeaksBegin() {}
inline void IgnoreDriverLeaksEnd() {}
inline constexpr const char* kWindowedChildEnv = "";
}  // namespace qvtest
#endif
