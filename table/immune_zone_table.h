#ifndef ARMORPEN_TABLE_IMMUNE_ZONE_TABLE_H
#define ARMORPEN_TABLE_IMMUNE_ZONE_TABLE_H

// The immune zone of a side and a deck against each gun of the command
// (--immune-zone): one CSV (or TSV) row per gun, or a chart of the thickest
// side and deck penetrated against the range with the zone marked.
//
// Columns: the case list's own, then
//   diameter weight elongation muzzle_velocity side_thickness side_quality
//   inclination horizontal_angle deck_thickness deck_quality maximum_range
//   side_penetrated_to deck_penetrated_from immune immune_from immune_to
//   velocity_at_from side_obliquity_at_from side_nbl_at_from
//   velocity_at_to deck_obliquity_at_to deck_nbl_at_to
//   side_outside_model deck_outside_model rejected
// Ranges are whole yards (in metric units metres, from the yards, to a
// tenth); the outside-model columns list runs of ranges, "0-2250 9800-12070".

#include <cstdint>
#include <memory>
#include <string>

#include <armorpen/armorpen.h>
#include <armorpen/trajectory.h>

#include "by_range.h"

namespace armorpen::table {

struct ImmuneRequest {
  trajectory::PlateScheme side;
  trajectory::PlateScheme deck{1, 1, true, 0, 0};
  bool sideQualityGiven = false, deckQualityGiven = false;
};

struct Command;
struct Chart;

// The table: its text, and how many of its rows were rejected.
struct ImmuneZoneText {
  std::string text;
  std::uint64_t rows = 0, rejected = 0;
};
ImmuneZoneText immuneZoneTable(const Command& command);

// The chart of the one gun of the command; `problem` says why there is none.
Chart immuneZoneChart(const Command& command, std::string& problem);

}  // namespace armorpen::table

#endif
