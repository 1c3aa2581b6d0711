"""Inputs of the wrong kind: only real numbers are inputs, and whatever
else is given is refused with the input's name and what it holds, never
cast into a number it does not state."""

import datetime

import numpy as np
import pandas
import pytest

import armorpen


@pytest.mark.parametrize("value,what", [
    ("2000", "str '2000'"),
    (b"2000", "bytes b'2000'"),
    (True, "bool (dtype bool)"),
    (np.True_, "dtype bool"),
    (2000 + 1j, "complex (dtype complex128)"),
    (np.array([2000 + 0j, 1500]), "dtype complex128"),
    (np.array([True, False]), "dtype bool"),
    (np.array(["2000"]), "dtype <U4"),
    (np.array(["2020-01-01"], dtype="datetime64[D]"), "dtype datetime64[D]"),
    (np.array([5], dtype="timedelta64[s]"), "dtype timedelta64[s]"),
    (np.datetime64("2020-01-01"), "dtype datetime64[D]"),
    (datetime.timedelta(seconds=5), "timedelta (dtype object)"),
    (np.array([2000, None], dtype=object), "dtype object"),
    ([2000, "1500"], "dtype <U21"),
    (None, "NoneType (dtype object)"),
])
def test_values_that_are_no_real_numbers_raise_a_type_error_naming_input_and_kind(value, what):
    calls = [lambda: armorpen.table(velocity=value), lambda: armorpen.solve_thickness(velocity=value)]
    if np.ndim(value) == 0:
        calls += [lambda: armorpen.evaluate(velocity=value), lambda: armorpen.check(velocity=value)]
    for call in calls:
        with pytest.raises(TypeError) as raised:
            call()
        message = str(raised.value)
        assert message.startswith("velocity must be"), message
        assert message.endswith("not " + what), message


@pytest.mark.parametrize("value", [
    np.ma.masked_array([1500.0, 2000.0], mask=[False, True]),
    np.ma.masked_array([1500.0, 2000.0]),  # nothing masked: still refused, the rule is one
])
def test_masked_arrays_are_refused(value):
    with pytest.raises(TypeError, match=r"^obliquity: a masked array is not taken"):
        armorpen.table(obliquity=value)


@pytest.mark.parametrize("value,expected", [
    (2000, 2000.0),
    (2000.5, 2000.5),
    (np.int16(2000), 2000.0),
    (np.uint64(2000), 2000.0),
    (np.float32(2000.5), 2000.5),
    (np.array(2000), 2000.0),
    (np.array([2000], dtype=np.int32), 2000.0),
])
def test_real_numbers_of_every_width_are_taken(value, expected):
    assert armorpen.evaluate(velocity=value).velocity == expected
    assert list(armorpen.table(velocity=value).velocity) == [expected]


def test_integer_arrays_give_the_rows_of_the_same_floats():
    ints = armorpen.table(velocity=np.arange(1000, 3001, 500, dtype=np.uint16))
    floats = armorpen.table(velocity=np.arange(1000.0, 3001.0, 500.0))
    assert ints.equals(floats)


def test_pandas_nullable_numbers_are_taken_and_a_missing_value_rejects_its_row():
    frame = armorpen.table(velocity=pandas.Series([1500, None, 2000], dtype="Int64"))
    assert frame.rejected[0] == frame.rejected[2] == ""
    assert frame.rejected[1].endswith(" is not a number")
    assert frame.velocity[0] == 1500 and frame.nbl.isna().tolist() == [False, True, False]
    with pytest.raises(TypeError, match=r"not dtype boolean$"):
        armorpen.table(velocity=pandas.Series([True, None], dtype="boolean"))


def test_a_python_int_beyond_floats_is_refused_as_infinite_not_an_overflow():
    assert armorpen.check(velocity=10 ** 400) == [("velocity", "must be a finite number")]
