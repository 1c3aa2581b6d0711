"""armorpen.table and the solve functions against armorpen-table: for the
same inputs, every field the same."""

import numpy as np
import pytest

import armorpen
from conftest import assert_same_as_table, run_table


def table_args(inputs: dict, units: str):
    args = ["--units", units]
    for name, values in inputs.items():
        args += [f"--{name}", ",".join(format(v, ".9g") for v in np.ravel(values))]
    return args


# Inputs crossed as the table program crosses its sweeps.
CASES = {
    "every mode, complete and not": dict(
        thickness=[0.15, 0.31, 0.45, 3], obliquity=[0, 30, 50, 66, 75], velocity=[600, 900, 1500, 3000]),
    "limits met and missed": dict(
        diameter=[3], thickness=[0.003, 0.0031, 17.99, 18, 18.0003, 18.1], obliquity=[0, 79.9, 80]),
    "elongation and quality": dict(
        diameter=16, weight=2240, thickness=12, quality=[0.8, 1, 1.2], obliquity=30,
        elongation=[10, 15, 25], velocity=1500),
    "odd values": dict(velocity=[0.5, 1, 3499.9, 3500], weight=[0.001, 15, 1e6]),
}

METRIC_CASES = {
    "metric sweep": dict(
        diameter=76.2, weight=6.8, thickness=[3, 50, 100, 457.2], obliquity=[0, 30, 60, 75],
        velocity=[200, 800, 1066.79]),
    "metric limits": dict(diameter=[20, 76.2], thickness=[0.06, 0.07, 457.2, 460]),
}


@pytest.mark.parametrize("units,inputs", [("imperial", c) for c in CASES.values()] +
                         [("metric", c) for c in METRIC_CASES.values()],
                         ids=list(CASES) + list(METRIC_CASES))
def test_table_equals_the_table_program(units, inputs):
    header, records = run_table(*table_args(inputs, units))
    frame = armorpen.table(**inputs, units=units, cross=True)
    assert_same_as_table(frame, header, records)


SOLVE_CASES = [
    ("thickness", "imperial", dict(obliquity=[0, 30, 60], velocity=[300, 1000, 2000, 3500])),
    ("thickness", "imperial", dict(diameter=[0.001, 3, 8], velocity=[10, 2000])),
    ("obliquity", "imperial", dict(thickness=[0.5, 1, 3, 18.1], velocity=[500, 1000, 2000])),
    ("thickness", "metric", dict(diameter=76.2, weight=6.8, velocity=[300, 600, 900])),
    ("obliquity", "metric", dict(diameter=76.2, weight=6.8, thickness=[25, 76.2], velocity=[600, 900])),
]


@pytest.mark.parametrize("solved,units,inputs", SOLVE_CASES)
def test_solutions_equal_the_table_program(solved, units, inputs):
    header, records = run_table("--solve", solved, *table_args(inputs, units))
    solve = armorpen.solve_thickness if solved == "thickness" else armorpen.solve_obliquity
    assert_same_as_table(solve(**inputs, units=units, cross=True), header, records)


@pytest.mark.parametrize("make,inputs", [
    (armorpen.table, dict(obliquity=np.arange(0, 80, 0.5), velocity=np.arange(400, 3500, 25.0),
                          thickness=[0.5, 3, 25])),
    (armorpen.solve_thickness, dict(diameter=[3, 2000, 4], velocity=np.arange(500, 3500, 100.0),
                                    obliquity=[0, 85])),
], ids=["table", "solve_thickness"])
def test_threads_give_the_rows_of_one(make, inputs):
    one = make(**inputs, cross=True, jobs=1)
    assert (one.rejected != "").any()
    for jobs in (2, 7):
        assert one.equals(make(**inputs, cross=True, jobs=jobs))
