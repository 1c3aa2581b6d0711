#include "dialogue/yes_no_prompt.h"

#include <string>

namespace armorpen {

using platform::OutputDevice;

bool readYesNo(platform::Devices& devices) {
  for (;;) {
    // An empty key text means nothing arrived yet; the console itself waits
    // without spinning, so asking again is cheap.
    const std::string key = devices.readKey();
    if (key == "Y" || key == "y") {
      devices.writeLine(OutputDevice::console, "Yes");
      return true;
    }
    if (key == "N" || key == "n") {
      devices.writeLine(OutputDevice::console, "No");
      return false;
    }
  }
}

}  // namespace armorpen
