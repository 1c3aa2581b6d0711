"""The notebook recipe of docs/python.md: a notebook run by Debian's
nbconvert, as a module, with the build's module path, imports the package
and computes. Skipped where nbconvert is not installed."""

import json
import os
import subprocess
import sys

import pytest


def test_a_notebook_run_with_the_module_path_computes(tmp_path):
    if subprocess.run([sys.executable, "-m", "nbconvert", "--version"], capture_output=True).returncode:
        pytest.skip("nbconvert is not installed (python3-nbconvert, python3-ipykernel)")
    cell = {"cell_type": "code", "id": "guns", "metadata": {}, "execution_count": None, "outputs": [],
            "source": ["import armorpen\n", "print(armorpen.evaluate(obliquity=30).nbl)"]}
    notebook = {"cells": [cell], "metadata": {"kernelspec": {"name": "python3", "display_name": "Python 3",
                                                            "language": "python"}},
                "nbformat": 4, "nbformat_minor": 5}
    (tmp_path / "guns.ipynb").write_text(json.dumps(notebook), encoding="utf-8")
    # The module path as the recipe gives it, absolute: the notebook runs in
    # a folder of its own.
    path = os.pathsep.join(os.path.abspath(p) for p in os.environ["PYTHONPATH"].split(os.pathsep))
    env = dict(os.environ, PYTHONPATH=path, JUPYTER_RUNTIME_DIR=str(tmp_path / "runtime"))
    done = subprocess.run([sys.executable, "-m", "nbconvert", "--to", "notebook", "--execute", "guns.ipynb"],
                          cwd=tmp_path, env=env, capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    executed = json.loads((tmp_path / "guns.nbconvert.ipynb").read_text(encoding="utf-8"))
    outputs = executed["cells"][0]["outputs"]
    assert len(outputs) == 1 and "".join(outputs[0]["text"]) == "1691.0\n", outputs
