#include "model/coefficient_tables.h"

namespace armorpen {

namespace {

// Plate thickness in calibres, divided into ranges. Each row holds its
// inclusive upper bound of T/D, the coefficient and exponent of the limit
// formula, and the half-sine correction (amplitude, degrees per calibre,
// degrees offset). The correction angle runs from 0 degrees at the range's
// lower bound to 180 degrees at its upper bound.
constexpr std::array<ThicknessRange, kThicknessRangeCount> kThicknessRanges{{
    // upperRatio  coefficient   exponent    amplitude  angleScale  angleOffset
    {0.01156f,     335.2539f,    0.4336513f,  0.0f,      0.0f,       0.0f},
    {0.05f,        516.85754f,   0.5306597f, -0.02f,     4682.622f,  54.13111f},
    {0.075f,       902.41425f,   0.7166931f, -0.01f,     7200.0f,    360.0f},
    {0.1f,         1290.9019f,   0.8549115f,  0.0f,      0.0f,       0.0f},
    {0.2549f,      1687.6956f,   0.9713125f,  0.0f,      0.0f,       0.0f},
    {0.47931f,     1361.4105f,   0.8141355f,  0.02f,     802.1033f,  204.45613f},
    {1.0f,         1179.9418f,   0.619609f,   0.0f,      0.0f,       0.0f},
    {2.0f,         1179.9418f,   0.6387357f,  0.0f,      0.0f,       0.0f},
    {3.0f,         1173.7772f,   0.6462927f,  0.0f,      0.0f,       0.0f},
    {4.0f,         1201.733f,    0.6248678f,  0.0f,      0.0f,       0.0f},
    {6.0f,         1227.3124f,   0.609576f,   0.0f,      0.0f,       0.0f},
}};

// Obliquity coefficient below 45 degrees, one entry per 2.5 degrees.
constexpr std::array<float, kLowObliquitySteps> kLowObliquity{
    1.0f,     // 0
    0.999f,   // 2.5
    0.998f,   // 5
    0.995f,   // 7.5
    0.991f,   // 10
    0.986f,   // 12.5
    0.981f,   // 15
    0.974f,   // 17.5
    0.966f,   // 20
    0.958f,   // 22.5
    0.948f,   // 25
    0.937f,   // 27.5
    0.925f,   // 30
    0.912f,   // 32.5
    0.901f,   // 35
    0.889f,   // 37.5
    0.881f,   // 40
    0.879f,   // 42.5
    0.885f,   // 45
};

// Obliquity coefficient from 45 to 80 degrees: one row per 2.5 degrees of
// obliquity, one column per 0.05 calibre of T/D from 0 to 0.9. Row 45 equals
// the last low-obliquity entry, so the coefficient is continuous there.
constexpr std::array<std::array<float, kHighObliquityColumns>, kHighObliquityRows> kHighObliquity{{
    //  T/D: 0      0.05    0.1     0.15    0.2     0.25    0.3     0.35    0.4     0.45    0.5     0.55    0.6     0.65    0.7     0.75    0.8     0.85    0.9
    /* 45   */ {0.885f, 0.885f, 0.885f, 0.885f, 0.885f, 0.885f, 0.885f, 0.885f, 0.885f, 0.885f, 0.885f, 0.885f, 0.885f, 0.885f, 0.885f, 0.885f, 0.885f, 0.885f, 0.885f},
    /* 47.5 */ {0.918f, 0.916f, 0.912f, 0.906f, 0.902f, 0.901f, 0.905f, 0.909f, 0.912f, 0.914f, 0.914f, 0.914f, 0.914f, 0.914f, 0.914f, 0.914f, 0.914f, 0.914f, 0.914f},
    /* 50   */ {0.968f, 0.96f,  0.949f, 0.932f, 0.922f, 0.921f, 0.928f, 0.936f, 0.944f, 0.951f, 0.956f, 0.96f,  0.961f, 0.961f, 0.961f, 0.961f, 0.961f, 0.961f, 0.961f},
    /* 52.5 */ {1.05f,  1.028f, 1.0f,   0.97f,  0.958f, 0.952f, 0.96f,  0.968f, 0.982f, 0.995f, 1.005f, 1.015f, 1.021f, 1.023f, 1.023f, 1.023f, 1.023f, 1.023f, 1.023f},
    /* 55   */ {1.153f, 1.111f, 1.057f, 1.008f, 0.992f, 0.987f, 0.993f, 1.006f, 1.024f, 1.042f, 1.062f, 1.076f, 1.088f, 1.094f, 1.098f, 1.098f, 1.098f, 1.098f, 1.098f},
    /* 57.5 */ {1.272f, 1.203f, 1.12f,  1.053f, 1.027f, 1.021f, 1.031f, 1.049f, 1.072f, 1.094f, 1.12f,  1.14f,  1.154f, 1.165f, 1.172f, 1.179f, 1.182f, 1.184f, 1.184f},
    /* 60   */ {1.376f, 1.29f,  1.178f, 1.092f, 1.058f, 1.052f, 1.067f, 1.089f, 1.116f, 1.142f, 1.172f, 1.197f, 1.215f, 1.231f, 1.241f, 1.25f,  1.257f, 1.26f,  1.261f},
    /* 62.5 */ {1.441f, 1.354f, 1.213f, 1.119f, 1.083f, 1.079f, 1.095f, 1.119f, 1.147f, 1.178f, 1.211f, 1.24f,  1.262f, 1.28f,  1.294f, 1.302f, 1.31f,  1.315f, 1.316f},
    /* 65   */ {1.5f,   1.4f,   1.232f, 1.134f, 1.099f, 1.094f, 1.111f, 1.139f, 1.165f, 1.194f, 1.232f, 1.262f, 1.291f, 1.313f, 1.326f, 1.339f, 1.345f, 1.351f, 1.353f},
    /* 67.5 */ {1.519f, 1.414f, 1.232f, 1.13f,  1.098f, 1.092f, 1.109f, 1.138f, 1.165f, 1.195f, 1.232f, 1.265f, 1.295f, 1.32f,  1.337f, 1.35f,  1.36f,  1.365f, 1.37f},
    /* 70   */ {1.498f, 1.386f, 1.2f,   1.109f, 1.075f, 1.07f,  1.087f, 1.114f, 1.14f,  1.171f, 1.209f, 1.24f,  1.27f,  1.293f, 1.311f, 1.325f, 1.337f, 1.344f, 1.349f},
    /* 72.5 */ {1.448f, 1.326f, 1.157f, 1.064f, 1.029f, 1.02f,  1.037f, 1.064f, 1.091f, 1.119f, 1.156f, 1.189f, 1.217f, 1.24f,  1.257f, 1.268f, 1.28f,  1.287f, 1.292f},
    /* 75   */ {1.36f,  1.255f, 1.087f, 1.004f, 0.968f, 0.961f, 0.977f, 1.0f,   1.026f, 1.055f, 1.087f, 1.112f, 1.149f, 1.17f,  1.19f,  1.202f, 1.212f, 1.218f, 1.221f},
    /* 77.5 */ {1.26f,  1.167f, 1.013f, 0.932f, 0.897f, 0.891f, 0.906f, 0.929f, 0.957f, 0.98f,  1.012f, 1.04f,  1.066f, 1.088f, 1.109f, 1.121f, 1.132f, 1.14f,  1.145f},
    /* 80   */ {1.153f, 1.071f, 0.933f, 0.858f, 0.826f, 0.82f,  0.837f, 0.853f, 0.881f, 0.908f, 0.933f, 0.961f, 0.982f, 1.007f, 1.025f, 1.039f, 1.049f, 1.055f, 1.06f},
}};

// Nose-first coefficients for T/D 0 to 0.25 by 0.05: the largest entry of
// each of these columns of the high-obliquity table (rows 65 and 67.5).
constexpr std::array<float, kNoseFirstSteps> kNoseFirst{
    1.519f,  // 0
    1.414f,  // 0.05
    1.232f,  // 0.1
    1.134f,  // 0.15
    1.099f,  // 0.2
    1.094f,  // 0.25
};

}  // namespace

CoefficientTables makeCoefficientTables() {
  CoefficientTables tables{};
  tables.thicknessRangeTable = kThicknessRanges;
  tables.lowObliquityTable = kLowObliquity;
  tables.highObliquityTable = kHighObliquity;
  tables.noseFirstCoefficients = kNoseFirst;
  return tables;
}

const CoefficientTables& coefficientTables() {
  static const CoefficientTables tables = makeCoefficientTables();
  return tables;
}

}  // namespace armorpen
