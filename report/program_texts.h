#ifndef ARMORPEN_REPORT_PROGRAM_TEXTS_H
#define ARMORPEN_REPORT_PROGRAM_TEXTS_H

// Texts that stand both on the console and on the printed introduction page.

#include <array>
#include <string_view>

namespace armorpen {

// What the program computes and for which shot and armour. The console
// banner shows these lines with one leading blank, the introduction page
// without.
inline constexpr std::array<std::string_view, 4> kTitleLines = {
    "NAVY BALLISTIC LIMIT, ENERGY, EXIT ANGLE, & REMAINING VELOCITY FOR PROJECTILES",
    "LIKE WWII U.S. ARMY 3-INCH M79 AP SHOT (TANGENT OGIVE W/1.667-CALIBER RADIUS)",
    "VS WWII U.S. NAVY CLASS 'B' ARMOR OR S.T.S. OF 115,000 P.S.I. TENSILE STRENGTH",
    "(THIS ARMOR HAS A PLATE QUALITY FACTOR OF 1.00 & A PERCENT ELONGATION OF 25%)",
};

// The model's assumptions, shown once at start-up and on the introduction page.
inline constexpr std::array<std::string_view, 8> kAssumptionNotes = {
    "This program assumes no projectile damage ever occurs.  The projectile has no",
    "  AP cap, hood, or windscreen, and no explosive filler cavity, only a tracer.",
    "  Its nose shape is in the middle between long-point WWI & blunt WWII designs.",
    "At the Navy Ballistic Limit, the hole in the plate back is always circular if",
    "  the impact obliquity is up to 45 degrees.  Above 45 degrees the hole becomes",
    "  more and more elongated along the forward direction in the obliquity plane.",
    "Linear interpolation is used here to be compatible with all other nose shape",
    "  computation formulae.  Error is negligible.",
};

// When a plate can be holed base first; on every results screen and on the
// introduction page.
inline constexpr std::array<std::string_view, 3> kBaseFirstNotes = {
    "BASE-FIRST PENETRATIONS OCCUR AT THE NAVY B.L. IF T/D UNDER 0.25 CALIBER AND",
    "OB > 67.5 DEG FOR T/D <= 0.1 CALIBER OR OB > 65 DEG FOR T/D < 0.25 CALIBER.",
    "THIS OCCURS ONLY IF THE STRIKING VELOCITY IS BETWEEN THE TRUE NBL & NBL(N.F.).",
};

inline constexpr std::string_view kSharplyPointedNote =
    "SHARPLY POINTED PROJECTILES DO NOT PUNCH OUT ARMOR MATERIAL DURING PENETRATION.";

}  // namespace armorpen

#endif
