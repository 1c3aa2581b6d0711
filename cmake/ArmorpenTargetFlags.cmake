# The project's own compiler and linker options: warnings, sanitizers or the
# fuzzer's instrumentation, and the hardening of optimised builds. They are
# given to each target defined in this source tree, target by target, once
# every folder has been added (armorpen_apply_target_flags at the end of the
# top-level CMakeLists.txt). Code built from sources outside the tree, such
# as GoogleTest for libc++ or mingw, keeps its own flags.
#
# Hardening (ARMORPEN_HARDEN, on by default where the toolchain has it):
#   every build:     -fstack-protector-strong, position-independent
#                    executables, -Wl,-z,relro,-z,now (no lazy binding);
#   optimised builds (Release, RelWithDebInfo, MinSizeRel) without the
#                    sanitizers: -D_FORTIFY_SOURCE=2, which needs the
#                    optimiser and would only hide what AddressSanitizer
#                    finds.

include(CheckPIESupported)

set(armorpen_sanitizers address,undefined,float-cast-overflow)

function(armorpen_flags_for_target target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
    return()
  endif()

  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${ARMORPEN_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wfloat-conversion)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      # clang's -Wfloat-conversion covers float to integer only; double to
      # float, which g++ reports under the same name, is a group of its own.
      target_compile_options(${target} PRIVATE -Wimplicit-float-conversion)
    endif()
    # g++ 12 at -O2 and above takes "text" + std::string for an overlapping
    # copy (-Wrestrict) inside its own string headers (GCC bug 105329): a
    # warning that is always wrong, so it is off.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(ARMORPEN_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()

  if(ARMORPEN_FUZZ)
    # Coverage instrumentation for all code; the fuzz target alone links
    # libFuzzer (tests/fuzz).
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,${armorpen_sanitizers}
                           -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=${armorpen_sanitizers})
  elseif(ARMORPEN_SANITIZE)
    # -UNDEBUG: the asserts of preconditions are checked in these builds too,
    # whatever the build type.
    target_compile_options(${target} PRIVATE -fsanitize=${armorpen_sanitizers} -fno-sanitize-recover=all
                           -fno-omit-frame-pointer -UNDEBUG)
    target_link_options(${target} PRIVATE -fsanitize=${armorpen_sanitizers})
  endif()

  if(armorpen_harden)
    target_compile_options(${target} PRIVATE -fstack-protector-strong)
    if(NOT ARMORPEN_FUZZ AND NOT ARMORPEN_SANITIZE)
      # -U first: some compilers predefine another level.
      target_compile_options(${target} PRIVATE
        "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    endif()
    if(type STREQUAL "EXECUTABLE" OR type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      target_link_options(${target} PRIVATE -Wl,-z,relro,-z,now)
    endif()
    if(type STREQUAL "EXECUTABLE")
      set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
  endif()
endfunction()

# Every target defined in `dir` and the folders below it that lie in this
# source tree.
function(armorpen_flags_for_directory dir)
  get_directory_property(source_dir DIRECTORY ${dir} SOURCE_DIR)
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source_dir}" NORMALIZE inside)
  if(NOT inside)
    return()
  endif()
  get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    armorpen_flags_for_target(${target})
  endforeach()
  get_directory_property(subdirectories DIRECTORY ${dir} SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    armorpen_flags_for_directory(${subdirectory})
  endforeach()
endfunction()

function(armorpen_apply_target_flags)
  set(armorpen_harden OFF)
  if(ARMORPEN_HARDEN AND NOT WIN32 AND NOT EMSCRIPTEN AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    check_pie_supported(LANGUAGES CXX)
    set(armorpen_harden ON)
  endif()
  armorpen_flags_for_directory(${PROJECT_SOURCE_DIR})
endfunction()
