"""The optimized design from Python: the dict, the list left in the session, the resolution
arrays, the stop from the progress callable, and the same list as the command line and the
session's own run give."""

import json
import os
import subprocess

import numpy as np
import pytest

import rovorad

KEYS = {"electrodes", "comprehensive", "candidates", "budget", "quadripoles", "injections",
        "channels_used", "duration_s", "bridges", "resolution", "seconds"}


def test_design_leaves_the_scheduled_list_and_its_resolution():
    s = rovorad.Session()
    s.line(16, 1.0)
    seen = []
    d = s.design(injections=20, channels=6, progress=lambda f: seen.append(f) or True)
    assert set(d) == KEYS
    assert d["electrodes"] == 16 and d["comprehensive"] == 16 * 15 * 14 * 13 // 8
    assert d["injections"] <= 20 and d["channels_used"] <= 6
    assert s.list_origin == "designed" and s.channels == 6
    assert s.quadripoles.shape == (d["quadripoles"], 4)
    assert s.statistics()["injections"] == d["injections"]
    assert seen == sorted(seen) and seen[-1] == 1.0
    centres, sizes, values = s.resolution()
    assert centres.shape == sizes.shape == (values.size, 3)
    assert values.mean() == pytest.approx(d["resolution"], rel=1e-12)
    assert np.all(sizes[:, 1] == 0.0) and np.all(centres[:, 2] > 0)

    # A stop from the callable returns None and changes nothing; an exception comes back.
    before = s.quadripoles.copy()
    assert s.design(injections=40, channels=8, progress=lambda f: f < 0.5) is None
    assert np.array_equal(s.quadripoles, before) and s.channels == 6

    def boom(fraction):
        raise KeyError("stop")
    with pytest.raises(KeyError):
        s.design(quadripoles=10, progress=boom)
    assert np.array_equal(s.quadripoles, before)


@pytest.mark.parametrize("kwargs, text", [
    ({}, "one budget"),
    ({"injections": 5, "minutes": 2}, "one budget"),
    ({"injections": 0}, "whole number"),
    ({"quadripoles": 2.5}, "whole number"),
    ({"minutes": 0.001}, "allows no injection"),
    ({"injections": 5, "channels": 11}, "Channel count: goes from 1 to 10"),
    ({"injections": 5, "max_k": -5.0}, r"Design \|k\| limit"),
])
def test_refused_budgets_raise_value_error(kwargs, text):
    s = rovorad.Session()
    s.line(10, 1.0)
    with pytest.raises(ValueError, match=text):
        s.design(**kwargs)


def test_too_few_electrodes():
    s = rovorad.Session()
    s.line(3, 1.0)
    with pytest.raises(ValueError, match="at least 4 electrodes"):
        s.design(injections=5)


def test_the_faces_give_the_same_list(tmp_path):
    cli = os.environ.get("ROVORAD_CLI")
    if not cli:
        pytest.skip("the command line program is not built")
    s = rovorad.Session()
    s.boreholes(2, 8, 3.0, 1.0)
    d = s.design(injections=12, channels=5, max_k=500.0)
    out = tmp_path / "cli.txt"
    run = subprocess.run([cli, "design", "--boreholes", "2,8:3,1", "--channels", "5",
                          "--injections", "12", "--max-k", "500", "-o", str(out), "--json"],
                         capture_output=True, text=True, check=True)
    printed = json.loads(run.stdout.strip().splitlines()[-1])
    for key in KEYS - {"seconds"}:
        assert printed[key] == pytest.approx(d[key]), key
    other = rovorad.read(str(out))
    assert np.array_equal(other.quadripoles, s.quadripoles)
