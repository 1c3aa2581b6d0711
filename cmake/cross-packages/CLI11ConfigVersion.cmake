# The version of the host's CLI11, whose headers the cross build uses.
include(/usr/share/cmake/CLI11/CLI11ConfigVersion.cmake OPTIONAL)
