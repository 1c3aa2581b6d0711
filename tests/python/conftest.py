"""What the Python module's tests share: the table program to compare with,
and its output read back field by field."""

import csv
import io
import math
import os
import subprocess

import pandas
import pytest


def table_program() -> str:
    program = os.environ.get("ARMORPEN_TABLE")
    if not program:
        pytest.skip("ARMORPEN_TABLE names no armorpen-table to compare with")
    return program


def run_table(*args: str):
    """The header and records armorpen-table writes as CSV for `args`."""
    done = subprocess.run([table_program(), *args], capture_output=True, text=True, check=False)
    assert done.returncode in (0, 3), done.stderr
    rows = list(csv.reader(io.StringIO(done.stdout)))
    return rows[0], rows[1:]


def assert_same_as_table(frame, header, records):
    """Every field of `frame` equals the table's: the same columns in the same
    order, the same words, and numbers equal to the decimals the table wrote
    (NaN, NA or a missing mode where it wrote nothing, NaN for nan)."""
    assert list(frame.columns) == header
    assert len(frame) == len(records)
    for i, record in enumerate(records):
        for column, text in zip(header, record):
            value = frame[column].iloc[i]
            where = f"row {i} {column}: {value!r}, the table wrote {text!r}"
            if column == "rejected" or frame[column].dtype == object:
                assert value == text, where
            elif column == "complete" or frame[column].dtype == "boolean":
                assert (value is pandas.NA and text == "") or \
                    (value is not pandas.NA and ("true" if value else "false") == text), where
            elif column == "mode":
                assert (pandas.isna(value) and text == "") or value == text, where
            elif text in ("", "nan"):
                assert math.isnan(value), where
            else:
                assert float(value) == float(text), where
