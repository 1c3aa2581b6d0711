#ifndef ARMORPEN_TRAJECTORY_H
#define ARMORPEN_TRAJECTORY_H

// armorpen trajectory: the striking conditions of a shot at a range, for
// the penetration model's striking velocity and obliquity.
//
// A point-mass trajectory in a vertical plane over flat ground, the gun and
// the target at the same height, in the ICAO standard atmosphere, with the
// drag of one of the standard drag functions scaled by a ballistic
// coefficient. The Earth's curvature and rotation, wind, drift and yaw are
// left out. Or the striking conditions of a range table, interpolated
// linearly between its rows. And the obliquity at which a shot falling at
// an angle strikes a vertical plate (leaning back, turned from the line of
// fire) or a horizontal one.
//
// Units: ranges in yards, heights in feet, velocities in feet/second,
// angles in degrees, times in seconds, ballistic coefficients in pounds per
// square inch; the atmosphere is in SI units. This part does no input or
// output and keeps no state besides its constant tables (a RangeSolver
// keeps its own: one per thread).
//
// Link with the same target as armorpen.h (armorpen::model).

#include <array>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <armorpen/armorpen.h>

namespace armorpen::trajectory {

// ---------------------------------------------------------------------------
// Units of this part, by their exact definitions.

inline constexpr double kMetresPerYard = 0.9144;
inline constexpr double kMetresPerFoot = 0.3048;
inline constexpr double kFeetPerYard = 3.0;
// 1 lb/in^2 = 0.45359237 kg / 0.0254^2 m^2.
inline constexpr double kKgPerSquareMetrePerLbPerSquareInch = 0.45359237 / (0.0254 * 0.0254);

// ---------------------------------------------------------------------------
// Drag functions.

// The standard drag functions: drag coefficient against Mach number for
// the standard projectiles, as tabulated by the U.S. Army's ballistic
// research laboratory.
enum class DragFunction : int { G1, G2, G5, G6, G7, G8, GI, GS };

struct DragFunctionInfo {
  DragFunction function;
  std::string_view name;        // "G1"
  std::string_view projectile;  // the standard projectile, for people
};

inline constexpr DragFunctionInfo kDragFunctions[] = {
    {DragFunction::G1, "G1", "flat base, 2-calibre ogive"},
    {DragFunction::G2, "G2", "conical nose, banded, boat-tailed artillery projectile"},
    {DragFunction::G5, "G5", "short 7.5-degree boat tail, 6.19-calibre tangent ogive"},
    {DragFunction::G6, "G6", "flat base, 6-calibre secant ogive"},
    {DragFunction::G7, "G7", "long 7.5-degree boat tail, 10-calibre tangent ogive"},
    {DragFunction::G8, "G8", "flat base, 10-calibre secant ogive"},
    {DragFunction::GI, "GI", "Ingalls' G1 as tabulated in his tables"},
    {DragFunction::GS, "GS", "9/16-inch sphere"},
};
inline constexpr int kDragFunctionCount = 8;

constexpr const DragFunctionInfo& dragFunctionOf(DragFunction function) {
  return kDragFunctions[static_cast<int>(function)];
}

// The drag function named `name` ("G1", in any case), or none.
std::optional<DragFunction> findDragFunction(std::string_view name);

// The drag coefficient of the standard projectile at `mach`, linearly
// interpolated between the tabulated points; below 0 and beyond the last
// point the end point's coefficient.
double dragCoefficient(DragFunction function, double mach);
// The same, starting the search for mach's interval at `hint` (an index of
// the table, any value) and leaving the interval found there: a series of
// nearby Mach numbers costs a step each. The coefficient is the same.
double dragCoefficient(DragFunction function, double mach, std::size_t& hint);

// The tabulated points of a drag function, Mach numbers rising.
struct DragPoint {
  double mach;
  double cd;
};
struct DragTable {
  const DragPoint* points;
  std::size_t count;
};
DragTable dragTable(DragFunction function);

// ---------------------------------------------------------------------------
// The ICAO standard atmosphere.

struct Atmosphere {
  double temperature;   // K
  double pressure;      // Pa
  double density;       // kg/m^3
  double speedOfSound;  // m/s
};

// The standard atmosphere at a height in metres above mean sea level, taken
// as geopotential height, from the sea-level values (288.15 K, 101325 Pa,
// 1.225 kg/m^3) through the layers of constant lapse rate to 80 km; above
// that the air of 80 km. Below sea level the lowest layer carries on, to
// -5 km.
Atmosphere standardAtmosphere(double heightMetres);

// ---------------------------------------------------------------------------
// A trajectory.

// The shot as it leaves the muzzle, and how its drag is scaled: the
// ballistic coefficient C = W / (i d^2), with W in pounds and d in inches,
// and i the form factor against the drag function's standard projectile.
struct Shot {
  double muzzleVelocity = 0;        // feet/second
  DragFunction drag = DragFunction::G1;
  double ballisticCoefficient = 1;  // lb/in^2
  // false: in a vacuum (no drag at all); for checking the integration.
  bool withDrag = true;
};

// C = W / (i d^2) in lb/in^2.
double ballisticCoefficient(double weightPounds, double diameterInches, double formFactor);

// How closely the integration follows the trajectory: the adaptive
// stepper's absolute (feet, feet/second) and relative error per step.
struct Tolerance {
  double absolute = 1e-5;
  double relative = 1e-8;
};

// Where a shot fired at an elevation comes down again at the gun's height.
struct Flight {
  double elevation = 0;       // degrees
  double range = 0;           // yards
  double timeOfFlight = 0;    // seconds
  double angleOfFall = 0;     // degrees below the horizontal
  double strikingVelocity = 0;  // feet/second
  double maxOrdinate = 0;     // the highest point above the gun, feet
  int steps = 0;              // integration steps taken
};

// Flies the shot at `elevation` degrees (above 0, below 90) to its fall at
// the gun's height. None when the integration takes more steps than it is
// allowed (a shot so slow in so thick air that it never comes down in
// them).
std::optional<Flight> fly(const Shot& shot, double elevation, Tolerance tolerance = {});

// The striking conditions at one range, or why there are none.
struct RangeSolution {
  std::optional<Flight> flight;  // at the low-angle elevation that reaches the range
  double maximumRange = 0;       // yards, when it was needed (beyond it, or asked)
  std::string reason;            // empty when flight is set
};

// "range beyond the maximum range of N unit", the maximum range given in
// that unit and written in whole units (rounded down).
std::string beyondMaximumText(double maximumRange, std::string_view unit);

// Solves the low-angle elevation for ranges of one shot. The maximum range
// and its elevation are found once, at the first range that needs them,
// and kept.
class RangeSolver {
 public:
  explicit RangeSolver(const Shot& shot, Tolerance tolerance = {});

  // The low-angle flight to `range` yards (0 or more). A range of 0 is the
  // muzzle: elevation, time, angle of fall and ordinate 0, the muzzle
  // velocity. A range beyond the maximum gives no flight, the maximum range
  // and the reason "range beyond the maximum range of N yards".
  RangeSolution solve(double range);

  // The largest range the shot reaches, and its elevation (degrees).
  double maximumRange();
  double maximumRangeElevation();

  // Trajectories flown so far.
  long flights() const { return flights_; }

 private:
  // The points the secant steps start from: the elevations (degrees) and
  // ranges (yards) of the last two points, and the next elevation to fly.
  struct Start {
    double e[3] = {0, 0, 0};
    double r[3] = {0, 0, 0};
    int known = 1;  // points in e and r that count, from the end
  };
  std::optional<Flight> flyAt(double elevation);
  void findMaximum();
  double gridRange(std::size_t index);
  std::optional<Start> gridStart(double range);
  std::optional<Flight> secantSolve(double range, const Start& start);
  RangeSolution bracketedSolve(double range);

  Shot shot_;
  Tolerance tolerance_;
  bool maximumKnown_ = false;
  bool maximumFailed_ = false;
  Flight maximum_;
  long flights_ = 0;
  // The ranges of the fixed elevations the first guesses interpolate,
  // flown when first needed (NaN: not yet; 0: no descent).
  std::vector<double> gridRanges_;
};

// ---------------------------------------------------------------------------
// Range tables.

// One row of a range table: the striking conditions at one range.
struct RangeTableRow {
  double range = 0;             // yards
  double strikingVelocity = 0;  // feet/second
  double angleOfFall = 0;       // degrees
  std::optional<double> timeOfFlight;  // seconds
  std::optional<double> elevation;     // degrees
};

// The rows of a range table, ranges rising (the reader sorts and refuses a
// range given twice).
struct RangeTable {
  std::vector<RangeTableRow> rows;
  bool hasTimeOfFlight = false;  // every row has it
  bool hasElevation = false;
};

// The striking conditions at `range`, interpolated linearly between the two
// rows around it (a row's own figures at its range). A range outside the
// table gives no row: a range table is never extrapolated.
std::optional<RangeTableRow> interpolate(const RangeTable& table, double range);

// A form factor fitted to the striking velocities of a range table by least
// squares: the factor i that makes the trajectories of a shot of `weight`
// pounds and `diameter` inches with `drag` at `muzzleVelocity` come closest
// to the table's velocities.
struct FormFactorFit {
  bool found = false;
  double formFactor = 0;
  double ballisticCoefficient = 0;  // lb/in^2
  double rmsDifference = 0;         // feet/second
  double largestDifference = 0;     // the largest |trajectory - table|, feet/second
  double largestAt = 0;             // at this range, yards
  std::string reason;               // when not found
};
FormFactorFit fitFormFactor(const RangeTable& table, double muzzleVelocity, DragFunction drag,
                            double weight, double diameter, Tolerance tolerance = {});

// ---------------------------------------------------------------------------
// The obliquity of a falling shot on a plate.

// A vertical plate that leans back by `inclination` degrees (its top away
// from the gun; 0 upright, 90 lying flat) and is turned by `horizontalAngle`
// degrees from square to the line of fire, struck by a shot falling at
// `angleOfFall` degrees below the horizontal. The angle in degrees between
// the shot's path and the plate's normal:
//   cos OB = cos(fall) cos(inclination) cos(horizontal) + sin(fall) sin(inclination)
double sideObliquity(double angleOfFall, double inclination, double horizontalAngle);

// A horizontal plate (a deck, a roof): OB = 90 - angle of fall.
double deckObliquity(double angleOfFall);

// ---------------------------------------------------------------------------
// Immune zones.

// A plate of an armour scheme: thickness (inches) and quality factor of the
// penetration model; a side leans back and turns as sideObliquity says.
struct PlateScheme {
  float thickness = 1;
  float quality = 1;
  bool deck = false;
  double inclination = 0;      // a side only
  double horizontalAngle = 0;  // a side only
};

// How a plate fares at one range.
struct PlateAtRange {
  bool outside = false;   // obliquity 80 degrees or more, or a striking velocity the model refuses
  bool complete = false;  // completely penetrated
  float obliquity = 0;    // degrees, tenths
  float nbl = 0;          // the plate's Navy Ballistic Limit, feet/second (0 when outside)
};

// The striking conditions at a range (yards) as a row shows them: the
// striking velocity as the model takes it (feet/second, rounded as the row
// rounds it) and the angle of fall (degrees), or none past the reach.
struct Strike {
  float velocity = 0;
  double angleOfFall = 0;
};
using StrikeAt = std::function<std::optional<Strike>(double range)>;

// The shot's diameter, weight and elongation, and the two plates.
struct ImmuneZoneInputs {
  float diameter = 3;
  float weight = 15;
  float elongation = 25;
  PlateScheme side;
  PlateScheme deck{1, 1, true, 0, 0};
  double maximumRange = 0;  // yards: the ranges looked at are the whole yards 0 to this
};

// The ranges, in whole yards, where neither plate is completely
// penetrated: from the first yard beyond the last at which the side is
// penetrated to the last yard before the first at which the deck is.
struct ImmuneZone {
  std::string reason;  // why there is no answer (a plate the model refuses); empty otherwise
  std::optional<long> sidePenetratedTo;    // the last yard the side is penetrated at
  std::optional<long> deckPenetratedFrom;  // the first yard the deck is penetrated at
  bool immune = false;
  long from = 0, to = 0;  // the zone, both ends in it, when immune
  PlateAtRange sideAtFrom, deckAtTo;
  Strike strikeAtFrom, strikeAtTo;
  // The yards where each plate is outside the model, as [first, last] runs.
  std::vector<std::pair<long, long>> sideOutside, deckOutside;
  long strikes = 0;  // striking conditions worked out
};

// How a plate fares against a strike; `outside` for an obliquity of 80 or
// more or inputs the model refuses.
PlateAtRange plateAt(const Strike& strike, const PlateScheme& plate, float diameter, float weight,
                     float elongation);

// Finds both edges to the yard: the ranges are looked at every `coarse`
// yards, and every yard of each step where a plate changes between
// penetrated and not. A change that comes and goes within one coarse step
// is not seen; a fine scan (coarse = 1) sees every yard.
ImmuneZone immuneZone(const ImmuneZoneInputs& inputs, const StrikeAt& strikeAt, long coarse = 25);


// ---------------------------------------------------------------------------
// The striking conditions of a row by range.

// The plate a row's shot falls on: a side (vertical, leaning back and
// turned as sideObliquity says) or a deck (horizontal).
struct PlateFacing {
  bool deck = false;
  double inclination = 0;      // degrees, a side only
  double horizontalAngle = 0;  // degrees, a side only
};

// The model's obliquity tables end at this obliquity (degrees): a plate
// struck at it or more is outside the model.
inline constexpr double kObliquityLimit = kInputs[static_cast<int>(InputField::obliquity)].upper.value;

// The obliquity of `plate` struck by a shot falling at `angleOfFall`
// degrees, to a tenth of a degree, as a row takes it.
float plateObliquity(double angleOfFall, const PlateFacing& plate);

// A striking velocity of a trajectory or a range table (feet/second) as a
// row takes it: to a tenth of feet/second or m/s, as if typed in `units`.
struct TypedVelocity {
  float shown = 0;  // in `units`
  float model = 0;  // feet/second, the shown value as the model takes it
};
TypedVelocity velocityAsTyped(double feetPerSecond, UnitSystem units);

// The figures a row by range adds, in the row's units, NaN where the source
// has none (a range table without them): the elevation and the angle of
// fall to a hundredth of a degree, the time of flight to a hundredth of a
// second, the maximum ordinate to a whole foot or a tenth of a metre (a
// trajectory only).
struct StrikeFigures {
  float elevation = std::numeric_limits<float>::quiet_NaN();
  float timeOfFlight = std::numeric_limits<float>::quiet_NaN();
  float angleOfFall = std::numeric_limits<float>::quiet_NaN();
  float maxOrdinate = std::numeric_limits<float>::quiet_NaN();
};

// The striking conditions of a row at one range.
struct RangeStrike {
  // Why the row has none ("range beyond the maximum range of N yards",
  // "range outside the range table NAME (A to B yards)") or why its plate
  // is outside the model ("obliquity 80.3 degrees on the side is outside
  // the model (80 degrees or more)"); empty for a row struck.
  std::string reason;
  bool found = false;    // a striking velocity and an angle of fall at the range
  bool outside = false;  // found, at an obliquity of kObliquityLimit or more
  // When found:
  TypedVelocity velocity;
  float obliquity = 0;     // degrees, to a tenth
  double angleOfFall = 0;  // degrees, unrounded
  StrikeFigures figures;

  bool struck() const { return found && !outside; }
};

// The striking conditions at `range` yards (0 or more) on `plate`, with
// the figures and reasons in `units` (ranges in the reasons in yards or
// metres): through a trajectory, whose solver the caller keeps (one per
// shot), ...
RangeStrike strikeAtRange(RangeSolver& solver, double range, UnitSystem units, const PlateFacing& plate);
// ... or a range table, named by `tableName` (quoted) in the reason.
RangeStrike strikeAtRange(const RangeTable& table, std::string_view tableName, double range, UnitSystem units,
                          const PlateFacing& plate);

}  // namespace armorpen::trajectory

#endif
