#ifndef ARMORPEN_ARMORPEN_H
#define ARMORPEN_ARMORPEN_H

// armorpen: the armour-penetration model as a C++ library.
//
// The model computes, for a solid armour-piercing shot striking a
// homogeneous armour plate, the Navy Ballistic Limit, the energy densities
// at that limit, the nose-first limit and the penetration mode, the energy
// limit and, for a complete penetration, the exit angle, the deflection and
// the remaining velocity. These are the same figures, from the same code,
// that the armorpen program shows on its results screen and prints on its
// result sheet.
//
// Typical use:
//
//   armorpen::RunInputs in;           // the program's initial values
//   in.obliquity = 30.0f;
//   const armorpen::InputCheck check = armorpen::checkInputs(in);
//   if (!check.accepted()) { /* report check.problems */ }
//   const armorpen::RunResults out = armorpen::evaluate(check.inputs);
//   // out.nbl, out.energyNbl, out.remainingVelocity, ...
//
// Every quantity is a single-precision float, in inches, pounds,
// feet/second, degrees and calibres; energy densities are in ft-lbs per
// cubic inch. The library does no input or output and keeps no state besides
// its constant coefficient tables, so it may be called from any thread (a
// RunEvaluator object holds state of its own: one per thread).
//
// Link with the CMake target armorpen::model (find_package(armorpen)) or
// with pkg-config's armorpen. The header needs C++17 or later; the CMake
// target asks for it.
//
// What is stable. This is version 1 of the interface. Within major version 1
// the names, types, meanings and units of everything declared here stay as
// they are: the fields of RunInputs and RunResults, the enumerators and
// numeric codes of PenetrationMode and InputField, the names modeName and
// inputFieldName give, the limits checkInputs applies and the figures
// evaluate returns for given inputs. A minor version may add declarations
// (and fields at the end of a struct); such an addition needs a rebuild of
// the calling code, since the sizes of the structs are not part of the
// promise. The reason texts of InputProblem are meant for people and may be
// reworded. The model's intermediate values are not part of the interface.

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The library version. armorpen::version() gives the same as a text.
#define ARMORPEN_VERSION_MAJOR 1
#define ARMORPEN_VERSION_MINOR 0
#define ARMORPEN_VERSION_PATCH 0

namespace armorpen {

// The version of the library as built, "major.minor.patch".
const char* version() noexcept;

// How a complete penetration goes through the plate. The numeric codes are
// part of the model's vocabulary (they appear in tables and exports).
enum class PenetrationMode : int {
  noseFirstAtLowObliquity = 0,  // obliquity at most 45 degrees
  alwaysNoseFirst = -1,         // above 45 degrees, nose-first at any velocity
  noseFirstByVelocity = -2,     // base-first region, but VS reaches NBL(N.F.)
  baseFirst = 1,                // base-first region and VS below NBL(N.F.)
};

// The seven entered quantities. They carry over from run to run: an empty
// entry repeats the previous value, so the defaults are only the first run's.
struct RunInputs {
  float diameter = 3.0f;           // inches
  float weight = 15.0f;            // pounds
  float thickness = 3.0f;          // inches
  float qualityFactor = 1.0f;      // dimensionless
  float obliquity = 0.0f;          // degrees
  float strikingVelocity = 1500.0f;  // feet/second
  float percentElongation = 25.0f;   // percent
};

// The figures of one run as the program shows them, each already rounded
// as the results screen and the result sheet print it. Figures a run does
// not show are 0: energyRatio outside the modes alwaysNoseFirst and
// noseFirstByVelocity, and the exit figures (exitAngle, deflection,
// remainingVelocity) unless the penetration is complete.
struct RunResults {
  float nbl = 0;                  // Navy Ballistic Limit, feet/second, whole
  float vsRounded = 0;            // striking velocity, feet/second, whole
  float nblNoseFirst = 0;         // nose-first limit, feet/second, whole
  float noseFirstRatio = 0;       // NBL / NBL(N.F.), four decimals
  float velocityRatio = 0;        // VS / NBL, four decimals
  float energyDensity = 0;        // at the limit, ft-lbs per cubic inch, whole
  float normalEnergyDensity = 0;  // the same at normal impact, whole
  float energyNbl = 0;            // energy limit, feet/second, whole
  float energyRatio = 0;          // four decimals
  float exitAngle = 0;            // degrees, tenths
  float deflection = 0;           // degrees, tenths
  float remainingVelocity = 0;    // feet/second, whole
  float obliquityRounded = 0;     // the obliquity in tenths of a degree
  PenetrationMode mode = PenetrationMode::noseFirstAtLowObliquity;
  // Whether the shot goes completely through the plate: the rounded
  // striking velocity reaches the rounded limit.
  bool complete = false;
};

// The name of a mode as written in tables: "noseFirstAtLowObliquity",
// "alwaysNoseFirst", "noseFirstByVelocity" or "baseFirst".
const char* modeName(PenetrationMode mode) noexcept;

// The seven entered quantities, in the order the dialogue asks for them.
enum class InputField : int {
  diameter,
  weight,
  thickness,
  qualityFactor,
  obliquity,
  strikingVelocity,
  percentElongation,
};

// The RunInputs field name of an input ("diameter", "strikingVelocity", ...).
const char* inputFieldName(InputField field) noexcept;

// One input that the dialogue would not accept.
struct InputProblem {
  InputField field;
  std::string reason;  // e.g. "must be greater than 0"
};

// The outcome of checkInputs.
struct InputCheck {
  // The inputs as the model uses them: every value as given, except that a
  // thickness of 6 calibres or more is moved to 5.99999 calibres and an
  // obliquity of exactly 80 degrees to 79.9999. Evaluate these only when
  // accepted() is true.
  RunInputs inputs;
  // Every rejected input, in question order; empty when all are accepted.
  // The thickness is judged only once the diameter is accepted.
  std::vector<InputProblem> problems;

  bool accepted() const noexcept { return problems.empty(); }
};

// Checks each value as if it had been typed at its question of the
// program's dialogue: the same tests and the same clamps. The limits:
//   diameter, weight, qualityFactor   greater than 0
//   thickness                         0.001 to 6.00001 calibres of the
//                                     diameter (6 or more becomes 5.99999)
//   obliquity                         0 to 80 degrees (80 becomes 79.9999)
//   strikingVelocity                  greater than 0, at most 3500
//   percentElongation                 at least 10
// A typed entry is always a finite float or NaN, so an infinite value is
// rejected too.
InputCheck checkInputs(const RunInputs& typed);

// Evaluates one whole run: checks the inputs as checkInputs does and
// computes every result from the inputs as checked (so a thickness of
// 6 calibres or an obliquity of 80 is clamped first, as typed in the
// dialogue). The results are the figures the program's results screen and
// result sheet show for the same entries. Throws std::invalid_argument,
// naming the first rejected input and its reason, when an input is out of
// range.
RunResults evaluate(const RunInputs& inputs);

// Runs many sets of inputs one after another, for tables and sweeps: each
// call checks its inputs once, as checkInputs does, and when they are
// accepted computes the same figures that evaluate returns for them. An
// evaluator remembers the last run's figures that do not depend on the
// striking velocity and uses them again when the next inputs differ in the
// striking velocity alone, so a sweep whose velocity changes fastest costs
// less; the figures are the same either way. It holds state of its own: use
// one per thread.
class RunEvaluator {
 public:
  RunEvaluator();
  ~RunEvaluator();
  RunEvaluator(const RunEvaluator&) = delete;
  RunEvaluator& operator=(const RunEvaluator&) = delete;

  // Checks `inputs`; when check().accepted(), `results` holds the figures
  // of evaluate(inputs), otherwise it is left as it was. Returns whether the
  // inputs were accepted (no exception for rejected inputs).
  bool run(const RunInputs& inputs, RunResults& results);
  // The check of the last run's inputs (before the first run, the accepted
  // check of the default inputs).
  const InputCheck& check() const noexcept;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// ---------------------------------------------------------------------------
// Numbers as the program reads and writes them.

// What an entry states.
enum class EntryStatus : int {
  number,       // a plain decimal number within range; see EntryReading::value
  notANumber,   // blank, or anything but a plain decimal number
  beyondRange,  // a plain decimal number whose magnitude is beyond the range
};

// An entry read at double precision.
struct EntryReading {
  EntryStatus status = EntryStatus::notANumber;
  // The number, rounded to the nearest double, when status is number; a
  // value too small for a double is 0 with the entry's sign. NaN otherwise.
  double value = std::numeric_limits<double>::quiet_NaN();
};

// Reads an entry as a number. Blanks and tabs around it are ignored; the
// rest must be a plain decimal number: an optional sign, digits with at most
// one decimal point (".5" and "5." included), and an optional exponent
// (e or E, an optional sign, digits). Hexadecimal, "inf" and "nan" state no
// number. Correct at any length and any exponent; independent of the
// locale. A magnitude beyond the largest double is beyondRange.
EntryReading readEntry(std::string_view text) noexcept;

// An entry as the dialogue reads it: the number of readEntry stored as a
// float (rounded once, from the double). NaN when the text states no number
// or the value is beyond the float range, which every input check rejects;
// a value too small for a float is 0 (with the entry's sign).
float entryToNumber(std::string_view text) noexcept;

// The letters of a figure that has them.
enum class FigureStyle : int {
  screen,  // E for the exponent, INF, NAN: the results screen and sheet
  table,   // e, inf, nan: the table program and the input check's reasons
};

// A figure as the program shows it: at most seven significant digits with
// no trailing zeros, the digits of C's %.7g (1583, 0.9476, 79.9999,
// 1.234568E+07, 1E-05), without blanks around it. A negative zero is "0";
// infinities are INF and -INF, a NaN is NAN whatever its sign. The text does
// not depend on the locale.
std::string formatFigure(float value);
std::string formatFigure(float value, FigureStyle style);

// Room that writeFigureText may need, terminating zero not included.
inline constexpr int kFigureTextMaxLength = 24;

// Writes formatFigure(value, style) to `out`, which has room for
// kFigureTextMaxLength characters, and returns the end of the text: the
// same figure without a string, for callers that write many of them.
char* writeFigureText(char* out, float value, FigureStyle style);

}  // namespace armorpen

#endif
