#ifndef ARMORPEN_MODEL_COEFFICIENT_TABLES_H
#define ARMORPEN_MODEL_COEFFICIENT_TABLES_H

#include <array>

namespace armorpen {

// One range of plate thickness in calibres (T/D) with its limit-formula
// coefficients and half-sine correction.
struct ThicknessRange {
  float upperRatio;   // inclusive upper bound of T/D; lower bound is the previous row's
  float coefficient;  // feet/second
  float exponent;     // exponent of Q*T/D
  float amplitude;    // half-sine correction amplitude; 0 = no correction
  float angleScale;   // degrees of correction angle per calibre
  float angleOffset;  // degrees subtracted from angleScale * T/D
};

inline constexpr int kThicknessRangeCount = 11;
inline constexpr int kLowObliquitySteps = 19;    // 0 to 45 degrees by 2.5
inline constexpr int kHighObliquityRows = 15;    // 45 to 80 degrees by 2.5
inline constexpr int kHighObliquityColumns = 19; // T/D 0 to 0.9 by 0.05
inline constexpr int kNoseFirstSteps = 6;        // T/D 0 to 0.25 by 0.05

// The constant tables of the model, filled once and only read afterwards.
struct CoefficientTables {
  std::array<ThicknessRange, kThicknessRangeCount> thicknessRangeTable;
  std::array<float, kLowObliquitySteps> lowObliquityTable;
  std::array<std::array<float, kHighObliquityColumns>, kHighObliquityRows> highObliquityTable;
  std::array<float, kNoseFirstSteps> noseFirstCoefficients;
};

// Builds the tables; each entry is the float nearest to its decimal.
CoefficientTables makeCoefficientTables();

// The process-wide copy, built on first use and never changed afterwards.
const CoefficientTables& coefficientTables();

}  // namespace armorpen

#endif
