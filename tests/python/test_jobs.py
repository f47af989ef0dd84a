"""The same job through the module, the core program (the sequence object driven as the window
drives it) and, when it is built, the command line: same quadripoles, statistics and file bytes."""

import json
import math
import os
import subprocess

import numpy as np
import pytest

import rovorad

CORE = os.environ.get("ROVORAD_CORE_JOB")
CLI = os.environ.get("ROVORAD_CLI")
SEPARATOR_NAMES = {",": "comma", " ": "space", "\t": "tab"}

# layout, array, borehole, spacings, channels, optimize, separator
JOBS = [
    (("line", 48, 1.0), "dipole-dipole", False, [(1, range(1, 7))], 8, True, ","),
    (("line", 30, 2.5), "w", False, [(1, range(1, 10))], 10, True, " "),
    (("line", 40, 1.0), "pole-dipole forward", False, [(1, range(1, 9)), (2, [1, 2, 3, 4])], 4,
     True, "\t"),
    (("line", 36, 1.0), "pdr", False, [(1, "1-8")], 6, True, ","),
    (("line", 36, 1.0), "Wenner-Schlumberger", False, [(1, [1, 2, 3]), (3, [2, 4]), (2, [5])],
     10, True, ","),
    (("line", 36, 1.0), "sr", False, [(1, range(1, 6))], 10, False, ","),
    (("grid", 6, 5, 1.0, 2.0), "complete pole-pole", False, [(1, [1, 2, 3])], 10, True, ","),
    (("grid", 6, 5, 1.0, 1.0), "ppx", False, [(1, [1, 2])], 5, True, ","),
    (("grid", 5, 4, 1.0, 1.0), "dde", False, [(1, [1, 2, 3])], 8, True, " "),
    (("boreholes", 2, 10, 5.0, 1.0), "dipole-dipole equatorial", True, [(1, range(1, 5))], 10,
     True, ","),
    (("boreholes", 3, 8, 4.0, 1.0), "ddd", True, [(1, [1, 2, 3])], 6, True, "\t"),
    # More than the store holds: the list stops at 16000.
    (("line", 1999, 1.0), "dd", False, [(1, range(1, 11))], 10, True, ","),
]


def job_id(job):
    return f"{job[0][0]}{job[0][1]}-{job[1]}"


def levels_of(levels):
    if isinstance(levels, str):
        first, last = levels.split("-")
        return list(range(int(first), int(last) + 1))
    return list(levels)


def run_module(job, path):
    layout, array, borehole, spacings, channels, optimize, separator = job
    s = rovorad.Session()
    getattr(s, layout[0])(*layout[1:])
    stats = s.compute(array, spacings=spacings, channels=channels, borehole=borehole,
                      optimize=optimize)
    s.save(path, separator=separator)
    return s, stats


def quadripole_section(data):
    lines = data.decode("ascii").split("\r\n")
    start = lines.index(next(l for l in lines if l[2:9] in ("A,B,M,N", "A B M N", "A\tB\tM\tN")))
    rows = [l.replace(",", " ").split() for l in lines[start + 1:] if l]
    return np.array([[int(v) for v in r[1:]] for r in rows], dtype=np.int32).reshape(-1, 4)


def same_statistics(expected, stats):
    for key in ("electrodes", "original", "optimized", "full"):
        assert stats[key] == expected[key], key


@pytest.mark.skipif(not CORE, reason="the core job program is given by CTest")
@pytest.mark.parametrize("job", JOBS, ids=job_id)
def test_module_matches_core(job, tmp_path):
    layout, array, borehole, spacings, channels, optimize, separator = job
    s, stats = run_module(job, tmp_path / "module.txt")
    index = [n for n, a in rovorad.array_types(borehole)].index(s.array)
    core_file = tmp_path / "core.txt"
    args = [CORE, ":".join(str(v) for v in layout), str(index), str(int(borehole)),
            str(channels), str(int(optimize)), str(core_file), SEPARATOR_NAMES[separator]]
    args += [f"{m}:" + "+".join(str(t) for t in levels_of(lv)) for m, lv in spacings]
    core = json.loads(subprocess.run(args, check=True, capture_output=True).stdout)
    core.setdefault("optimized", core["original"])

    same_statistics(core, stats)
    data = core_file.read_bytes()
    assert (tmp_path / "module.txt").read_bytes() == data
    assert np.array_equal(s.quadripoles, quadripole_section(data))
    assert stats["full"] == (job[0][1] == 1999)


@pytest.mark.skipif(not CLI, reason="the command line program is not built")
@pytest.mark.parametrize("job", JOBS, ids=job_id)
def test_module_matches_command_line(job, tmp_path):
    layout, array, borehole, spacings, channels, optimize, separator = job
    _, stats = run_module(job, tmp_path / "module.txt")
    kind, *numbers = layout
    if kind == "line":
        place = ["--line", f"{numbers[0]}:{numbers[1]}"]
    else:
        place = [f"--{kind}", f"{numbers[0]},{numbers[1]}:{numbers[2]},{numbers[3]}"]
    args = [CLI, "compute", *place, "--array", array, "--channels", str(channels),
            "-o", str(tmp_path / "cli.txt"), "--separator", SEPARATOR_NAMES[separator], "--json"]
    args += ["--borehole"] if borehole else []
    args += [] if optimize else ["--no-optimize"]
    for m, lv in spacings:
        args += ["--spacing", f"{m}:" + ",".join(str(t) for t in levels_of(lv))]
    cli = json.loads(subprocess.run(args, check=True, capture_output=True).stdout)

    same_statistics(cli, stats)
    if cli.get("gain") is not None and stats["gain"] is not None:
        assert stats["gain"] == pytest.approx(cli["gain"], rel=0.05)
    assert (tmp_path / "module.txt").read_bytes() == (tmp_path / "cli.txt").read_bytes()


@pytest.mark.parametrize("layout, borehole", [
    (("line", 24, 2.5), False),
    (("grid", 4, 3, 1.5, 2.0), False),
    (("boreholes", 2, 6, 3.0, 0.5), True),
])
def test_saved_file_reopens_to_the_same_layout_and_list(layout, borehole, tmp_path):
    s = rovorad.Session()
    getattr(s, layout[0])(*layout[1:])
    s.compute(spacings=[(1, [1, 2, 3])], channels=4)
    s.save(tmp_path / "a.txt")

    t = rovorad.Session()
    t.borehole = borehole
    assert t.load(str(tmp_path / "a.txt")) == len(s.electrodes[0])
    for mine, theirs in zip(s.electrodes, t.electrodes):
        assert np.array_equal(mine, theirs)
    assert t.grid_definition == s.grid_definition
    t.compute(s.array, spacings=s.spacings[:1], channels=4)
    assert np.array_equal(t.quadripoles, s.quadripoles)


@pytest.mark.parametrize("numbers_dtype", [np.int32, np.int64, np.uint16, list])
def test_set_electrodes_is_the_line_it_describes(numbers_dtype, tmp_path):
    line = rovorad.Session()
    line.line(30, spacing=2.0)
    line.compute("dd", spacings=[(1, range(1, 5))], channels=6)
    line.save(tmp_path / "line.txt")

    numbers = np.arange(30, 0, -1)  # given in any order
    xyz = np.column_stack([(numbers - 1) * 2.0, np.zeros(30), np.zeros(30)])
    s = rovorad.Session()
    s.set_electrodes(numbers_dtype(numbers) if numbers_dtype is list else
                     numbers.astype(numbers_dtype), xyz)
    s.compute("dd", spacings=[(1, range(1, 5))], channels=6)
    s.save(tmp_path / "set.txt")
    assert np.array_equal(s.quadripoles, line.quadripoles)
    assert (tmp_path / "set.txt").read_bytes() == (tmp_path / "line.txt").read_bytes()


@pytest.mark.parametrize("job", [JOBS[0], JOBS[2], JOBS[6], JOBS[10]], ids=job_id)
def test_geometric_factors_follow_the_electrode_positions(job, tmp_path):
    s, _ = run_module(job, tmp_path / "k.txt")
    numbers, xyz = s.electrodes
    where = np.zeros((numbers.max() + 1, 3))
    where[numbers] = xyz
    q = s.quadripoles.astype(np.int64)
    borehole = s.borehole

    def inverse(i, j, image=False):
        delta = where[q[:, i]] - where[q[:, j]]
        if image:  # j mirrored in the surface Z = 0
            delta[:, 2] = where[q[:, i], 2] + where[q[:, j], 2]
        elif not borehole:  # a flat half-space: the elevation is left out
            delta[:, 2] = 0.0
        d = np.linalg.norm(delta, axis=1)
        present = (q[:, i] != 0) & (q[:, j] != 0) & (d > 0)
        return np.where(present, 1.0 / np.where(present, d, 1.0), 0.0)

    g = inverse(0, 2) - inverse(0, 3) - inverse(1, 2) + inverse(1, 3)
    if borehole:
        g += inverse(0, 2, True) - inverse(0, 3, True) - inverse(1, 2, True) + inverse(1, 3, True)
    factor = (4 if borehole else 2) * math.pi
    expected = np.where(g == 0, np.nan, factor / np.where(g == 0, 1.0, g))
    # The factor the exports write, in double precision.
    np.testing.assert_allclose(s.geometric_factors(), expected, rtol=1e-12)
    np.testing.assert_array_equal(s.geometric_factors(), s.export_factors())
