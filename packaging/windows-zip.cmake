# The Windows programs as a ZIP archive, for the cross build
# (cmake/mingw-w64-x86_64.cmake): `cpack -G ZIP` in the build folder makes
# armorpen-<version>-windows-x86_64.zip, whose one folder of the same name
# holds armorpen.exe, armorpen-table.exe, README.md and LICENSE. The
# programs need nothing else: the C and C++ runtimes are linked in.
if(NOT TARGET armorpen)
  message(FATAL_ERROR "the Windows ZIP needs the armorpen program")
endif()
install(TARGETS armorpen RUNTIME DESTINATION .)
if(TARGET armorpen-table)
  install(TARGETS armorpen-table RUNTIME DESTINATION .)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
else()
  message(WARNING "no LICENSE file at the top of the sources: the ZIP goes without one")
endif()

set(CPACK_PACKAGE_NAME armorpen)
set(CPACK_PACKAGE_VENDOR "armorpen developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive armour-penetration calculator")
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME armorpen-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
