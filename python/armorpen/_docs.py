"""The help texts of the package's functions, written from the library's
tables so that names, units, initial values and limits are the library's."""

from ._columns import INPUTS, MODES, OUTPUTS, SOLVED_OUTPUTS, column_name, layout


def _figure(value: float) -> str:
    return f"{value:g}"


def _input_lines(skip=None) -> str:
    lines = []
    for i in INPUTS:
        if i.name == skip:
            continue
        unit = i.unit.imperial
        if i.unit.metric_suffix:
            unit += f" ({i.unit.metric} in metric units)"
        lines.append(f"    {i.name}: {i.label}, in {unit}; initial value {_figure(i.initial)}.\n"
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


_UNITS = """\
Units. With units="imperial" (the default) the inputs are in inches,
pounds, feet/second, degrees and percent, and the figures in feet/second,
degrees and ft-lbs per cubic inch. With units="metric" the inputs are in
millimetres, kilograms and metres/second, the figures in metres/second and
joules per cubic centimetre, each rounded in its metric unit; angles,
ratios and percentages do not change. The names of the columns whose unit
changes then carry the unit (metric columns: {metric}), so a metric table
is never read as an imperial one."""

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
        solved = (
            f"\nThe first column, {figure.name} ({column_name(figure.name, figure.unit, 'metric')}"
            f" in metric units), is the solved value: the largest {skip} among the whole\n"
            f"{'thousandths of an inch' if skip == 'thickness' else 'tenths of a degree'} that the "
            f"entry accepts at which the shot still completely penetrates\n"
            f"(the rounded striking velocity reaches the rounded limit). The rest of the row\n"
            f"shows the run at that value; where no candidate penetrates the solved value is\n"
            f"NaN and the row shows the smallest candidate.\n")
    columns = ", ".join(layout("imperial", skip).names())
    return f"""{function}: {what}

Arguments:
{_input_lines(skip)}
    units: "imperial" or "metric" (see Units).
    cross: False to broadcast the inputs, True to cross them (see Rows).
    jobs: the threads that compute the rows; by default every processor this
        process may run on. The rows are the same for any number.

Rows. Each input is a number, a sequence or a numpy array. By default the
inputs broadcast against each other as numpy arrays do: scalars go with
every row, arrays of the same shape go together element by element, and
shapes like (3, 1) and (4,) make a 3 x 4 grid; the rows are the broadcast
shape's elements in C order. With cross=True every combination of the
values is a row, as armorpen-table makes them: the first input (diameter)
varies slowest, the last (elongation) fastest. The model runs with the GIL
released.
{solved}
Result. A pandas DataFrame when pandas can be imported, else a dict of
numpy arrays, with armorpen-table's columns in its order:
    {columns}
The inputs are shown as the model used them where the entry moves a value
(6 calibres or more becomes 5.99999, 80 degrees becomes 79.9999). `mode` is
the penetration mode ({", ".join(MODES)}),
a pandas Categorical; `complete` is a nullable boolean (True where the
rounded striking velocity reaches the rounded limit). A figure a row does
not have is NaN: energy_ratio outside the modes alwaysNoseFirst and
noseFirstByVelocity, the exit figures of an incomplete penetration. The
figures:
{_figure_lines()}

Rejected rows. A row whose inputs the library refuses (a thickness outside
its limits in calibres of that row's diameter, a weight of 0, a NaN) is not
an error: its `rejected` column says why, in armorpen-table's words, its
figures are NaN, its mode is missing and `complete` is <NA> (False in a
dict of arrays). Accepted rows have an empty `rejected`; select them with
table[table.rejected == ""].

{_UNITS.format(metric=_metric_names())}

{_VALUES}
"""


def document(namespace) -> None:
    """Sets the help texts of the package's functions in `namespace`."""
    namespace["evaluate"].__doc__ = f"""evaluate: one run of the model.

Arguments:
{_input_lines()}
    units: "imperial" or "metric" (see Units).

Returns a Result whose attributes are named after armorpen-table's columns
in that unit system: the seven inputs as the model used them, mode (the
penetration mode's name), the figures and complete. A figure the run does
not have (energy_ratio outside its modes, the exit figures of an incomplete
penetration) is None. The figures:
{_figure_lines()}

Raises InputError, a ValueError, when the library refuses an input: its
message gives the library's reason for each refused input, and its
`problems` lists them. check() gives the same without raising.

{_UNITS.format(metric=_metric_names())}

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
