#ifndef ARMORPEN_TABLE_BY_RANGE_OPTIONS_H
#define ARMORPEN_TABLE_BY_RANGE_OPTIONS_H

// The options of a table by range (--range and what goes with it) and of
// the fit of a form factor to a range table (--fit-form-factor).

#include <array>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <armorpen/armorpen.h>

#include "command.h"

namespace armorpen::table {

struct ByRangeTexts {
  std::string range, muzzleVelocity, drag, ballisticCoefficient, formFactor, rangeTable;
  std::string plate, inclination, horizontalAngle;
  std::string sideThickness, deckThickness, sideQuality, deckQuality;
  bool fit = false, immune = false;
  CLI::Option* options[15] = {};

  bool any() const;
};

void addByRangeOptions(CLI::App& app, ByRangeTexts& t);

// What the input options said, for the checks that span both.
struct InputOptionsGiven {
  std::array<bool, kInputCount> given{};
  std::string solve;
};

// Reads the by-range options into `command` (its plan's units are set).
// For a table by range, the range sweep goes into the obliquity slot of
// `sweeps` and the muzzle velocity into the velocity slot. Returns why the
// options are refused, or an empty text.
std::string readByRangeOptions(const ByRangeTexts& t, const InputOptionsGiven& inputs,
                               std::array<std::string, kInputCount>& sweeps, Command& command);

// Once the case list is read: the columns it may not have, and the muzzle
// velocity it must give where no option does.
std::string checkByRangeCases(const ByRangeTexts& t, const Command& command);

// For --immune-zone, once the sweeps are read: each input takes one value
// (a case list gives several guns).
std::string checkImmuneSweeps(const Command& command);

// Why a value of a by-range slot's sweep is refused, or an empty text.
std::string byRangeSweepProblem(int slot, double typed);

}  // namespace armorpen::table

#endif
