# Sound output through OpenAL Soft.
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
target_link_libraries(quorvane_engine PRIVATE PkgConfig::OPENAL)
