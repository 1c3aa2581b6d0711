"""The help texts of the package's functions, written from the library's
tables so that names, units, initial values and limits are the library's."""

import textwrap

from ._columns import INPUTS, MODES, OUTPUTS, SOLVED_OUTPUTS, column_name, layout


def _figure(value: float) -> str:
    return f"{value:.7g}"


def _input_lines(skip=None) -> str:
    lines = []
    for i in INPUTS:
        if i.name == skip:
            continue
        unit = i.unit.imperial
        unit = "dimensionless" if unit == "dimensionless" else f"in {unit}"
        if i.unit.metric_suffix:
            unit += f" ({i.unit.metric} in metric units)"
        lines.append(f"    {i.name}: {i.label}, {unit}; initial value {_figure(i.initial)}.\n"
                     f"        Limits: {i.limits('imperial')}.")
    return "\n".join(lines)


def _figure_lines() -> str:
    lines = []
    for o in OUTPUTS:
        metric = column_name(o.name, o.unit, "metric")
        unit = o.unit.imperial_abbreviation or "ratio"
        if o.unit.metric_suffix:
            unit += f"; {metric} in {o.unit.metric_abbreviation}"
        only = ", complete penetrations only" if o.only_complete else ""
        lines.append(f"    {o.name}: {o.title} ({unit}{only})")
    return "\n".join(lines)


def _words(descriptors, units: str) -> str:
    """The units of `descriptors` in `units`, each once, in order."""
    words = []
    for d in descriptors:
        word = d.unit.words(units)
        if word != "dimensionless" and word not in words:
            words.append(word)
    return ", ".join(words)


def _fill(text: str, indent: str = "") -> str:
    return textwrap.fill(text, 76, initial_indent=indent, subsequent_indent=indent,
                         break_on_hyphens=False)


def _units_text() -> str:
    inputs = [i for i in INPUTS if i.unit.metric_suffix]
    outputs = [o for o in OUTPUTS if o.unit.metric_suffix]
    return _fill(
        f'Units. With units="imperial" (the default) the inputs are in '
        f'{_words(INPUTS, "imperial")}, and the figures in {_words(OUTPUTS, "imperial")}. '
        f'With units="metric" the inputs are in {_words(inputs, "metric")} and the figures in '
        f'{_words(outputs, "metric")} where the unit changes, each figure rounded in its metric '
        f'unit; the other units stay. An input not given takes the program\'s initial value, '
        f'in metric units converted (3 inches is 76.2 mm). The names of the columns whose '
        f'unit changes then carry the unit (metric columns: {_metric_names()}), so that a '
        f'metric table is never read as an imperial one.')


def _missing_figures() -> str:
    """Which figures a run may lack: "energy_ratio outside the modes ...,
    the exit figures of an incomplete penetration"."""
    texts = [f"{o.name} outside the modes {' and '.join(o.defined_modes)}"
             for o in OUTPUTS if set(o.defined_modes) != set(MODES)]
    exit_figures = [o.name for o in OUTPUTS if o.only_complete]
    texts.append(f"{', '.join(exit_figures)} of an incomplete penetration")
    return "; ".join(texts)


def _clamps() -> str:
    """What the entry moves accepted values to: "a thickness of 6 calibres or
    more is taken as 5.99999 calibres, ..."."""
    texts = []
    for i in INPUTS:
        if i.clamp is None:
            continue
        unit = "calibres" if i.in_calibres else i.unit.imperial
        texts.append(f"{i.name} {_figure(i.clamp[0])} {unit} or more becomes "
                     f"{_figure(i.clamp[1])} {unit}")
    return "; ".join(texts)


_VALUES = """\
Values. Every input is stored as the float32 the program's entry would
store, and every figure is the float64 nearest to the decimal armorpen-table
writes for it (at most seven significant digits): a table equals, figure
for figure, the table program's CSV read back as numbers."""


def _metric_names() -> str:
    return ", ".join(n for n in layout("metric").names() if n not in layout("imperial").names())


def _table_doc(function: str, what: str, skip=None) -> str:
    solved = ""
    if skip is not None:
        figure = next(o for o in SOLVED_OUTPUTS if o.name.endswith(skip))
        metric = column_name(figure.name, figure.unit, "metric")
        solved = "\n" + _fill(
            f"The first column, {figure.name} ({metric} in metric units), is the solved value: "
            f"the largest {skip} among the candidates that armorpen-table --solve {skip} tries "
            f"(its manual page says which) at which the shot still completely penetrates (the "
            f"rounded striking velocity reaches the rounded limit). The rest of the row shows "
            f"the run at that value; where no candidate penetrates the solved value is NaN and "
            f"the row shows the smallest candidate.") + "\n"
    columns = _fill(", ".join(layout("imperial", skip).names()), "    ")
    return f"""{function}: {what}

Arguments:
{_input_lines(skip)}
    units: "imperial" or "metric" (see Units).
    cross: False to broadcast the inputs, True to cross them (see Rows).
    jobs: the threads that compute the rows; by default every processor this
        process may run on. The rows are the same for any number.

Rows. Each input is a real number (a Python int or float), a sequence of
them, or an integer or floating numpy array; a bool, a string, a complex
number, a date or time span (datetime64, timedelta64), an object and a
masked array (masked elements or not) raise TypeError naming the input and
what it holds, since each would be cast into a number it does not state.
By default the
inputs broadcast against each other as numpy arrays do: scalars go with
every row, arrays of the same shape go together element by element, and
shapes like (3, 1) and (4,) make a 3 x 4 grid; the rows are the broadcast
shape's elements in C order. With cross=True every combination of the
values is a row, as armorpen-table makes them: the first input (diameter)
varies slowest, the last (elongation) fastest. The model runs with the GIL
released; Ctrl-C (KeyboardInterrupt) stops a long table.
{solved}
Result. A pandas DataFrame when pandas can be imported, else a dict of
numpy arrays, with armorpen-table's columns in its order:
{columns}
{_fill(f"The inputs are shown as the model used them where the entry moves a value ({_clamps()}). `mode` is the penetration mode ({', '.join(MODES)}), a pandas Categorical (table['mode']: DataFrame.mode is a method); `complete` is a nullable boolean, True where the rounded striking velocity reaches the rounded limit. A figure a row does not have is NaN: {_missing_figures()}. The figures:")}
{_figure_lines()}

Rejected rows. A row whose inputs the library refuses (a thickness outside
its limits in calibres of that row's diameter, a weight of 0, a NaN) is not
an error: its `rejected` column says why, in armorpen-table's words, its
figures are NaN, its mode is missing and `complete` is <NA> (False in a
dict of arrays). Accepted rows have an empty `rejected`; select them with
table[table.rejected == ""].

{_units_text()}

{_VALUES}
"""


def document(namespace) -> None:
    """Sets the help texts of the package's functions in `namespace`."""
    namespace["evaluate"].__doc__ = f"""evaluate: one run of the model.

Arguments:
{_input_lines()}
    units: "imperial" or "metric" (see Units).

{_fill("Returns a Result whose attributes are named after armorpen-table's columns in that unit system: the seven inputs as the model used them, mode (the penetration mode's name), the figures and complete. A figure the run does not have is None (" + _missing_figures() + "). The figures:")}
{_figure_lines()}

Raises InputError, a ValueError, when the library refuses an input: its
message gives the library's reason for each refused input, and its
`problems` lists them. check() gives the same without raising.

{_units_text()}

{_VALUES}
"""
    namespace["check"].__doc__ = f"""check: the inputs that evaluate() would refuse.

Takes the arguments of evaluate() and returns a list of Problem(input,
reason), in the order of the arguments; an empty list when every input is
accepted. A limit in metric units is stated in metric units.

Arguments:
{_input_lines()}
    units: "imperial" or "metric".
"""
    namespace["table"].__doc__ = _table_doc(
        "table", "the model over arrays of inputs, as armorpen-table runs it.")
    namespace["solve_thickness"].__doc__ = _table_doc(
        "solve_thickness", "the thickest plate each shot completely penetrates "
        "(armorpen-table --solve thickness).", "thickness")
    namespace["solve_obliquity"].__doc__ = _table_doc(
        "solve_obliquity", "the largest obliquity at which each shot completely penetrates "
        "(armorpen-table --solve obliquity).", "obliquity")
