#ifndef ARMORPEN_PLATFORM_POSIX_STANDARD_DESCRIPTORS_H
#define ARMORPEN_PLATFORM_POSIX_STANDARD_DESCRIPTORS_H

namespace armorpen::platform {

// Opens standard input, output and error on /dev/null where they are
// closed, before the program opens anything else: otherwise the next pipe
// or file would take descriptor 0, 1 or 2, and the program would read its
// own pipe as its input or write its console into a printer file.
//
// Standard input is opened for reading, so a closed input is an empty one:
// the end of input. Standard output and error are opened read-only, so
// that writing them fails and a console nobody can see is reported as lost
// (exit status 3), not taken for a success. Returns false when /dev/null
// cannot be opened.
bool openClosedStandardDescriptors();

}  // namespace armorpen::platform

#endif
