"""Trajectories, tables by range and immune zones against the table
program's CSV, field by field."""

import os
import tempfile

import pytest

import armorpen
from conftest import assert_same_as_table, run_table

SHOT = ["--drag", "G1", "--form-factor", "1"]
TRAJECTORY = "range,elevation,time_of_flight,angle_of_fall,max_ordinate,velocity,rejected"
TRAJECTORY_METRIC = ("range_m,elevation,time_of_flight,angle_of_fall,max_ordinate_m,velocity_m_s,"
                     "rejected")

# (function, arguments, the table program's arguments)
CASES = [
    ("trajectory", dict(range=[0, 1000, 6000, 30000], muzzle_velocity=2600, drag="G1",
                        form_factor=1),
     ["--muzzle-velocity", "2600", "--range", "0,1000,6000,30000", *SHOT,
      "--columns", TRAJECTORY]),
    ("trajectory", dict(range=[500, 9000], muzzle_velocity=800, ballistic_coefficient=12,
                        drag="G7", units="metric"),
     ["--units", "metric", "--muzzle-velocity", "800", "--range", "500,9000", "--drag", "G7",
      "--ballistic-coefficient", "12", "--columns", TRAJECTORY_METRIC]),
    ("trajectory", dict(range=2000, muzzle_velocity=2600, form_factor=0.8, diameter=6,
                        weight=105),
     ["--muzzle-velocity", "2600", "--range", "2000", "--form-factor", "0.8", "--diameter", "6",
      "--weight", "105", "--columns", TRAJECTORY]),
    ("by_range", dict(range=[0, 2500, 5000, 30000], muzzle_velocity=2600, drag="G1",
                      form_factor=1),
     ["--muzzle-velocity", "2600", "--range", "0,2500,5000,30000", *SHOT]),
    ("by_range", dict(range=[1000, 4000], muzzle_velocity=2600, form_factor=1, plate="side",
                      inclination=19, horizontal_angle=30, thickness=2),
     ["--muzzle-velocity", "2600", "--range", "1000,4000", "--form-factor", "1",
      "--plate", "side", "--inclination", "19", "--horizontal-angle", "30", "--thickness", "2"]),
    ("by_range", dict(range=[0, 6000, 11000], muzzle_velocity=2600, form_factor=1, plate="deck",
                      solve="thickness"),
     ["--muzzle-velocity", "2600", "--range", "0,6000,11000", "--form-factor", "1",
      "--plate", "deck", "--solve", "thickness"]),
    ("by_range", dict(range=[0, 3000], muzzle_velocity=790, form_factor=1, units="metric",
                      diameter=152, weight=45, thickness=75, quality=1.05),
     ["--units", "metric", "--muzzle-velocity", "790", "--range", "0,3000", "--form-factor", "1",
      "--diameter", "152", "--weight", "45", "--thickness", "75", "--quality", "1.05"]),
    # A zone, and none: a thin side is penetrated beyond where the deck is.
    ("immune_zone", dict(muzzle_velocity=2600, side_thickness=3, deck_thickness=1,
                         form_factor=1),
     ["--muzzle-velocity", "2600", "--immune-zone", "--side-thickness", "3",
      "--deck-thickness", "1", "--form-factor", "1"]),
    ("immune_zone", dict(muzzle_velocity=2600, side_thickness=1, deck_thickness=0.2,
                         form_factor=1, inclination=10, horizontal_angle=20, side_quality=1.1),
     ["--muzzle-velocity", "2600", "--immune-zone", "--side-thickness", "1",
      "--deck-thickness", "0.2", "--form-factor", "1", "--inclination", "10",
      "--horizontal-angle", "20", "--side-quality", "1.1"]),
    ("immune_zone", dict(muzzle_velocity=790, side_thickness=120, deck_thickness=40,
                         form_factor=1, diameter=152, weight=45, units="metric"),
     ["--units", "metric", "--muzzle-velocity", "790", "--immune-zone", "--side-thickness", "120",
      "--deck-thickness", "40", "--form-factor", "1", "--diameter", "152", "--weight", "45"]),
]


@pytest.mark.parametrize("function, arguments, args", CASES,
                         ids=[f"{c[0]}-{i}" for i, c in enumerate(CASES)])
def test_same_as_table_program(function, arguments, args):
    frame = getattr(armorpen, function)(**arguments)
    header, records = run_table(*args)
    assert_same_as_table(frame, header, records)


def test_immune_zone_with_and_without():
    zones = armorpen.immune_zone(2600, [3, 1], [1, 0.2], form_factor=1)
    assert list(zones["immune"]) == [True, False]


def test_rows_keep_their_order_across_runs():
    # Rows of different guns interleaved: each comes back where it was given.
    ranges = [4000, 1000, 30000, 0]
    muzzle = [2600, 2000, 2600, 2000]
    frame = armorpen.by_range(ranges, muzzle, form_factor=1)
    for i, (r, v) in enumerate(zip(ranges, muzzle)):
        header, records = run_table("--muzzle-velocity", str(v), "--range", str(r),
                                    "--form-factor", "1")
        assert_same_as_table(frame.iloc[[i]].reset_index(drop=True), header, records)


def test_range_table():
    with tempfile.NamedTemporaryFile("w", suffix=".csv", delete=False) as f:
        f.write("range_yd,velocity_ft_s,angle_of_fall_deg\n0,2600,0\n2000,2100,1.5\n"
                "4000,1700,4\n")
    try:
        arguments = dict(range=[0, 1500, 4000, 5000], range_table=f.name)
        args = ["--range", "0,1500,4000,5000", "--range-table", f.name]
        assert_same_as_table(armorpen.by_range(**arguments), *run_table(*args))
        assert_same_as_table(armorpen.trajectory(muzzle_velocity=None, **arguments),
                             *run_table(*args, "--columns", TRAJECTORY))
    finally:
        os.unlink(f.name)


@pytest.mark.parametrize("call, words", [
    (lambda: armorpen.by_range(100, 2600), "--range: needs one of"),
    (lambda: armorpen.by_range(-5, 2600, form_factor=1), "--range: -5 must be at least 0"),
    (lambda: armorpen.by_range(100, 2600, form_factor=1, plate="roof"), "--plate"),
    (lambda: armorpen.immune_zone(2600, 3, 1), "needs one of"),
    (lambda: armorpen.trajectory(100, 2600, form_factor=1, units="furlongs"), "units must be"),
    (lambda: armorpen.by_range(100, 2600, form_factor=1, jobs=0), "jobs must be"),
])
def test_refused(call, words):
    with pytest.raises(ValueError, match=words):
        call()


def test_numbers_are_checked():
    with pytest.raises(TypeError, match="muzzle_velocity must be a number"):
        armorpen.by_range(100, "fast", form_factor=1)


def test_threads_at_once_give_the_rows_of_one():
    from concurrent.futures import ThreadPoolExecutor
    ranges = list(range(0, 12001, 500))
    alone = armorpen.by_range(ranges, 2600, form_factor=1, solve="thickness", jobs=1)
    with ThreadPoolExecutor(4) as pool:
        frames = list(pool.map(lambda _: armorpen.by_range(ranges, 2600, form_factor=1,
                                                            solve="thickness"), range(4)))
    for frame in frames:
        assert frame.equals(alone)
