"""Writes the type stub of the armorpen package (armorpen/__init__.pyi) from
the built package, so that the names editors complete are the library's.

Usage: python3 tools/write_stub.py OUTPUT   (with the built package on PYTHONPATH)
"""

import inspect
import sys
import typing

import armorpen
from armorpen._columns import layout


def parameters(function, scalar: bool) -> str:
    kind = "float" if scalar else "ArrayLike"
    out = []
    for p in inspect.signature(function).parameters.values():
        if p.kind is inspect.Parameter.KEYWORD_ONLY and "*" not in out:
            out.append("*")
        if p.name == "units":
            out.append(f"units: Units = {p.default!r}")
        elif p.name == "cross":
            out.append(f"cross: bool = {p.default!r}")
        elif p.name == "jobs":
            out.append(f"jobs: Optional[int] = {p.default!r}")
        else:
            out.append(f"{p.name}: {kind} = {p.default!r}")
    return ", ".join(out)


def by_range_parameters(function) -> str:
    """The arguments of a table by range: annotated ones as annotated, the
    numbers as arrays (None: the table program's default)."""
    out = []
    for p in inspect.signature(function).parameters.values():
        if p.kind is inspect.Parameter.KEYWORD_ONLY and "*" not in out:
            out.append("*")
        if p.name == "units":
            kind = "Units"
        elif p.annotation is not inspect.Parameter.empty:
            kind = type_text(p.annotation)
        else:
            kind = "ArrayLike" if p.default is inspect.Parameter.empty or p.default is not None \
                else "Optional[ArrayLike]"
        default = "" if p.default is inspect.Parameter.empty else f" = {p.default!r}"
        out.append(f"{p.name}: {kind}{default}")
    return ", ".join(out)


def type_text(hint) -> str:
    """A type hint as the stub writes it: Optional[Tuple[float, float]], Unit."""
    if isinstance(hint, type) and not getattr(hint, "__args__", None):
        return hint.__name__
    return repr(hint).replace("typing.", "").replace("armorpen._columns.", "")


def named_tuple_stubs(*classes) -> str:
    """The stubs of the package's record types, from their own fields and
    methods, so that the stub cannot drift from the classes."""
    out = []
    for cls in classes:
        lines = [f"class {cls.__name__}(NamedTuple):"]
        hints = typing.get_type_hints(cls)
        lines += [f"    {name}: {type_text(hints[name])}" for name in cls._fields]
        for name, member in vars(cls).items():
            if inspect.isfunction(member) and not name.startswith("_"):
                signature = inspect.signature(member)
                arguments = ", ".join(
                    p.name if p.annotation is inspect.Parameter.empty else f"{p.name}: {type_text(p.annotation)}"
                    for p in signature.parameters.values())
                lines.append(f"    def {name}({arguments}) -> {type_text(signature.return_annotation)}: ...")
        out.append("\n".join(lines))
    return "\n\n".join(out)


def always_present():
    """The columns every result has a number in: the inputs, and the figures
    of every mode, complete or not."""
    names = set()
    for units in armorpen._columns.UNIT_SYSTEMS:
        names.update(layout(units).inputs)
        for o in armorpen.OUTPUTS:
            if not o.only_complete and set(o.defined_modes) == set(armorpen.MODES):
                names.add(armorpen._columns.column_name(o.name, o.unit, units))
    return names


def result_attributes() -> str:
    names = []
    for units in armorpen._columns.UNIT_SYSTEMS:
        for name in layout(units).names():
            if name not in names and name != "rejected":
                names.append(name)
    lines = []
    for name in names:
        kind = {"mode": "str", "complete": "bool"}.get(name)
        if kind is None:
            kind = "float" if name in always_present() else "Optional[float]"
        lines.append(f"    {name}: {kind}")
    return "\n".join(lines)


def main() -> None:
    table_result = "Union[pandas.DataFrame, Dict[str, numpy.ndarray]]"
    stub = f'''# The type stub of the armorpen package, written by python/tools/write_stub.py
# from the library's tables.
from typing import Any, Dict, List, Literal, NamedTuple, Optional, Tuple, Union

import numpy
import pandas
from numpy.typing import ArrayLike

Units = Literal["imperial", "metric"]

__version__: str

{named_tuple_stubs(armorpen.Unit, armorpen.Input, armorpen.Output)}

INPUTS: Tuple[Input, ...]
OUTPUTS: Tuple[Output, ...]
MODES: Tuple[str, ...]

{named_tuple_stubs(armorpen.Problem)}

class InputError(ValueError):
    problems: List[Problem]

class Result:
    units: str
{result_attributes()}
    def as_dict(self) -> Dict[str, Any]: ...

def evaluate({parameters(armorpen.evaluate, True)}) -> Result: ...
def check({parameters(armorpen.check, True)}) -> List[Problem]: ...
def table({parameters(armorpen.table, False)}) -> {table_result}: ...
def solve_thickness({parameters(armorpen.solve_thickness, False)}) -> {table_result}: ...
def solve_obliquity({parameters(armorpen.solve_obliquity, False)}) -> {table_result}: ...
def format_figure(value: float) -> str: ...
def trajectory({by_range_parameters(armorpen.trajectory)}) -> {table_result}: ...
def by_range({by_range_parameters(armorpen.by_range)}) -> {table_result}: ...
def immune_zone({by_range_parameters(armorpen.immune_zone)}) -> {table_result}: ...
'''
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.write(stub)


if __name__ == "__main__":
    main()
