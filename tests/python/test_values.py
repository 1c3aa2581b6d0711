"""The numbers of a table are the decimals the table program writes: the
conversion of a float32 figure to its float64 agrees with the figure's text
for every kind of float."""

import numpy as np

import armorpen
from armorpen import _armorpen as core


def samples() -> np.ndarray:
    rng = np.random.default_rng(20261231)
    bits = rng.integers(0, 2**32, 200_000, dtype=np.uint64).astype(np.uint32)
    floats = bits.view(np.float32)
    floats = floats[np.isfinite(floats)]
    # Near every power of ten, where the seventh digit carries over, and the
    # neighbours of decimals with seven digits, where ties lie.
    powers = np.float32(10.0) ** np.arange(-45, 39, dtype=np.float32)
    near = np.concatenate([np.nextafter(powers, np.float32(0)), powers,
                           np.nextafter(powers, np.float32(np.inf))])
    decimals = (rng.integers(1_000_000, 10_000_000, 20_000) * 10.0 ** rng.integers(-12, 12, 20_000))
    decimals = decimals.astype(np.float32)
    ties = np.concatenate([decimals, np.nextafter(decimals, np.float32(0)),
                           np.nextafter(decimals, np.float32(np.inf))])
    subnormal = np.array([1e-45, 3e-42, 1.17549e-38], dtype=np.float32)
    return np.concatenate([floats, near, ties, subnormal, -ties[:1000]]).astype(np.float32)


def test_every_float_converts_to_the_decimal_of_its_text():
    values = samples()
    shown = core.shown_values(values)
    expected = np.array([float(armorpen.format_figure(v)) for v in values.astype(np.float64)])
    wrong = np.flatnonzero(shown != expected)
    assert wrong.size == 0, [(values[i], shown[i], expected[i]) for i in wrong[:5]]


def test_special_figures():
    shown = core.shown_values(np.array([np.nan, np.inf, -np.inf, -0.0, 0.0], dtype=np.float32))
    assert np.isnan(shown[0]) and list(shown[1:3]) == [np.inf, -np.inf]
    assert list(np.signbit(shown[3:])) == [False, False]  # "0", never "-0"
