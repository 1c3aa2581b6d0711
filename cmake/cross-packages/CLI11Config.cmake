# CLI11 (Debian: libcli11-dev) for the cross build.
include(${CMAKE_CURRENT_LIST_DIR}/header_only_package.cmake)
armorpen_header_only_package(CLI11::CLI11 CLI)
