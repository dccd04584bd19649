# Toolchain for the web build: Emscripten's own toolchain, with find_package and pkg-config
# pointed at the libraries scripts/web-setup built (and at nothing of the host's).
#   cmake -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/web.cmake
# QUORVANE_WEB_DEPS (variable or environment) picks another prefix than the cache's current one.

if(NOT QUORVANE_WEB_DEPS)
  if(DEFINED ENV{QUORVANE_WEB_DEPS})
    set(QUORVANE_WEB_DEPS "$ENV{QUORVANE_WEB_DEPS}")
  elseif(DEFINED ENV{QUORVANE_WEB_CACHE})
    set(QUORVANE_WEB_DEPS "$ENV{QUORVANE_WEB_CACHE}/current")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(QUORVANE_WEB_DEPS "$ENV{XDG_CACHE_HOME}/quorvane-web/current")
  else()
    set(QUORVANE_WEB_DEPS "$ENV{HOME}/.cache/quorvane-web/current")
  endif()
endif()
# Resolved once, so a later run of web-setup that moves "current" does not change this build.
get_filename_component(QUORVANE_WEB_DEPS "${QUORVANE_WEB_DEPS}" REALPATH)
if(NOT EXISTS "${QUORVANE_WEB_DEPS}/.complete")
  message(FATAL_ERROR "no web libraries at ${QUORVANE_WEB_DEPS}: run scripts/web-setup")
endif()
set(QUORVANE_WEB_DEPS "${QUORVANE_WEB_DEPS}" CACHE PATH "prefix of the wasm libraries" FORCE)
# try_compile projects read this file again: hand them the prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVANE_WEB_DEPS)

if(NOT EMSCRIPTEN_ROOT)
  find_program(QUORVANE_EM_CONFIG em-config REQUIRED)
  execute_process(COMMAND ${QUORVANE_EM_CONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE EMSCRIPTEN_ROOT
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
include("${EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

list(PREPEND CMAKE_FIND_ROOT_PATH "${QUORVANE_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${QUORVANE_WEB_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR} "${QUORVANE_WEB_DEPS}/lib/pkgconfig:${QUORVANE_WEB_DEPS}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Emscripten's JS passes run on node and need Debian's node modules (acorn ...), which the
# machine's node does not look in by itself: every compile and link gets the path.
set(QUORVANE_NODE_PATH "/usr/share/nodejs")
if(DEFINED ENV{NODE_PATH})
  set(QUORVANE_NODE_PATH "$ENV{NODE_PATH}:${QUORVANE_NODE_PATH}")
endif()
set(ENV{NODE_PATH} "${QUORVANE_NODE_PATH}")
foreach(lang C CXX)
  set(CMAKE_${lang}_COMPILER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${QUORVANE_NODE_PATH}")
  set(CMAKE_${lang}_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${QUORVANE_NODE_PATH}")
endforeach()
# Emscripten's .html step needs a minifier Debian does not ship: we link to .js and bring our own page.
set(CMAKE_EXECUTABLE_SUFFIX ".js")
