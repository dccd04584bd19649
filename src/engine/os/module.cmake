# The system services (System.h) and the main loop: one half per platform, picked here and
# nowhere else. The halves are the files of this folder named after their platform.
if(EMSCRIPTEN)
  set(QV_OS_DEFAULT Web)
else()
  set(QV_OS_DEFAULT Desktop)
endif()
set(QUORVANE_PLATFORM ${QV_OS_DEFAULT} CACHE STRING "the platform half of engine/os/ to build")
set_property(CACHE QUORVANE_PLATFORM PROPERTY STRINGS Desktop Web)
file(GLOB QV_OS_HALF CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*${QUORVANE_PLATFORM}.cpp)
if(NOT QV_OS_HALF)
  message(FATAL_ERROR "engine/os/ has no half for the platform '${QUORVANE_PLATFORM}'")
endif()
# Files on a POSIX file system serve both halves (the web's is Emscripten's, IndexedDB below /data).
target_sources(quorvane_engine PRIVATE ${QV_OS_HALF} ${CMAKE_CURRENT_LIST_DIR}/FilesPosix.cpp)
# The desktop half reads SDL's clipboard (the window module links SDL itself).
if(QUORVANE_PLATFORM STREQUAL "Desktop")
  pkg_check_modules(QV_OS_SDL2 REQUIRED IMPORTED_TARGET sdl2)
  target_link_libraries(quorvane_engine PRIVATE PkgConfig::QV_OS_SDL2)
endif()
# The browser's half: IndexedDB for the data folder, fetch for web requests, and this toolchain's
# standard library, whose coroutines are still experimental (compat/ gives them their C++20 names).
if(QUORVANE_PLATFORM STREQUAL "Web")
  target_include_directories(quorvane_engine BEFORE PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../compat)
  target_link_options(quorvane_engine INTERFACE -lidbfs.js -sFETCH=1)
endif()
