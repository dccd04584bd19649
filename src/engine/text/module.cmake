# Text: fonts, glyph atlas and layout (FreeType + HarfBuzz through SDL2_ttf); PNG pictures.
pkg_check_modules(SDL2TTF REQUIRED IMPORTED_TARGET SDL2_ttf sdl2)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
target_link_libraries(quorvane_engine PUBLIC PkgConfig::SDL2TTF PkgConfig::LIBPNG)
