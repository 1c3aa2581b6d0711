"""Refused inputs: the library's reasons in ValueError, check() and the
rejected column; arguments that are not inputs at all."""

import math

import numpy as np
import pytest

import armorpen


@pytest.mark.parametrize("inputs,problems", [
    (dict(weight=0), [("weight", "must be greater than 0")]),
    (dict(obliquity=81, elongation=9.99),
     [("obliquity", "must be between 0 and 80 degrees"), ("elongation", "must be at least 10 percent")]),
    (dict(velocity=3500.001), [("velocity", "must be greater than 0 and at most 3500 feet/second")]),
    (dict(diameter=math.nan), [("diameter", "is not a number")]),
    (dict(thickness=18.1), [("thickness", "must be above 0.001 and at most 6 calibres of the diameter"
                                          " (above 0.003 and at most 18 inches)")]),
])
def test_evaluate_raises_the_library_reason_for_each_refused_input(inputs, problems):
    assert [tuple(p) for p in armorpen.check(**inputs)] == problems
    with pytest.raises(ValueError) as raised:
        armorpen.evaluate(**inputs)
    assert isinstance(raised.value, armorpen.InputError)
    assert [tuple(p) for p in raised.value.problems] == problems
    assert str(raised.value) == "; ".join(f"{name} {reason}" for name, reason in problems)


def test_metric_reasons_state_metric_limits():
    (problem,) = armorpen.check(diameter=10, thickness=100, units="metric")
    assert problem.input == "thickness" and "at most 60 mm" in problem.reason


def test_accepted_inputs_have_no_problems():
    assert armorpen.check() == []
    assert armorpen.check(thickness=18, obliquity=80) == []  # moved just inside, not refused


def test_rejected_rows_say_why_and_have_no_figures():
    frame = armorpen.table(thickness=[3, 0.003, 18.0003], obliquity=[0, 0, 90])
    assert list(frame.rejected) == [
        "",
        "thickness must be above 0.001 and at most 6 calibres of the diameter"
        " (above 0.003 and at most 18 inches)",
        "thickness must be above 0.001 and at most 6 calibres of the diameter"
        " (above 0.003 and at most 18 inches); obliquity must be between 0 and 80 degrees",
    ]
    assert frame.nbl.isna().tolist() == [False, True, True]
    assert list(frame.thickness) == [3, 0.003, 18.0003]  # as given


def test_a_solution_with_too_many_plates_to_scan_is_a_rejected_row():
    frame = armorpen.solve_thickness(diameter=[3, 2000])
    assert frame.rejected[0] == "" and frame.solved_thickness[0] > 0
    assert frame.rejected[1].startswith("diameter is too large to solve for the thickness")
    assert armorpen.evaluate(diameter=2000, thickness=3000).complete is False  # fine unsolved


@pytest.mark.parametrize("call,error", [
    (lambda: armorpen.evaluate(velocty=1500), TypeError),
    (lambda: armorpen.evaluate(velocity="fast"), TypeError),
    (lambda: armorpen.evaluate(velocity=[1, 2]), TypeError),
    (lambda: armorpen.evaluate(units="nautical"), ValueError),
    (lambda: armorpen.table(jobs=0), ValueError),
    (lambda: armorpen.table(jobs=1.5), ValueError),
    (lambda: armorpen.solve_thickness(thickness=3), TypeError),
    (lambda: armorpen.table(velocity=["a"]), TypeError),
])
def test_arguments_that_are_no_inputs_are_refused(call, error):
    with pytest.raises(error):
        call()


def test_huge_values_are_refused_not_wrapped():
    frame = armorpen.table(weight=np.array([1e39, -1e300, 15]))
    assert frame.rejected[0] == "weight must be a finite number"
    assert frame.rejected[1] == "weight must be a finite number"
    assert frame.rejected[2] == ""


@pytest.mark.parametrize("inputs,message", [
    (dict(velocity=[1000, 2000], obliquity=[0, 30, 60]),
     "obliquity (shape (3,)) and velocity (shape (2,)) do not broadcast together"),
    (dict(diameter=np.ones((2, 3)), weight=np.ones((3, 1)), elongation=[10, 20, 30]),
     "diameter (shape (2, 3)) and weight (shape (3, 1)) do not broadcast together"),
])
def test_shapes_that_do_not_broadcast_are_named_by_their_inputs(inputs, message):
    with pytest.raises(ValueError) as raised:
        armorpen.table(**inputs)
    assert str(raised.value).startswith(message), str(raised.value)
    assert "arg " not in str(raised.value)


@pytest.mark.parametrize("jobs", [0, -1, 2**63, 2**64 + 1, armorpen._armorpen.MAX_JOBS + 1, True, 2.0])
def test_jobs_out_of_range_is_a_value_error_stating_the_range(jobs):
    with pytest.raises(ValueError) as raised:
        armorpen.table(velocity=[1000, 2000], jobs=jobs)
    assert str(raised.value) == \
        f"jobs must be a whole number from 1 to {armorpen._armorpen.MAX_JOBS}, not {jobs!r}"


def test_the_most_jobs_are_taken():
    frame = armorpen.table(velocity=[1000, 2000], jobs=armorpen._armorpen.MAX_JOBS)
    assert list(frame.velocity) == [1000, 2000]


def test_the_namespace_holds_only_the_api():
    public = {name for name in vars(armorpen) if not name.startswith("_")}
    assert public == set(armorpen.__all__)
    assert [name for name in dir(armorpen) if not name.startswith("_")] == sorted(armorpen.__all__)
    for name in armorpen.__all__:
        assert getattr(armorpen, name) is not None
