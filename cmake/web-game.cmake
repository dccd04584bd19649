# The game as a web page (configured with cmake/web.cmake): quorvane.js + quorvane.wasm, the
# scene data, generated sounds and icons and the fonts packed in quorvane.data. The page around
# them (web/: index.html, shell.js, the manifest and service worker) comes from scripts/web-shell.
# The packed files sit where a build's own executable finds them: /assets and /generated beside
# it at "/", fonts in /fonts (engine/os/SystemWeb.cpp).
set(QUORVANE_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH
    "native build whose generated/ folder (sounds, icons) the page packs")
if(NOT EXISTS "${QUORVANE_NATIVE_BUILD}/generated/sounds/.generated")
  message(FATAL_ERROR "no generated files in ${QUORVANE_NATIVE_BUILD}/generated: build the native game first "
                      "(scripts/build-web does both)")
endif()
target_compile_definitions(quorvane PRIVATE
  QUORVANE_VERSION="${PROJECT_VERSION}"
  QUORVANE_SOURCE_ASSETS="/assets"
  QUORVANE_BUILD_DIR="/"
  QUORVANE_INSTALL_DATA="/"
  QUORVANE_INSTALL_DATA_REL=".")

# The fonts the languages name (lang/AllLanguages.cpp), from the system's font packages, cut down
# to the characters the game writes and the common ranges of players' names (scripts/web-fonts):
# the Han font alone is 5 MB whole. The one-script fonts of the names' fallback chain
# (lang/LanguageFonts.cpp) are small and go whole; the bold Han, kana and Hangul of the titles keep
# the game's own texts only (a name's rare character comes from Micro Hei).
set(QV_WEB_FONTS DejaVuSans.ttf DejaVuSans-Bold.ttf NotoSansArabic-Regular.ttf NotoSansArabic-Bold.ttf
    wqy-microhei.ttc)
set(QV_WEB_SCRIPT_FONTS "")
foreach(script Thai Devanagari Bengali Tamil Telugu Gujarati Gurmukhi Kannada Malayalam Sinhala Khmer Lao Myanmar
        Georgian Armenian Ethiopic Hebrew)
  list(APPEND QV_WEB_SCRIPT_FONTS NotoSans${script}-Regular.ttf NotoSans${script}-Bold.ttf)
endforeach()
# Right-to-left names beside Hebrew; Syriac and N'Ko have no bold face (the regular stands in).
list(APPEND QV_WEB_SCRIPT_FONTS NotoSansThaana-Regular.ttf NotoSansThaana-Bold.ttf NotoSansSyriac-Regular.ttf
     NotoSansNKo-Regular.ttf)
set(QV_WEB_TEXT_FONTS NotoSansCJK-Bold.ttc)
set(QV_WEB_FONT_FILES "")
set(QV_WEB_WHOLE_FONT_FILES "")
set(QV_WEB_TEXT_FONT_FILES "")
set(QV_WEB_FONT_CUTS "")
foreach(font ${QV_WEB_FONTS} ${QV_WEB_SCRIPT_FONTS} ${QV_WEB_TEXT_FONTS})
  string(MAKE_C_IDENTIFIER "QV_FONT_${font}" var)
  find_file(${var} ${font} PATHS /usr/share/fonts /usr/local/share/fonts PATH_SUFFIXES truetype/dejavu
            truetype/noto truetype/wqy opentype/noto NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${var})
    message(FATAL_ERROR
            "font ${font} not found (fonts-dejavu-core, fonts-noto-core, fonts-wqy-microhei, fonts-noto-cjk)")
  endif()
  if(font IN_LIST QV_WEB_SCRIPT_FONTS)
    list(APPEND QV_WEB_WHOLE_FONT_FILES ${${var}})
  elseif(font IN_LIST QV_WEB_TEXT_FONTS)
    list(APPEND QV_WEB_TEXT_FONT_FILES ${${var}})
  else()
    list(APPEND QV_WEB_FONT_FILES ${${var}})
  endif()
  list(APPEND QV_WEB_FONT_CUTS ${CMAKE_BINARY_DIR}/fonts/${font})
endforeach()
file(GLOB_RECURSE QV_WEB_TEXT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/lang/* ${CMAKE_SOURCE_DIR}/assets/*.json)
add_custom_command(OUTPUT ${QV_WEB_FONT_CUTS}
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-fonts ${CMAKE_BINARY_DIR}/fonts ${CMAKE_SOURCE_DIR} ${QV_WEB_FONT_FILES}
          --whole ${QV_WEB_WHOLE_FONT_FILES} --texts ${QV_WEB_TEXT_FONT_FILES}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/web-fonts ${QV_WEB_FONT_FILES} ${QV_WEB_WHOLE_FONT_FILES}
          ${QV_WEB_TEXT_FONT_FILES} ${QV_WEB_TEXT_FILES}
  COMMENT "Cutting the fonts down to the game's characters and players' names" VERBATIM)
add_custom_target(quorvane_web_fonts DEPENDS ${QV_WEB_FONT_CUTS})
add_dependencies(quorvane quorvane_web_fonts)
set(QV_WEB_PACK "--preload-file=${CMAKE_BINARY_DIR}/fonts@/fonts")
list(APPEND QV_WEB_PACK "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
     "--preload-file=${QUORVANE_NATIVE_BUILD}/generated@/generated" "--exclude-file=*.generated")

target_link_options(quorvane PRIVATE ${QV_WEB_PACK} -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
                    -sEXPORTED_RUNTIME_METHODS=[FS,ccall] -sFORCE_FILESYSTEM=1)
# Packed files changed: link again.
file(GLOB_RECURSE QV_WEB_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET quorvane APPEND PROPERTY LINK_DEPENDS ${QV_WEB_ASSET_FILES} ${QV_WEB_FONT_CUTS}
             ${QUORVANE_NATIVE_BUILD}/generated/sounds/.generated ${QUORVANE_NATIVE_BUILD}/generated/icons/.generated)

# Static libpng (and FreeType) name no zlib of their own: it comes last.
pkg_check_modules(QV_WEB_ZLIB REQUIRED IMPORTED_TARGET zlib)
target_link_libraries(quorvane PRIVATE PkgConfig::QV_WEB_ZLIB)
