# Libraries that the programs open at run time (dlopen) instead of linking
# them: their headers are used at compile time, and the code is told the
# soname to open, read from the library the build would have linked, so the
# program asks for exactly the ABI it was compiled against.
#
#   armorpen_soname(VARIABLE LIBRARY_FILE)  sets VARIABLE to the soname of
#   the shared library LIBRARY_FILE (an absolute path, symbolic links
#   followed), or fails the configuration.

function(armorpen_soname variable library)
  get_filename_component(real "${library}" REALPATH)
  if(NOT CMAKE_OBJDUMP)
    message(FATAL_ERROR "objdump is needed to read the soname of ${library}")
  endif()
  execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${real}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE status
                  ERROR_QUIET)
  if(NOT status EQUAL 0 OR NOT dynamic MATCHES "SONAME +([^\n ]+)")
    message(FATAL_ERROR "cannot read the soname of ${library}")
  endif()
  set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# The libraries the programs open, each as "SONAME|FILE", for the Debian
# package's dependencies (packaging/CMakeLists.txt): dpkg-shlibdeps sees
# only linked libraries.
set_property(GLOBAL PROPERTY ARMORPEN_OPENED_LIBRARIES "")
function(armorpen_opened_library soname library)
  set_property(GLOBAL APPEND PROPERTY ARMORPEN_OPENED_LIBRARIES "${soname}|${library}")
endfunction()

# Sets VARIABLE to the Debian dependency on the package that holds the
# library FILE with SONAME, as dpkg-shlibdeps would write it from the
# package's shlibs file ("libcups2 (>= 2.4.2)"); the package name alone when
# it has no such line; empty off Debian.
function(armorpen_debian_dependency variable soname library)
  set(${variable} "" PARENT_SCOPE)
  find_program(ARMORPEN_DPKG_QUERY dpkg-query)
  if(NOT ARMORPEN_DPKG_QUERY)
    return()
  endif()
  get_filename_component(real "${library}" REALPATH)
  # On a merged /usr, dpkg may know a library by its name under /lib
  # (zlib's), which the real path shows under /usr/lib.
  set(candidates "${real}")
  if(real MATCHES "^/usr(/lib[^/]*/.+)$")
    list(APPEND candidates "${CMAKE_MATCH_1}")
  endif()
  foreach(candidate IN LISTS candidates)
    execute_process(COMMAND "${ARMORPEN_DPKG_QUERY}" -S "${candidate}" OUTPUT_VARIABLE owner RESULT_VARIABLE status
                    ERROR_QUIET)
    if(status EQUAL 0)
      break()
    endif()
  endforeach()
  if(NOT status EQUAL 0 OR NOT owner MATCHES "^([^:, ]+)(:[^: ]+)?: ")
    message(WARNING "no Debian package holds ${real}: the package does not depend on it")
    return()
  endif()
  set(package "${CMAKE_MATCH_1}")
  set(dependency "${package}")
  # libcups.so.2 is "libcups 2" in a shlibs file.
  if(soname MATCHES "^(.+)\\.so\\.([^/]+)$")
    set(shlibs_name "${CMAKE_MATCH_1}")
    set(shlibs_version "${CMAKE_MATCH_2}")
    file(GLOB shlibs_files /var/lib/dpkg/info/${package}.shlibs /var/lib/dpkg/info/${package}:*.shlibs)
    foreach(shlibs IN LISTS shlibs_files)
      file(STRINGS "${shlibs}" lines REGEX "^${shlibs_name} ${shlibs_version} ")
      foreach(line IN LISTS lines)
        string(REGEX MATCH "^[^ ]+ [^ ]+ (.+)$" _ "${line}")
        set(dependency "${CMAKE_MATCH_1}")
        break()
      endforeach()
    endforeach()
  endif()
  set(${variable} "${dependency}" PARENT_SCOPE)
endfunction()
