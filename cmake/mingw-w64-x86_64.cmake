# Cross build for 64-bit Windows with Debian's mingw-w64 (package
# g++-mingw-w64-x86-64, its posix-threads compilers). Use:
#
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake
#
# The runtime (libgcc, libstdc++, winpthreads) is linked statically, so the
# programs run on a Windows that has none of mingw-w64's DLLs. Tests and
# build steps that run a program do so through wine (Debian's wine64), so
# `ctest` runs the Windows test programs here.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ARMORPEN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ARMORPEN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ARMORPEN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ARMORPEN_MINGW_TRIPLE}-windres)

# Libraries and packages come from the target's own tree only, so nothing
# built for Linux is picked up; programs (the build's tools) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ARMORPEN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must not offer the host's libraries either: the target has no
# .pc files of its own, so what needs them is left out of the cross build.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${ARMORPEN_MINGW_TRIPLE}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Header-only libraries have no target tree of their own: the packages in
# cmake/cross-packages/ offer the host's copies of just those headers.
set(CLI11_DIR ${CMAKE_CURRENT_LIST_DIR}/cross-packages CACHE PATH "CLI11 for the cross build")
set(FastFloat_DIR ${CMAKE_CURRENT_LIST_DIR}/cross-packages CACHE PATH "fast_float for the cross build")
set(Boost_DIR ${CMAKE_CURRENT_LIST_DIR}/cross-packages CACHE PATH "Boost headers for the cross build")

# GoogleTest is built from Debian's sources (package googletest) for the
# target; see tests/CMakeLists.txt.
set(ARMORPEN_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")

# wine runs with a prefix of its own in the build folder (or WINEPREFIX
# from the environment), quietly: its first start there makes the prefix,
# which takes a while.
find_program(ARMORPEN_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(ARMORPEN_WINE)
  if(DEFINED ENV{WINEPREFIX})
    set(armorpen_default_wineprefix $ENV{WINEPREFIX})
  else()
    set(armorpen_default_wineprefix ${CMAKE_BINARY_DIR}/wineprefix)
  endif()
  set(ARMORPEN_WINEPREFIX ${armorpen_default_wineprefix} CACHE PATH "wine prefix for running the programs")
  # Through a script that tells wine's own ends (killed, crashed while
  # starting) from the program's failures, and says so (see the script).
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${ARMORPEN_WINEPREFIX} ${ARMORPEN_WINE})
endif()
