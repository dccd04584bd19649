# Text: fonts, glyph atlas and layout (FreeType + HarfBuzz through SDL2_ttf), private to the engine.
pkg_check_modules(SDL2TTF REQUIRED IMPORTED_TARGET SDL2_ttf sdl2)
target_link_libraries(quorvane_engine PRIVATE PkgConfig::SDL2TTF)
