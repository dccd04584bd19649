# Text: fonts, glyph atlas and layout (FreeType + HarfBuzz through SDL2_ttf).
pkg_check_modules(SDL2TTF REQUIRED IMPORTED_TARGET SDL2_ttf sdl2)
target_link_libraries(quorvane_engine PUBLIC PkgConfig::SDL2TTF)
