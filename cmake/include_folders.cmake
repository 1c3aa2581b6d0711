# Each library shows the targets that link it its own folder of headers and
# nothing else: a target includes "platform/devices.h" because it links the
# platform library, and a header of a folder it does not link is not found.
# The sources sit side by side under the project root, so a root of their
# own is made for each folder in the build tree: a directory that holds
# only a link to the folder, under the folder's own path.
#
#   armorpen_include_folder(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>...)
#
# <folder> is a path below the project root ("model", "tests/support").
function(armorpen_include_folder target scope)
  foreach(folder IN LISTS ARGN)
    string(REPLACE "/" "-" root_name "${folder}")
    set(root ${PROJECT_BINARY_DIR}/include-folders/${root_name})
    set(link ${root}/${folder})
    if(NOT IS_SYMLINK ${link} AND NOT EXISTS ${link})
      cmake_path(GET link PARENT_PATH link_parent)
      file(MAKE_DIRECTORY ${link_parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${root}>)
  endforeach()
endfunction()
