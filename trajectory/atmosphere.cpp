#include <array>
#include <cmath>
#include <cstddef>

#include <armorpen/trajectory.h>

#include "trajectory/flight_model.h"
#include "trajectory/portable_math.h"

namespace armorpen::trajectory {
namespace {

// The layers of the standard atmosphere: base geopotential height (m) and
// temperature lapse rate (K/m) up to the next base.
struct Layer {
  double base;
  double lapse;
};
constexpr Layer kLayers[] = {
    {0.0, -0.0065}, {11000.0, 0.0},   {20000.0, 0.001}, {32000.0, 0.0028},
    {47000.0, 0.0}, {51000.0, -0.0028}, {71000.0, -0.002},
};
constexpr double kTop = 80000.0;
constexpr double kBottom = -5000.0;

constexpr double kSeaLevelTemperature = 288.15;  // K
constexpr double kSeaLevelPressure = 101325.0;   // Pa
constexpr double kGasConstant = 287.05287;       // J/(kg K), dry air
constexpr double kHeatRatio = 1.4;

// Pressure at the top of a layer from its base.
double pressureIn(const Layer& layer, double baseTemperature, double basePressure, double height) {
  const double rise = height - layer.base;
  if (layer.lapse == 0.0) {
    return basePressure * portable::exp(-kGravity * rise / (kGasConstant * baseTemperature));
  }
  const double temperature = baseTemperature + layer.lapse * rise;
  return basePressure * portable::pow(temperature / baseTemperature, -kGravity / (kGasConstant * layer.lapse));
}

constexpr double kLowestTop = kLayers[1].base;

}  // namespace

// The lowest layer alone: no search of the layers, and its power of the
// temperature ratio as the exponential of a logarithm, which is cheaper
// than pow and differs from it by a few units in the last place.
Air airForFlight(double heightMetres) {
  if (!(heightMetres >= kBottom && heightMetres <= kLowestTop)) {
    const Atmosphere air = standardAtmosphere(heightMetres);
    return {air.density, air.speedOfSound};
  }
  const Layer& layer = kLayers[0];
  const double temperature = kSeaLevelTemperature + layer.lapse * (heightMetres - layer.base);
  const double pressure = kSeaLevelPressure * portable::exp(-kGravity / (kGasConstant * layer.lapse) *
                                                            portable::log(temperature / kSeaLevelTemperature));
  return {pressure / (kGasConstant * temperature), std::sqrt(kHeatRatio * kGasConstant * temperature)};
}

double speedOfSoundForFlight(double heightMetres) {
  if (!(heightMetres >= kBottom && heightMetres <= kLowestTop)) return standardAtmosphere(heightMetres).speedOfSound;
  const double temperature = kSeaLevelTemperature + kLayers[0].lapse * (heightMetres - kLayers[0].base);
  return std::sqrt(kHeatRatio * kGasConstant * temperature);
}

Atmosphere standardAtmosphere(double heightMetres) {
  double height = heightMetres;
  if (!(height >= kBottom)) height = kBottom;  // NaN too
  if (height > kTop) height = kTop;
  double temperature = kSeaLevelTemperature;
  double pressure = kSeaLevelPressure;
  constexpr std::size_t kCount = sizeof kLayers / sizeof kLayers[0];
  std::size_t i = 0;
  // Each full layer below the height, from its base to the next.
  while (i + 1 < kCount && height > kLayers[i + 1].base) {
    const double top = kLayers[i + 1].base;
    pressure = pressureIn(kLayers[i], temperature, pressure, top);
    temperature += kLayers[i].lapse * (top - kLayers[i].base);
    ++i;
  }
  pressure = pressureIn(kLayers[i], temperature, pressure, height);
  temperature += kLayers[i].lapse * (height - kLayers[i].base);
  Atmosphere air;
  air.temperature = temperature;
  air.pressure = pressure;
  air.density = pressure / (kGasConstant * temperature);
  air.speedOfSound = std::sqrt(kHeatRatio * kGasConstant * temperature);
  return air;
}

}  // namespace armorpen::trajectory
