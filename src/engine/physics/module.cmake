# 3D physics on Bullet (single precision, from the distribution's package).
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
target_link_libraries(quorvane_engine PRIVATE PkgConfig::BULLET)
