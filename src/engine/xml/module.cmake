# XML documents (geocoding replies): pugixml, read by the game through <pugixml.hpp>.
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
target_link_libraries(quorvane_engine PUBLIC PkgConfig::PUGIXML)
