#ifndef ARMORPEN_TABLE_PENETRATION_CARD_H
#define ARMORPEN_TABLE_PENETRATION_CARD_H

// The penetration card of one gun (--card): the thickest plate penetrated
// at each range of a table by range and each horizontal angle of the line
// of fire, on one printed page. Its figures are the solved thickness of the
// table's own rows (--solve thickness), made by the same row maker.

#include <string>
#include <vector>


#include "card_layout.h"
#include "command.h"

// The option parser's types, declared only: the parser is the table
// program's own, and what includes this need not see it.
namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace armorpen::table {

// The most ranges and angles one card holds.
inline constexpr std::size_t kMaxCardRanges = 50;
inline constexpr std::size_t kMaxCardAngles = 8;

// The card's options as typed.
struct CardTexts {
  std::string path, angles = "0,30,45,60";
  CLI::Option* anglesOption = nullptr;
};
void addCardOptions(CLI::App& app, CardTexts& t);

// Reads the card's options into `command` (once the rest is read).
std::string readCardRequest(const CardTexts& t, bool horizontalAngleGiven, Command& command);

// Reads --card-obliquities ("0,30,45,60"); returns why it is refused, or an
// empty text.
std::string readCardAngles(const std::string& text, std::vector<double>& angles);

// Why a command cannot make a card (one gun, by range, side plate, the
// thickness solved), or an empty text.
std::string cardProblem(const Command& command);

// The card's figures and titles; `date` goes under the title.
CardTable cardTable(const Command& command, const std::string& date);

// Draws the card of `command` on the system's paper; the exit status.
int writeCard(const Command& command, const ProgramIo& io);

}  // namespace armorpen::table

#endif
