"""The worked example of docs/python.md runs as shown, the help texts say
what they promise, and the type stub names what the package has."""

import ast
import contextlib
import inspect
import io
import os
import pathlib
import re
import shutil

import pytest

import armorpen

SOURCE = pathlib.Path(os.environ.get("ARMORPEN_SOURCE_DIR", pathlib.Path(__file__).parents[2])).resolve()


def example_blocks():
    """The python blocks of docs/python.md, each with the text block that
    follows it (its output), if any."""
    text = (SOURCE / "docs" / "python.md").read_text(encoding="utf-8")
    blocks = re.findall(r"^```(python|text)\n(.*?)^```$", text, re.M | re.S)
    pairs = []
    for kind, body in blocks:
        if kind == "python":
            pairs.append([body, None])
        else:
            pairs[-1][1] = body
    return pairs


def test_the_worked_example_runs_as_shown(tmp_path, monkeypatch):
    shutil.copytree(SOURCE / "docs", tmp_path / "docs")
    (tmp_path / "docs" / "python-thickness-by-velocity.png").unlink()
    monkeypatch.chdir(tmp_path)
    namespace = {}
    for code, shown in example_blocks():
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            exec(compile(code, "docs/python.md", "exec"), namespace)  # noqa: S102
        if shown is not None:
            assert out.getvalue() == shown, code
    chart = tmp_path / "docs" / "python-thickness-by-velocity.png"
    assert chart.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


@pytest.mark.parametrize("function", [armorpen.table, armorpen.solve_thickness,
                                      armorpen.solve_obliquity])
def test_table_help_explains_rows_units_and_rejected_rows(function):
    text = inspect.getdoc(function)
    for words in ("broadcast", "cross=True", "units=\"metric\"", "nbl_m_s", "Rejected rows",
                  "rejected", "GIL"):
        assert words in text
    for i in armorpen.INPUTS:
        if i.name not in function.__name__:
            assert f"{i.name}: {i.label}" in text


def test_signatures_name_the_inputs_with_their_initial_values():
    parameters = inspect.signature(armorpen.evaluate).parameters
    assert [p for p in parameters][:7] == [i.name for i in armorpen.INPUTS]
    assert [parameters[i.name].default for i in armorpen.INPUTS] == [i.initial for i in armorpen.INPUTS]
    assert "thickness" not in inspect.signature(armorpen.solve_thickness).parameters


def test_the_stub_declares_every_function_with_its_arguments():
    stub = pathlib.Path(armorpen.__file__).with_suffix(".pyi")
    tree = ast.parse(stub.read_text(encoding="utf-8"))
    declared = {node.name: node for node in tree.body if isinstance(node, ast.FunctionDef)}
    for name in ("evaluate", "check", "table", "solve_thickness", "solve_obliquity",
                 "trajectory", "by_range", "immune_zone"):
        function = getattr(armorpen, name)
        args = declared[name].args
        names = [a.arg for a in args.args + args.kwonlyargs]
        assert names == list(inspect.signature(function).parameters), name
    result = next(n for n in tree.body if isinstance(n, ast.ClassDef) and n.name == "Result")
    attributes = {n.target.id for n in result.body if isinstance(n, ast.AnnAssign)}
    assert set(armorpen.evaluate().as_dict()) <= attributes
    assert set(armorpen.evaluate(units="metric").as_dict()) <= attributes
