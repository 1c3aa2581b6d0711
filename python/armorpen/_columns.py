"""The library's vocabulary as Python values: the inputs, the figures of a
run, their units and the table's column names. Everything here is read
from the library's own tables."""

from typing import NamedTuple, Optional, Tuple

from . import _armorpen as _core

# The unit systems in the order of the library's codes.
UNIT_SYSTEMS = ("imperial", "metric")

# The inputs a table can solve for, in the order of the library's codes
# (0 is a table that solves for nothing).
SOLVABLE = (None,) + tuple(_core.solvable_inputs())


class Unit(NamedTuple):
    """A unit in both systems: its plural words and abbreviation, and what a
    metric column's name has appended ("_mm"; empty where the unit does not
    change)."""

    imperial: str
    metric: str
    imperial_abbreviation: str
    metric_abbreviation: str
    metric_suffix: str

    def words(self, units: str) -> str:
        return self.metric if units == "metric" else self.imperial


class Input(NamedTuple):
    """One of the seven inputs: its argument and column name, its label, its
    unit, its initial value and its limits as sentences in both systems."""

    name: str
    field_name: str
    label: str
    unit: Unit
    initial: float
    limits_imperial: str
    limits_metric: str
    # (from, to): a value at or above `from` is taken as `to`, in calibres
    # of the diameter where in_calibres; None for an input without one.
    clamp: Optional[Tuple[float, float]]
    in_calibres: bool

    def limits(self, units: str) -> str:
        return self.limits_metric if units == "metric" else self.limits_imperial


class Output(NamedTuple):
    """One figure of a run: its column name, title and unit, whether only a
    complete penetration has it, and the modes whose runs have it."""

    name: str
    title: str
    unit: Unit
    only_complete: bool
    defined_modes: Tuple[str, ...]  # the penetration modes whose runs have it


def _unit(d) -> Unit:
    return Unit(d["imperial"]["plural"], d["metric"]["plural"],
                d["imperial"]["abbreviation"], d["metric"]["abbreviation"],
                d["metric_suffix"])


INPUTS: Tuple[Input, ...] = tuple(
    Input(d["name"], d["field_name"], d["label"], _unit(d["unit"]), d["initial"],
          d["limits"]["imperial"], d["limits"]["metric"], d["clamp"], d["in_calibres"])
    for d in _core.inputs())

OUTPUTS: Tuple[Output, ...] = tuple(
    Output(d["name"], d["title"], _unit(d["unit"]), d["only_complete"], tuple(d["defined_modes"]))
    for d in _core.outputs())

SOLVED_OUTPUTS: Tuple[Output, ...] = tuple(
    Output(d["name"], d["title"], _unit(d["unit"]), d["only_complete"], tuple(d["defined_modes"]))
    for d in _core.solved_outputs())

# The penetration modes' names, in the order of the library's mode codes.
MODES: Tuple[str, ...] = tuple(_core.mode_names())


def column_name(base: str, unit: Unit, units: str) -> str:
    """A column's name in a unit system: in metric units a column whose unit
    changes carries it (nbl_m_s), so a metric table is never read as an
    imperial one."""
    return base + unit.metric_suffix if units == "metric" else base


class Layout(NamedTuple):
    """The columns of a table in order, by kind."""

    solved: Tuple[str, ...]        # the solved value's column, if the table solves
    inputs: Tuple[str, ...]        # the seven inputs
    before_complete: Tuple[str, ...]
    after_complete: Tuple[str, ...]
    # Every column in the library's order, as (kind, index, name): kind is
    # "solved", "input", "mode", "figure", "complete" or "rejected", index
    # the place of an input in INPUTS or of a figure in OUTPUTS.
    columns: Tuple[Tuple[str, int, str], ...]

    def names(self) -> Tuple[str, ...]:
        return tuple(name for _, _, name in self.columns)


def layout(units: str, solved=None) -> Layout:
    """The table program's columns, as the library orders them: the solved
    value, the inputs, the mode, the figures, with `complete` before the
    figures that only a complete penetration has, and `rejected` last."""
    columns = tuple(_core.row_columns(UNIT_SYSTEMS.index(units), SOLVABLE.index(solved)))
    kinds = [kind for kind, _, _ in columns]
    complete = kinds.index("complete")
    return Layout(
        tuple(name for kind, _, name in columns if kind == "solved"),
        tuple(name for kind, _, name in columns if kind == "input"),
        tuple(name for i, (kind, _, name) in enumerate(columns) if kind == "figure" and i < complete),
        tuple(name for i, (kind, _, name) in enumerate(columns) if kind == "figure" and i > complete),
        columns,
    )
