#ifndef ARMORPEN_TABLE_CHART_PLOT_H
#define ARMORPEN_TABLE_CHART_PLOT_H

// Drawing a chart into an SVG, PNG or PDF file with PLplot (its own SVG
// driver, its cairo driver for PNG and PDF): axes with ticks and labels, a
// title, one line per curve with gaps where a curve has none, and a legend.

#include <string>

#include "card_layout.h"
#include "chart_data.h"

namespace armorpen::table {

// Whether this build can draw charts.
bool chartsAvailable();

// The PLplot device for a file name by its extension (.svg, .png, .pdf);
// empty for any other.
std::string chartDevice(const std::string& path);

// Why a chart cannot be drawn into `path` on this system (PLplot or the
// driver of its device is missing: which package provides it); empty when
// it can.
std::string chartDeviceProblem(const std::string& path);

// Draws `chart` into `path`; returns an empty text, or why it failed.
std::string drawChart(const Chart& chart, const std::string& path);

// Draws a laid-out penetration card into `path` in the same way.
std::string drawCard(const CardPage& page, const std::string& path);

}  // namespace armorpen::table

#endif
