# fast_float (Debian: libfast-float-dev) for the cross build.
include(${CMAKE_CURRENT_LIST_DIR}/header_only_package.cmake)
armorpen_header_only_package(FastFloat::fast_float fast_float)
