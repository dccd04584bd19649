# Web requests: libcurl's multi interface on the desktop, the browser's fetch on the web (its
# link flag comes with engine/os/); pictures decoded with libpng and libjpeg-turbo.
# Private: the game reaches them only through engine/web/.
if(NOT EMSCRIPTEN)
  pkg_check_modules(QV_CURL REQUIRED IMPORTED_TARGET libcurl)
  target_link_libraries(quorvane_engine PRIVATE PkgConfig::QV_CURL)
endif()
pkg_check_modules(QV_PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(QV_JPEG REQUIRED IMPORTED_TARGET libjpeg)
target_link_libraries(quorvane_engine PRIVATE PkgConfig::QV_PNG PkgConfig::QV_JPEG)

# The web tests in tests/engine/web/ serve their replies with cpp-httplib in-process. The main test
# target is made after this file runs, so the link is added once the top directory is done.
if(EMSCRIPTEN)
  return()
endif()
pkg_check_modules(QV_WEB_HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
add_library(quorvane_web_test_support INTERFACE)
target_link_libraries(quorvane_web_test_support INTERFACE PkgConfig::QV_WEB_HTTPLIB
  PkgConfig::QV_PNG PkgConfig::QV_JPEG)
function(quorvane_web_link_tests)
  if(TARGET quorvane_tests)
    target_link_libraries(quorvane_tests PRIVATE quorvane_web_test_support)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL quorvane_web_link_tests)
