"""armorpen-table --format xlsx: a workbook that reads back into pandas
equal to the CSV of the same command, with numbers as numbers, empty cells
where a figure is undefined, the units in the header, the header frozen and
an autofilter over the table."""

import io
import math
import subprocess

import openpyxl
import pandas
import pytest

from conftest import table_program

SWEEPS = [
    ["--velocity", "500:3500:250", "--obliquity", "0,30,60,75", "--thickness", "0.5,3"],
    ["--units", "metric", "--diameter", "20,76.2", "--thickness", "0.01,10,150",
     "--obliquity", "0:80:20", "--velocity", "300:1000:100"],
    ["--solve", "thickness", "--velocity", "500:3500:500", "--obliquity", "0,45,70"],
    ["--cases", "-", "--obliquity", "0,50"],
]
CASES = b'gun,diameter_in,weight_lb,velocity_fps\n3-inch M7,3,15,2600\n"76 mm, APC",3,15.4,2600\n'


def run(args, fmt):
    done = subprocess.run([table_program(), *args, "--format", fmt], input=CASES,
                          capture_output=True, check=False)
    assert done.returncode in (0, 3), done.stderr
    return done.stdout


@pytest.mark.parametrize("args", SWEEPS, ids=["imperial", "metric", "solve", "cases"])
def test_a_workbook_reads_back_equal_to_the_csv(args):
    csv = pandas.read_csv(io.BytesIO(run(args, "csv")), keep_default_na=False, na_values=[""])
    book = pandas.read_excel(io.BytesIO(run(args, "xlsx")), keep_default_na=False, na_values=[""])
    assert len(book) == len(csv) > 0
    units = "metric" if "metric" in args else "imperial"
    for name, header in zip(csv.columns, book.columns):
        # The header cell is the column's name with its unit, the plain name
        # in either system.
        base, _, unit = header.partition(" (")
        assert name == base or name.startswith(base + "_"), (name, header)
        if name in ("velocity", "velocity_m_s", "nbl", "nbl_m_s"):
            assert unit == ("m/s)" if units == "metric" else "ft/s)"), header
        left, right = csv[name], book[header]
        if name == "complete":
            # Booleans; with empty cells pandas reads them as 1.0 and 0.0.
            assert set(right.dropna()) <= {True, False}
            assert [None if pandas.isna(v) else bool(v) for v in left] == \
                [None if pandas.isna(v) else bool(v) for v in right], name
        elif left.dtype.kind in "if":
            assert right.dtype.kind in "if", header  # numbers, not texts of numbers
            for a, b in zip(left, right):
                assert (math.isnan(a) and math.isnan(b)) or a == b, (name, a, b)
        else:
            assert [None if pandas.isna(v) else v for v in left] == \
                [None if pandas.isna(v) else v for v in right], name


def test_the_header_is_frozen_and_filtered_and_undefined_figures_are_empty_cells():
    sheet = openpyxl.load_workbook(io.BytesIO(run(SWEEPS[0], "xlsx"))).active
    header = [cell.value for cell in sheet[1]]
    assert sheet.freeze_panes == "A2"
    last = openpyxl.utils.get_column_letter(len(header))
    assert sheet.auto_filter.ref == f"A1:{last}{sheet.max_row}"
    assert sheet.max_row == 1 + 13 * 4 * 2
    assert header[:7] == ["diameter (inches)", "weight (pounds)", "thickness (inches)", "quality",
                          "obliquity (degrees)", "velocity (ft/s)", "elongation (percent)"]
    rows = [dict(zip(header, (cell.value for cell in row))) for row in sheet.iter_rows(min_row=2)]
    assert rows[0]["velocity (ft/s)"] == 500 and isinstance(rows[0]["nbl (ft/s)"], (int, float))
    assert {type(row["complete"]) for row in rows} == {bool}
    for row in rows:
        assert row["rejected"] is None
        assert (row["remaining_velocity (ft/s)"] is None) == (row["complete"] is False), row
    assert {row["complete"] for row in rows} == {True, False}


@pytest.mark.parametrize("args,message", [
    (["--no-header"], "--no-header: a workbook always has its header row"),
    (["--crlf"], "--crlf: only CSV has a choice of line ends"),
    (["--velocity", "1:3500:0.001"], "more than a worksheet holds below its header (1048575)"),
])
def test_workbooks_refuse_what_they_cannot_hold(args, message):
    done = subprocess.run([table_program(), "--format", "xlsx", *args], capture_output=True,
                          text=True, check=False)
    assert done.returncode == 2 and done.stdout == ""
    assert message in done.stderr, done.stderr


def test_a_workbook_that_cannot_be_written_whole_fails_with_status_one():
    with open("/dev/full", "wb") as full:
        done = subprocess.run([table_program(), "--format", "xlsx"], stdout=full, stderr=subprocess.PIPE,
                              text=True, check=False)
    assert done.returncode == 1
    assert done.stderr == ("armorpen-table: the workbook could not be written: standard output did not "
                           "take it whole (a full disk, the file-size limit?)\n")
