# Boost's header-only libraries (Debian: libboost-dev) for the cross build.
include(${CMAKE_CURRENT_LIST_DIR}/header_only_package.cmake)
armorpen_header_only_package(Boost::headers boost)
