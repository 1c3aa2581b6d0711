#ifndef ARMORPEN_PYTHON_SHOWN_VALUE_H
#define ARMORPEN_PYTHON_SHOWN_VALUE_H

namespace armorpen::python {

// The value a reader of the table program's text gets for a figure: the
// double nearest to the decimal that formatFigure(value, FigureStyle::table)
// writes (seven significant digits at most). A DataFrame of these equals,
// figure for figure, the table's CSV read back as numbers. Infinities stay,
// a NaN is a quiet NaN, a negative zero is 0 (the text says "0").
double shownValue(float value);

// The float an entry stores for a given number: the nearest float, an
// infinity beyond the float range (which every input check refuses) and
// NaN for NaN, without the undefined behaviour of an out-of-range cast.
float enteredValue(double value);

}  // namespace armorpen::python

#endif
