#ifndef ARMORPEN_TRAJECTORY_FLIGHT_MODEL_H
#define ARMORPEN_TRAJECTORY_FLIGHT_MODEL_H

#include <cstddef>

#include <armorpen/trajectory.h>

namespace armorpen::trajectory {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kDegree = kPi / 180.0;
inline constexpr double kGravity = 9.80665;  // m/s^2, standard

// The integration gives up after this many steps (a trajectory to 30,000
// yards takes a few dozen).
inline constexpr int kMaxSteps = 100000;

// The density (kg/m^3) and speed of sound (m/s) of standardAtmosphere at
// a height in metres, as the equations of motion take them: in the lowest
// layer (to 11 km, and below sea level), where most shots fly, cheaper and
// within a few units in the last place of it; above, the same.
struct Air {
  double density;
  double speedOfSound;
};
Air airForFlight(double heightMetres);

// The speed of sound (m/s) of standardAtmosphere at a height in metres,
// as airForFlight gives it.
double speedOfSoundForFlight(double heightMetres);

// A piece of a drag function where its coefficient is linear in the Mach
// number: between two tabulated points, or beyond an end (constant). Piece
// 0 lies below the first point, piece n (of n points) beyond the last.
struct DragPiece {
  std::size_t index = 0;
  double from = 0, to = 0;  // Mach numbers
  DragPoint a{}, b{};       // the coefficient through these, extended

  double at(double mach) const {
    if (a.mach == b.mach) return a.cd;
    return a.cd + (mach - a.mach) / (b.mach - a.mach) * (b.cd - a.cd);
  }
};
// The piece holding `mach` (at a tabulated point, the one above it), and
// the piece of an index (0 to the number of points).
std::size_t dragPieceIndex(DragFunction function, double mach);
DragPiece dragPiece(DragFunction function, std::size_t index);

// The elevation at which a shot in a vacuum reaches `range` yards, in
// degrees; 45 where a vacuum trajectory cannot reach it.
double vacuumElevation(double muzzleVelocity, double range);

}  // namespace armorpen::trajectory

#endif
