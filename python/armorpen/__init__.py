"""armorpen: the armour-penetration model of the armorpen calculator.

For a solid armour-piercing shot striking homogeneous armour plate the model
gives the Navy Ballistic Limit (NBL), the energy densities at that limit,
the nose-first limit and the penetration mode, the energy limit and, for a
complete penetration, the exit angle, the deflection and the remaining
velocity: the figures the armorpen program shows and armorpen-table writes,
from the same library, to the printed digit.

    >>> import armorpen
    >>> armorpen.evaluate(obliquity=30).nbl
    1691.0
    >>> armorpen.table(obliquity=[0, 30, 60], velocity=2000)    # a DataFrame

evaluate() runs one set of inputs; check() lists what it would refuse;
table(), solve_thickness() and solve_obliquity() run arrays of inputs, as
armorpen-table and its --solve do. trajectory(), by_range() and immune_zone()
give armorpen-table's tables by range (--range, --immune-zone). INPUTS, OUTPUTS and MODES describe the
inputs, the figures and the penetration modes.
"""

# Everything the package imports is under a name of its own with a leading
# underscore, so that the module's namespace (dir(armorpen)) holds only its
# API, the names of __all__.
import functools as _functools
import inspect as _inspect
import os as _os
from typing import Any as _Any, Dict as _Dict, List as _List, NamedTuple as _NamedTuple
from typing import Optional as _Optional

import numpy as _np

from . import _armorpen as _core
from ._by_range import by_range, immune_zone, trajectory
from ._columns import INPUTS, MODES, OUTPUTS, Input, Output, Unit
from ._columns import SOLVABLE as _SOLVABLE, UNIT_SYSTEMS as _UNIT_SYSTEMS
from ._columns import column_name as _column_name, layout as _layout

try:
    import pandas as _pandas
except ImportError:  # the tables come as dicts of numpy arrays
    _pandas = None

__version__ = _core.version()

__all__ = ["evaluate", "check", "table", "solve_thickness", "solve_obliquity", "format_figure",
           "Result", "Problem", "InputError", "INPUTS", "OUTPUTS", "MODES", "Input", "Output",
           "Unit", "trajectory", "by_range", "immune_zone"]

_INPUT_NAMES = tuple(i.name for i in INPUTS)


class Problem(_NamedTuple):
    """An input that the library refuses, and why ("must be at least 10")."""

    input: str
    reason: str


class InputError(ValueError):
    """Inputs the library refuses. `problems` lists each refused input with
    the library's reason; the message joins them."""

    def __init__(self, problems: _List[Problem]):
        self.problems = problems
        super().__init__("; ".join(f"{p.input} {p.reason}" for p in problems))


class Result:
    """The figures of one run, named after armorpen-table's columns in the
    run's unit system (in metric units nbl_m_s, diameter_mm, ...): the seven
    inputs as the model used them, `mode` (the penetration mode's name), the
    figures, and `complete`. A figure the run does not have (energy_ratio
    outside its modes, the exit figures of an incomplete penetration) is
    None. `units` is "imperial" or "metric"; as_dict() gives every column."""

    __slots__ = ("_fields", "units")

    def __init__(self, fields: _Dict[str, _Any], units: str):
        object.__setattr__(self, "_fields", fields)
        object.__setattr__(self, "units", units)

    def __getattr__(self, name: str) -> _Any:
        try:
            return self._fields[name]
        except KeyError:
            hint = ""
            for o in OUTPUTS + tuple(INPUTS):
                if name == o.name and o.unit.metric_suffix and self.units == "metric":
                    hint = f" (in metric units it is {_column_name(name, o.unit, 'metric')})"
            raise AttributeError(f"a result has no figure {name!r}{hint}") from None

    def __setattr__(self, name: str, value: _Any) -> None:
        raise AttributeError("a result cannot be changed")

    def __dir__(self):
        return sorted(set(self._fields) | {"units", "as_dict"})

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Result):
            return NotImplemented
        return self.units == other.units and self._fields == other._fields

    def as_dict(self) -> _Dict[str, _Any]:
        """Every column of the run, in the table's order."""
        return dict(self._fields)

    def __repr__(self) -> str:
        fields = ", ".join(f"{k}={v!r}" for k, v in self._fields.items())
        return f"Result(units={self.units!r}, {fields})"


# --- Arguments ---------------------------------------------------------------

def _units_code(units: str) -> int:
    if units not in _UNIT_SYSTEMS:
        raise ValueError(f"units must be one of {', '.join(map(repr, _UNIT_SYSTEMS))}, not {units!r}")
    return _UNIT_SYSTEMS.index(units)


def _jobs(jobs: _Optional[int]) -> int:
    if jobs is None:
        try:
            return max(1, len(_os.sched_getaffinity(0)))
        except AttributeError:  # not on every system
            return max(1, _os.cpu_count() or 1)
    if isinstance(jobs, bool) or not isinstance(jobs, (int, _np.integer)) \
            or not 1 <= jobs <= _core.MAX_JOBS:
        raise ValueError(f"jobs must be a whole number from 1 to {_core.MAX_JOBS}, not {jobs!r}")
    return int(jobs)


_REAL_KINDS = "Python ints or floats, or an integer or floating numpy array"


def _real_array(name: str, value: _Any) -> _np.ndarray:
    """An input as float64 numbers. Only real numbers are inputs: a bool, a
    string, a complex number, a date or time span, an object or a masked
    array would be cast into a number it does not state (True a velocity of
    1, a complex number its real part, a masked element computed anyway), so
    each is a TypeError naming the input and what it holds."""
    if isinstance(value, _np.ma.MaskedArray):
        raise TypeError(f"{name}: a masked array is not taken, with or without masked elements "
                        f"(their values would be computed as any other); give the values to "
                        f"compute, for example {name}.compressed() or {name}.filled(...)")
    if isinstance(value, int) and not isinstance(value, bool):
        try:
            return _np.array(float(value))
        except OverflowError:  # beyond float64: the library refuses it as infinite
            return _np.array(_np.inf if value > 0 else -_np.inf)
    if isinstance(value, (str, bytes)):
        raise TypeError(f"{name} must be a real number ({_REAL_KINDS}), "
                        f"not {type(value).__name__} {value!r}")
    own = getattr(value, "dtype", None)
    if own is not None and not isinstance(own, _np.dtype) and hasattr(value, "to_numpy") \
            and getattr(own, "kind", None) in ("i", "u", "f"):
        # pandas' nullable numbers (Int64, Float64): a missing value becomes
        # NaN, whose row the library rejects as not a number.
        return value.to_numpy(dtype=_np.float64, na_value=_np.nan)
    array = _np.asarray(value)
    if array.dtype.kind not in "iuf":
        what = f"dtype {own if own is not None else array.dtype}"
        if not isinstance(value, (_np.ndarray, _np.generic)) and array.ndim == 0:
            what = f"{type(value).__name__} (dtype {array.dtype})"
        raise TypeError(f"{name} must be real numbers ({_REAL_KINDS}), not {what}")
    return array.astype(_np.float64, copy=False)


def _scalar(name: str, value: _Any) -> float:
    array = _real_array(name, value)
    if array.size != 1:
        raise TypeError(f"{name} must be one number here, not {array.size} "
                        f"(table() takes arrays of inputs)")
    return float(array.reshape(-1)[0])


def _problems(values: _List[float], units: str, solved=None) -> _List[Problem]:
    found = _core.check(values, _units_code(units), _SOLVABLE.index(solved))
    return [Problem(INPUTS[field].name, reason) for field, reason in found]


# --- The functions' arguments ---------------------------------------------------

class _Initial(float):
    """The default of an input: the program's initial value, in imperial
    units as shown; in metric units it stands for the same value converted
    (3 inches is 76.2 mm), as armorpen-table takes an input not given."""

    __slots__ = ()


def _signature(solved=None, table_options=False) -> _inspect.Signature:
    """The seven inputs with their initial values (all but a solved one),
    then the options, which are named only."""
    params = [_inspect.Parameter(i.name, _inspect.Parameter.POSITIONAL_OR_KEYWORD,
                                default=_Initial(i.initial))
              for i in INPUTS if i.name != solved]
    named = [("units", "imperial")]
    if table_options:
        named += [("cross", False), ("jobs", None)]
    params += [_inspect.Parameter(n, _inspect.Parameter.KEYWORD_ONLY, default=d) for n, d in named]
    return _inspect.Signature(params)


def _taking_inputs(solved=None, table_options=False):
    """Gives a function the inputs as arguments: the wrapped body gets them
    bound to their names, in the library's order."""
    signature = _signature(solved, table_options)

    def wrap(body):
        @_functools.wraps(body)
        def function(*args, **kwargs):
            bound = signature.bind(*args, **kwargs)
            bound.apply_defaults()
            return body(**bound.arguments)

        function.__signature__ = signature
        return function

    return wrap


_INITIAL_VALUES = {units: _core.initial_values(_UNIT_SYSTEMS.index(units)) for units in _UNIT_SYSTEMS}


def _input_values(arguments: _Dict[str, _Any], units: str, solved=None) -> _List[_Any]:
    """The seven inputs in the library's order, each not given at its initial
    value in `units`; a solved input is not an argument and takes its initial
    value, which the solution replaces."""
    _units_code(units)
    values = []
    for i, initial in zip(INPUTS, _INITIAL_VALUES[units]):
        value = arguments.get(i.name, initial)
        values.append(initial if i.name == solved or isinstance(value, _Initial) else value)
    return values


# --- One run -------------------------------------------------------------------

@_taking_inputs()
def evaluate(units, **inputs) -> Result:
    values = [_scalar(n, v) for n, v in zip(_INPUT_NAMES, _input_values(inputs, units))]
    problems = _problems(values, units)
    if problems:
        raise InputError(problems)
    raw = _core.table([_np.array([v]) for v in values], 1, _units_code(units), 0, 1)
    columns = _columns_of(raw, units, None, with_rejected=False)
    fields = {}
    for name, column in columns.items():
        value = column[0]
        if name == "mode":
            fields[name] = MODES[value]
        elif name == "complete":
            fields[name] = bool(value)
        else:
            fields[name] = None if _np.isnan(value) else float(value)
    return Result(fields, units)


@_taking_inputs()
def check(units, **inputs) -> _List[Problem]:
    values = [_scalar(n, v) for n, v in zip(_INPUT_NAMES, _input_values(inputs, units))]
    return _problems(values, units)


# --- Tables --------------------------------------------------------------------

def _broadcast_problem(names, arrays) -> str:
    """Which two inputs cannot go together element by element: shapes
    that do not broadcast always have such a pair."""
    for i, a in enumerate(arrays):
        for j in range(i + 1, len(arrays)):
            try:
                _np.broadcast_shapes(a.shape, arrays[j].shape)
            except ValueError:
                return (f"{names[i]} (shape {a.shape}) and {names[j]} (shape {arrays[j].shape}) "
                        f"do not broadcast together: arrays go together element by element "
                        f"where their shapes match, as numpy broadcasts them; cross=True gives "
                        f"every combination of the values")
    return "the inputs do not broadcast together"


def _rows(values, cross: bool):
    """The inputs as one-dimensional float64 arrays of one value or one per
    row, and the number of rows."""
    arrays = [_real_array(name, v) for name, v in zip(_INPUT_NAMES, values)]
    if cross:
        flat = [a.ravel() for a in arrays]
        rows = 1
        for a in flat:
            rows *= a.size
        out = []
        after = rows
        for a in flat:
            after = after // a.size if a.size else 0
            if a.size == 1 or rows == 0:
                out.append(a[:1] if a.size else a)
                continue
            before = rows // (a.size * after)
            out.append(_np.tile(_np.repeat(a, after), before))
        return out, rows
    try:
        shape = _np.broadcast_shapes(*(a.shape for a in arrays))
    except ValueError:
        raise ValueError(_broadcast_problem(_INPUT_NAMES, arrays)) from None
    rows = int(_np.prod(shape, dtype=_np.int64))
    out = []
    for a in arrays:
        if a.size == 1:
            out.append(a.reshape(1))
        else:
            out.append(_np.ascontiguousarray(_np.broadcast_to(a, shape)).reshape(-1))
    return out, rows


def _columns_of(raw, units: str, solved, with_rejected=True) -> _Dict[str, _np.ndarray]:
    """The raw columns of the extension, by column name in table order."""
    columns = {}
    for kind, index, name in _layout(units, solved).columns:
        if kind == "input":
            columns[name] = raw["inputs"][index]
        elif kind == "figure":
            columns[name] = raw["figures"][index]
        elif kind != "rejected" or with_rejected:
            columns[name] = raw[kind]
    return columns


def _frame(raw, units: str, solved):
    columns = _columns_of(raw, units, solved)
    reasons = _np.array(raw["reasons"], dtype=object)
    rejected = columns["rejected"] != 0
    if _pandas is None:
        modes = _np.array(MODES + (None,), dtype=object)
        columns["mode"] = modes[columns["mode"]]
        columns["rejected"] = reasons[columns["rejected"]]
        return columns
    data = {}
    for name, column in columns.items():
        if name == "mode":
            data[name] = _pandas.Categorical.from_codes(column, categories=list(MODES))
        elif name == "complete":
            data[name] = _pandas.arrays.BooleanArray(column, rejected)
        elif name == "rejected":
            data[name] = reasons[column]
        else:
            data[name] = column
    return _pandas.DataFrame(data, copy=False)


def _table(inputs, units, cross, jobs, solved):
    units_code = _units_code(units)
    jobs = _jobs(jobs)
    arrays, rows = _rows(_input_values(inputs, units, solved), cross)
    raw = _core.table(arrays, rows, units_code, _SOLVABLE.index(solved), jobs)
    return _frame(raw, units, solved)


@_taking_inputs(table_options=True)
def table(units, cross, jobs, **inputs):
    return _table(inputs, units, cross, jobs, None)


@_taking_inputs(solved="thickness", table_options=True)
def solve_thickness(units, cross, jobs, **inputs):
    return _table(inputs, units, cross, jobs, "thickness")


@_taking_inputs(solved="obliquity", table_options=True)
def solve_obliquity(units, cross, jobs, **inputs):
    return _table(inputs, units, cross, jobs, "obliquity")


def format_figure(value: float) -> str:
    """A number as armorpen-table writes a figure: stored as a float32, at
    most seven significant digits, no trailing zeros ("1583", "0.9476",
    "1.234568e+07", "inf", "nan")."""
    return _core.format_figure(float(value))


from ._docs import document as _document  # noqa: E402  (the functions must exist first)

_document(globals())
