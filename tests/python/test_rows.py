"""How the inputs make rows: broadcasting, crossing, and what a table is
made of without pandas."""

import numpy as np
import pandas
import pytest

import armorpen


@pytest.mark.parametrize("inputs,rows,obliquity", [
    (dict(), 1, [0]),
    (dict(obliquity=[0, 30, 60]), 3, [0, 30, 60]),
    (dict(obliquity=[[0], [30]], velocity=[1000, 1500, 2000]), 6, [0, 0, 0, 30, 30, 30]),
    (dict(obliquity=np.array([10, 20]), velocity=np.array([1000, 1500])), 2, [10, 20]),
    (dict(obliquity=np.float32(45)), 1, [45]),
    (dict(obliquity=[]), 0, []),
])
def test_inputs_broadcast_like_numpy(inputs, rows, obliquity):
    frame = armorpen.table(**inputs)
    assert len(frame) == rows
    assert list(frame.obliquity) == obliquity


def test_crossing_turns_the_last_input_fastest():
    frame = armorpen.table(diameter=[3, 4], obliquity=[0, 30, 60], velocity=[1000, 2000],
                           cross=True)
    assert len(frame) == 12
    assert list(frame.diameter) == [3] * 6 + [4] * 6
    assert list(frame.obliquity[:6]) == [0, 0, 30, 30, 60, 60]
    assert list(frame.velocity[:4]) == [1000, 2000, 1000, 2000]


def test_crossing_an_empty_input_gives_no_rows():
    assert len(armorpen.table(obliquity=[0, 30], velocity=[], cross=True)) == 0


def test_shapes_that_do_not_broadcast_are_refused():
    with pytest.raises(ValueError):
        armorpen.table(obliquity=[0, 30], velocity=[1000, 1500, 2000])


def test_the_columns_have_the_types_pandas_users_expect():
    frame = armorpen.table(thickness=[3, 100], velocity=2000)
    assert frame.nbl.dtype == np.float64 and frame.diameter.dtype == np.float64
    # "mode" is also a DataFrame method: the column is frame["mode"].
    assert isinstance(frame["mode"].dtype, pandas.CategoricalDtype)
    assert list(frame["mode"].cat.categories) == list(armorpen.MODES)
    assert str(frame.complete.dtype) == "boolean"
    assert frame.complete[0] is np.True_
    assert frame.complete[1] is pandas.NA and pandas.isna(frame["mode"][1])
    assert frame.rejected[0] == "" and frame.rejected[1].startswith("thickness must be")


def test_without_pandas_a_table_is_a_dict_of_arrays(monkeypatch):
    monkeypatch.setattr(armorpen, "_pandas", None)
    table = armorpen.table(thickness=[3, 100], velocity=2000)
    assert isinstance(table, dict)
    assert tuple(table) == armorpen._columns.layout("imperial").names()
    assert table["nbl"].dtype == np.float64 and table["nbl"][0] == 1583
    assert np.isnan(table["nbl"][1])
    assert list(table["mode"]) == ["noseFirstAtLowObliquity", None]
    assert table["complete"].dtype == np.bool_ and list(table["complete"]) == [True, False]
    assert table["rejected"][0] == "" and table["rejected"][1].startswith("thickness")


def test_a_metric_table_names_its_units_and_converts_the_initial_values():
    frame = armorpen.table(units="metric")
    assert "nbl_m_s" in frame.columns and "nbl" not in frame.columns
    assert frame.diameter_mm[0] == 76.2 and frame.weight_kg[0] == 6.803885
    assert frame.velocity_m_s[0] == 457.2


def test_a_table_shows_the_values_the_model_used():
    frame = armorpen.table(thickness=18, obliquity=80)
    assert frame.thickness[0] == 17.99997 and frame.obliquity[0] == 79.9999


def test_a_result_is_named_like_the_columns_of_its_units():
    imperial = armorpen.evaluate(obliquity=30, velocity=2000)
    assert (imperial.nbl, imperial.complete, imperial.mode) == (1691, True, "noseFirstAtLowObliquity")
    assert imperial.energy_ratio is None  # a figure this mode does not have
    metric = armorpen.evaluate(obliquity=30, velocity=609.6, units="metric")
    assert metric.velocity_m_s == 609.6 and metric.complete
    with pytest.raises(AttributeError, match="nbl_m_s"):
        metric.nbl
    with pytest.raises(AttributeError):
        metric.nbl_m_s = 0
    assert list(imperial.as_dict()) == [n for n in armorpen._columns.layout("imperial").names()
                                        if n != "rejected"]
