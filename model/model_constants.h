#ifndef ARMORPEN_MODEL_MODEL_CONSTANTS_H
#define ARMORPEN_MODEL_MODEL_CONSTANTS_H

namespace armorpen {

// The model's pi: the double nearest 3.1415927 (bits 400921fb5a7ed197), not
// the double nearest pi. Used for degrees-to-radians and the hole volume.
inline constexpr double kPi = 3.1415927;

// Degrees per radian, single precision (bits 42652ee1).
inline constexpr float kDegreesPerRadian = 57.29578f;

// The 45-degree angle in radians, single precision (bits 3f490fdb).
inline constexpr float kFortyFiveDegreesRad = 0.7853982f;

}  // namespace armorpen

#endif
