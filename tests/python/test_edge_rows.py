"""The rows at the edges that every surface is compared on
(tests/support/edge_rows.tsv): Python's row is armorpen-table's record for
the same inputs, field by field, and a value the table program refuses on
its own is refused here with the same input name and reason."""

import os
import subprocess

import pytest

import armorpen
from conftest import assert_same_as_table, table_program


def _edge_rows():
    path = os.path.join(os.path.dirname(__file__), "..", "support", "edge_rows.tsv")
    with open(path, encoding="utf-8") as file:
        for line in file:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            units, solved, *given = line.split("\t")
            yield pytest.param(units, None if solved == "none" else solved,
                               dict(g.split("=", 1) for g in given), id=line.replace("\t", " "))


def _frame(units, solved, given):
    values = {name: float(text) for name, text in given.items()}
    if solved is None:
        return armorpen.table(units=units, **values)
    function = armorpen.solve_thickness if solved == "thickness" else armorpen.solve_obliquity
    return function(units=units, **values)


@pytest.mark.parametrize("units,solved,given", _edge_rows())
def test_python_writes_the_table_programs_row_or_its_reason(units, solved, given):
    args = ["--units", units] + (["--solve", solved] if solved else [])
    for name, text in given.items():
        args += [f"--{name}", text]
    done = subprocess.run([table_program(), *args], capture_output=True, text=True, check=False)
    frame = _frame(units, solved, given)
    if done.returncode == 2:
        # Refused on its own: the same input, value and reason, and the row
        # of the first refusal names the input as the table's option does.
        refusal = frame.rejected[0]
        name, reason = refusal.split("; ")[0].split(" ", 1)
        assert done.stderr == f"armorpen-table: --{name}: {given[name]} {reason}\n"
        assert frame["mode"].isna().all()
        return
    assert done.returncode in (0, 3), done.stderr
    lines = done.stdout.splitlines()
    header, record = lines[0].split(","), lines[1].split(",")
    assert_same_as_table(frame, header, [record])
