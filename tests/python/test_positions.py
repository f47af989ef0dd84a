"""Plotting positions against an independent solution of the median depth and against the
command line, and the estimated durations of the statistics."""

import math
import os
import subprocess

import numpy as np
import pytest

import rovorad

CLI = os.environ.get("ROVORAD_CLI")


def median_depths(xyz, quadripoles):
    """The depth where the signed sum of the pairs' cumulative characteristics reaches half its
    limit, by bisection: pairs (A, M) and (B, N) count +, (A, N) and (B, M) count -."""
    depths = []
    for a, b, m, n in quadripoles:
        pairs = []
        for c, p, sign in ((a, m, 1), (a, n, -1), (b, m, -1), (b, n, 1)):
            if c and p:
                r = float(np.linalg.norm(xyz[c - 1] - xyz[p - 1]))
                if r > 0:
                    pairs.append((r, sign))
        total = sum(sign / r for r, sign in pairs)
        if not pairs or abs(total) < 1e-12:
            depths.append(math.nan)
            continue

        def excess(z):
            value = sum(sign * (1 - (1 + 4 * z * z / (r * r)) ** -0.5) / r for r, sign in pairs)
            return (value - total / 2) * math.copysign(1, total)

        lo, hi = 0.0, min(r for r, _ in pairs) * 0.05
        while excess(hi) < 0:
            lo, hi = hi, hi * 1.5
        for _ in range(200):
            mid = (lo + hi) / 2
            lo, hi = (mid, hi) if excess(mid) < 0 else (lo, mid)
        depths.append((lo + hi) / 2)
    return np.array(depths)


@pytest.mark.parametrize("array, levels", [("dd", "1-6"), ("pdf", "1-4"), ("pdr", "1-3"),
                                            ("ws", "1-4"), ("w", "1-3"), ("pp", "1-3")])
def test_depths_match_an_independent_solution(array, levels):
    s = rovorad.Session()
    s.line(20, spacing=1.5)
    s.compute(array, spacings=[(1, levels)], channels=4)
    numbers, xyz = s.electrodes
    assert np.array_equal(numbers, np.arange(1, 21))
    q = s.quadripoles
    x, y, depth = s.positions()
    assert len(depth) == len(q) > 0
    np.testing.assert_allclose(depth, median_depths(xyz, q), rtol=1e-6)

    def centre(columns):
        present = q[:, columns] > 0
        coordinates = np.where(present, xyz[q[:, columns] - 1, 0], 0.0)
        return coordinates.sum(axis=1) / present.sum(axis=1)

    current, potential = centre([0, 1]), centre([2, 3])
    current = np.where(np.isnan(current), potential, current)
    np.testing.assert_allclose(x, (current + potential) / 2, rtol=1e-12)
    assert np.all(y == 0)


@pytest.mark.skipif(not CLI, reason="the command line program is not built")
@pytest.mark.parametrize("layout, array", [(("line", 30, 2.0), "dd"),
                                           (("grid", 6, 4, 1.0, 2.0), "pdr"),
                                           (("boreholes", 2, 10, 4.0, 1.0), "ddd")])
def test_positions_match_the_command_line(layout, array, tmp_path):
    s = rovorad.Session()
    getattr(s, layout[0])(*layout[1:])
    s.compute(array, spacings=[(1, "1-3")], channels=6)
    s.save(tmp_path / "s.txt")
    out = subprocess.run([CLI, "positions", str(tmp_path / "s.txt"), "--csv"], check=True,
                         capture_output=True, text=True).stdout.splitlines()
    assert out[0] == "index,a,b,m,n,x,y,depth,k"
    rows = [line.split(",") for line in out[1:]]
    cli = np.array([[float(v) if v else math.nan for v in row[5:]] for row in rows])
    assert np.array_equal(np.array([[int(v) for v in row[1:5]] for row in rows]), s.quadripoles)
    for mine, theirs in zip(s.positions(k=True), cli.T):
        np.testing.assert_array_equal(mine, theirs)


def test_durations_follow_the_injection_time():
    s = rovorad.Session()
    assert s.injection_time == 2.0
    s.boreholes(2, 16, dx=5.0, dz=1.0)
    stats = s.compute("ddd", spacings=[(1, "1-4")], injection_time=2.5)
    assert s.injection_time == 2.5
    for key in ("original", "optimized"):
        assert stats[key]["duration_s"] == 2.5 * stats[key]["injections"]
    assert stats["original"]["injections"] > stats["optimized"]["injections"]
    s.injection_time = 30
    assert s.statistics()["duration_s"] == 30 * s.statistics()["injections"]


@pytest.mark.parametrize("bad", [0, -1, 3601, math.nan, math.inf])
def test_a_refused_injection_time_changes_nothing(bad):
    s = rovorad.Session()
    s.line(12)
    s.injection_time = 4.0
    with pytest.raises(ValueError, match="Time per injection"):
        s.injection_time = bad
    with pytest.raises(ValueError, match="Time per injection"):
        s.compute("w", channels=3, injection_time=bad)
    assert (s.injection_time, s.channels, s.array) == (4.0, 10, "dipole-dipole")


def test_bridges_are_the_measurements_the_settings_did_not_ask_for():
    s = rovorad.Session()
    s.boreholes(2, 16, 4.0, 1.0)
    s.compute(array=0, spacings=[(1, range(1, 7))], channels=8, optimize=False)
    asked = {(a, b, min(m, n), max(m, n)) for a, b, m, n in s.quadripoles.tolist()}
    assert not s.bridges().any()
    s.compute(optimize=True)
    bridges = s.bridges()
    assert bridges.dtype == np.bool_ and bridges.shape == (len(s.quadripoles),)
    expected = [(a, b, min(m, n), max(m, n)) not in asked for a, b, m, n in s.quadripoles.tolist()]
    assert bridges.tolist() == expected and any(expected)
