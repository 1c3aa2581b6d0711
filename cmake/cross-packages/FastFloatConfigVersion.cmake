# The version of the host's fast_float, whose headers the cross build uses.
include(/usr/lib/cmake/FastFloat/FastFloatConfigVersion.cmake OPTIONAL)
