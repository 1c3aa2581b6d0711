"""Tables by range: trajectories, penetration by range and immune zones.

They are made by armorpen-table's own code, run inside the extension on the
options that the arguments name (an argument is an option's name in
snake_case), and read back from its CSV into DataFrames: the same columns,
in the same order, with the same figures and words. Numeric arguments may be
arrays; they are broadcast against each other, one row per element."""

import csv
import io
import os
from typing import Any, Dict, List, Optional, Sequence, Tuple

import numpy as np

from . import _armorpen as _core
from ._columns import INPUTS, MODES, UNIT_SYSTEMS, layout

try:
    import pandas as _pandas
except ImportError:  # the tables come as dicts of numpy arrays
    _pandas = None

# Columns of words, and of true/false, in the table program's CSV; every
# other column holds numbers.
# (the runs of ranges outside the model have their unit appended in metric
# units).
_TEXT_COLUMNS = ("rejected", "side_outside_model", "deck_outside_model")
_BOOLEAN_COLUMNS = frozenset({"complete", "immune"})

# The seven inputs as the table program's options; in a table by range the
# obliquity and the striking velocity come from the range, so they are no
# arguments.
_PLATE_INPUTS = ("diameter", "weight", "thickness", "quality", "elongation")
# The striking velocity's place among the inputs.
_VELOCITY = [i.name for i in INPUTS].index("velocity")


def _available() -> None:
    if not hasattr(_core, "run_table"):
        raise RuntimeError("this armorpen module was built without the table program's code, "
                           "which makes the tables by range")


def _option(name: str) -> str:
    return "--" + name.replace("_", "-")


def _number_text(name: str, value: Any) -> str:
    try:
        number = float(value)
    except (TypeError, ValueError):
        raise TypeError(f"{name} must be a number, not {value!r}") from None
    return repr(number)


def _word(name: str, value: Any) -> str:
    if not isinstance(value, str):
        raise TypeError(f"{name} must be a string, not {value!r}")
    return value


def _jobs(jobs: Optional[int]) -> int:
    """The threads of a table: by default every processor the process may
    use, as table() takes."""
    if jobs is None:
        try:
            return max(1, len(os.sched_getaffinity(0)))
        except AttributeError:  # not on every system
            return max(1, os.cpu_count() or 1)
    if isinstance(jobs, bool) or not isinstance(jobs, (int, np.integer)) or jobs < 1:
        raise ValueError(f"jobs must be a whole number of at least 1, not {jobs!r}")
    return int(jobs)


def _run(args: List[str], jobs: int = 1) -> Tuple[List[str], List[List[str]]]:
    """The header and records armorpen-table writes for `args`; a refused
    command raises ValueError with the program's message."""
    status, out, err = _core.run_table(args, "", jobs)
    if status not in (0, 3):
        message = err.decode("utf-8", "replace").strip()
        prefix = "armorpen-table: "
        if message.startswith(prefix):
            message = message[len(prefix):]
        raise ValueError(message or f"armorpen-table ended with status {status}")
    rows = list(csv.reader(io.StringIO(out.decode("utf-8"))))
    return rows[0], rows[1:]


def _frame(header: List[str], records: List[List[str]]):
    """The records as typed columns: numbers as float64 (NaN where empty),
    the mode as a category, true/false as booleans (NA where empty), words
    as strings."""
    columns: Dict[str, Any] = {}
    for j, name in enumerate(header):
        texts = [r[j] for r in records]
        if name.startswith(_TEXT_COLUMNS):
            columns[name] = np.array(texts, dtype=object)
        elif name == "mode":
            codes = np.array([MODES.index(t) if t else -1 for t in texts], dtype=np.int8)
            columns[name] = (_pandas.Categorical.from_codes(codes, categories=list(MODES))
                             if _pandas is not None
                             else np.array([t or None for t in texts], dtype=object))
        elif name in _BOOLEAN_COLUMNS:
            values = np.array([t == "true" for t in texts], dtype=bool)
            missing = np.array([t == "" for t in texts], dtype=bool)
            columns[name] = (_pandas.arrays.BooleanArray(values, missing)
                             if _pandas is not None
                             else np.array([None if m else bool(v) for v, m in zip(values, missing)],
                                           dtype=object))
        else:
            columns[name] = np.array([float(t) if t else np.nan for t in texts], dtype=np.float64)
    if _pandas is None:
        return columns
    return _pandas.DataFrame(columns)


def _broadcast(numbers: Dict[str, Any]) -> Tuple[Dict[str, np.ndarray], int]:
    """The numeric arguments given, broadcast against each other and
    flattened; the number of rows."""
    arrays = {name: np.asarray(value, dtype=object) for name, value in numbers.items()}
    shape = np.broadcast_shapes(*(a.shape for a in arrays.values())) if arrays else ()
    rows = int(np.prod(shape, dtype=np.int64))
    return {name: np.broadcast_to(a, shape).reshape(-1) for name, a in arrays.items()}, rows


def _common_args(units: str, words: Dict[str, Optional[str]]) -> List[str]:
    if units not in UNIT_SYSTEMS:
        raise ValueError(f"units must be one of {', '.join(map(repr, UNIT_SYSTEMS))}, not {units!r}")
    args = ["--units", units]
    for name, value in words.items():
        if value is not None:
            args += [_option(name), _word(name, value)]
    return args


def _given(values: Dict[str, Any]) -> Dict[str, Any]:
    return {name: value for name, value in values.items() if value is not None}


def _ranges_table(ranges, numbers: Dict[str, Any], fixed: List[str], jobs: Optional[int]):
    """Rows by range: one row per element of the broadcast arguments, made
    by one program run for each set of rows that share every argument but
    the range (a sweep of ranges finds the maximum range once)."""
    _available()
    jobs = _jobs(jobs)
    arrays, rows = _broadcast({"range": ranges, **_given(numbers)})
    groups: Dict[Tuple[str, ...], List[int]] = {}
    texts = {name: [_number_text(name, v) for v in column] for name, column in arrays.items()}
    others = [name for name in arrays if name != "range"]
    for i in range(rows):
        groups.setdefault(tuple(texts[name][i] for name in others), []).append(i)
    header: Optional[List[str]] = None
    records: List[Optional[List[str]]] = [None] * rows
    for key, members in groups.items():
        args = list(fixed)
        for name, text in zip(others, key):
            args += [_option(name), text]
        args += ["--range", ",".join(texts["range"][i] for i in members)]
        header, found = _run(args, jobs)
        assert len(found) == len(members)
        for i, record in zip(members, found):
            records[i] = record
    if header is None:
        raise ValueError("no rows: an argument is empty")
    return _frame(header, records)  # type: ignore[arg-type]


def trajectory(range, muzzle_velocity=None, *, drag: Optional[str] = None,
               ballistic_coefficient=None, form_factor=None, range_table: Optional[str] = None,
               diameter=None, weight=None, units: str = "imperial", jobs: Optional[int] = None):
    """The striking conditions at each range: the columns of armorpen-table's
    table by range that the shot alone decides (range, elevation,
    time_of_flight, angle_of_fall, max_ordinate and the striking velocity),
    and `rejected` (a range beyond the maximum range, or outside a range
    table). With a form factor the shot's diameter and weight scale the
    drag."""
    fixed = _common_args(units, {"drag": drag, "range_table": range_table})
    frame = _ranges_table(range, {"muzzle_velocity": muzzle_velocity,
                                  "ballistic_coefficient": ballistic_coefficient,
                                  "form_factor": form_factor, "diameter": diameter,
                                  "weight": weight}, fixed, jobs)
    # The columns by range come before the inputs; of the inputs the
    # striking velocity, then why a row is rejected.
    names = [name for kind, _, name in layout(units, None).columns if kind == "input"]
    header = list(frame.columns) if _pandas is not None else list(frame)
    added = header[:header.index(names[0])]
    kept = added + [names[_VELOCITY], "rejected"]
    return frame[kept] if _pandas is not None else {name: frame[name] for name in kept}


def by_range(range, muzzle_velocity=None, *, drag: Optional[str] = None,
             ballistic_coefficient=None, form_factor=None, range_table: Optional[str] = None,
             plate: Optional[str] = None, inclination=None, horizontal_angle=None,
             solve: Optional[str] = None, diameter=None, weight=None, thickness=None,
             quality=None, elongation=None, units: str = "imperial", jobs: Optional[int] = None):
    """armorpen-table's table by range: at each range the striking velocity
    and the plate's obliquity (plate "side" or "deck"), and the model's
    figures for them; solve="thickness" gives the thickest plate penetrated
    instead."""
    fixed = _common_args(units, {"drag": drag, "range_table": range_table, "plate": plate,
                                 "solve": solve})
    numbers = {"muzzle_velocity": muzzle_velocity, "ballistic_coefficient": ballistic_coefficient,
               "form_factor": form_factor, "inclination": inclination,
               "horizontal_angle": horizontal_angle}
    numbers.update({name: value for name, value in zip(
        _PLATE_INPUTS, (diameter, weight, thickness, quality, elongation))})
    return _ranges_table(range, numbers, fixed, jobs)


def immune_zone(muzzle_velocity, side_thickness, deck_thickness, *, drag: Optional[str] = None,
                ballistic_coefficient=None, form_factor=None, range_table: Optional[str] = None,
                side_quality=None, deck_quality=None, inclination=None, horizontal_angle=None,
                diameter=None, weight=None, elongation=None, units: str = "imperial"):
    """armorpen-table's --immune-zone: for each gun and scheme, the ranges
    where neither the side nor the deck is completely penetrated, the
    figures at both edges, and the ranges where a plate is outside the
    model."""
    _available()
    fixed = _common_args(units, {"drag": drag, "range_table": range_table}) + ["--immune-zone"]
    arrays, rows = _broadcast(_given({
        "muzzle_velocity": muzzle_velocity, "side_thickness": side_thickness,
        "deck_thickness": deck_thickness, "ballistic_coefficient": ballistic_coefficient,
        "form_factor": form_factor, "side_quality": side_quality, "deck_quality": deck_quality,
        "inclination": inclination, "horizontal_angle": horizontal_angle, "diameter": diameter,
        "weight": weight, "elongation": elongation}))
    header: Optional[List[str]] = None
    records: List[List[str]] = []
    for i in range(rows):
        args = list(fixed)
        for name, column in arrays.items():
            args += [_option(name), _number_text(name, column[i])]
        header, found = _run(args)
        records += found
    if header is None:
        raise ValueError("immune_zone: no rows (an argument is empty)")
    return _frame(header, records)
