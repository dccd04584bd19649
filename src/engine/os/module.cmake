# The system services (System.h) and the main loop: one half per platform, picked here and
# nowhere else. The halves are the files of this folder named after their platform.
set(QUORVANE_PLATFORM Desktop CACHE STRING "the platform half of engine/os/ to build")
set_property(CACHE QUORVANE_PLATFORM PROPERTY STRINGS Desktop)
file(GLOB QV_OS_HALF CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*${QUORVANE_PLATFORM}.cpp)
if(NOT QV_OS_HALF)
  message(FATAL_ERROR "engine/os/ has no half for the platform '${QUORVANE_PLATFORM}'")
endif()
target_sources(quorvane_engine PRIVATE ${QV_OS_HALF})
# The desktop half reads SDL's clipboard (the window module links SDL itself).
if(QUORVANE_PLATFORM STREQUAL "Desktop")
  pkg_check_modules(QV_OS_SDL2 REQUIRED IMPORTED_TARGET sdl2)
  target_link_libraries(quorvane_engine PRIVATE PkgConfig::QV_OS_SDL2)
endif()
