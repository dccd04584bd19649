# The window, the 3D renderer and the 2D layer: SDL2 for the window and events, GLES 3 through
# libepoxy (works on EGL, where GLEW does not), libpng for screenshots and textures.
# Private: nothing outside engine/ sees their headers.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
target_link_libraries(quorvane_engine PRIVATE PkgConfig::SDL2 PkgConfig::EPOXY PkgConfig::PNG)
