"""The module's arrays, settings, statistics and errors."""

import errno
import os
import subprocess

import numpy as np
import pytest

import rovorad


@pytest.fixture
def line48():
    s = rovorad.Session()
    s.line(48, spacing=1.0)
    s.compute("dipole-dipole", spacings=[(1, range(1, 7))], channels=8)
    return s


def test_arrays_have_the_documented_shapes_and_types(line48):
    fresh = rovorad.Session()
    n = line48.statistics()["quadripoles"]
    cases = [
        (line48.quadripoles, (n, 4), np.int32),
        (line48.electrodes[0], (48,), np.int32),
        (line48.electrodes[1], (48, 3), np.float64),
        (line48.geometric_factors(), (n,), np.float64),
        (fresh.quadripoles, (0, 4), np.int32),
        (fresh.electrodes[0], (0,), np.int32),
        (fresh.electrodes[1], (0, 3), np.float64),
        (fresh.geometric_factors(), (0,), np.float64),
        *[(a, (n,), np.float64) for a in line48.positions(k=True)],
        *[(a, (0,), np.float64) for a in fresh.positions()],
    ]
    for array, shape, dtype in cases:
        assert array.shape == shape and array.dtype == dtype and array.flags["C_CONTIGUOUS"]
    assert n > 0


def test_quadripoles_are_a_copy_of_the_list(line48):
    q = line48.quadripoles
    first = q[0].copy()
    q[0] = (9, 9, 9, 9)
    assert np.array_equal(line48.quadripoles[0], first)
    assert np.array_equal(first, [1, 2, 3, 4])


def test_statistics_follow_the_channel_count(line48):
    line48.channels = 1
    assert line48.statistics() == {"quadripoles": line48.quadripoles.shape[0],
                                   "injections": line48.quadripoles.shape[0],
                                   "channels_used": 1,
                                   "duration_s": 2.0 * line48.quadripoles.shape[0]}


def test_an_empty_survey_computes_nothing():
    stats = rovorad.Session().compute()
    empty = {"quadripoles": 0, "injections": 0, "channels_used": 1, "duration_s": 0.0}
    assert stats == {"electrodes": 0, "original": empty, "optimized": empty, "gain": None,
                     "full": False,
                     "empty_reason": "No quadripole: no electrode is placed on the node grid."}


def test_settings_read_back_as_given():
    s = rovorad.Session()
    assert (s.array, s.channels, s.borehole) == ("dipole-dipole", 10, False)
    assert s.spacings == [(1, [1]), (0, []), (0, [])]
    s.array = "ws"
    s.spacings = [(1, "1-3,5"), (0, []), (4, range(2, 4))]
    s.channels = 3
    assert s.array == "Wenner-Schlumberger" and s.channels == 3
    assert s.spacings == [(1, [1, 2, 3, 5]), (0, []), (4, [2, 3])]
    s.array = "w"  # a type with the first spacing only empties the others
    assert s.spacings == [(1, [1, 2, 3, 5]), (0, []), (0, [])]
    s.borehole = True
    assert s.array == "dipole-dipole equatorial"


def test_a_refused_compute_keeps_the_settings(line48):
    before = (line48.array, line48.spacings, line48.channels, line48.borehole)
    for kwargs in [dict(array="w", channels=11), dict(array="pdf", spacings=[(1, [0])]),
                   dict(borehole=True, array="dd")]:
        with pytest.raises(ValueError):
            line48.compute(**kwargs)
        assert (line48.array, line48.spacings, line48.channels, line48.borehole) == before


@pytest.mark.parametrize("call, fragment", [
    (lambda s: s.line(0), "1 to 1999"),
    (lambda s: s.line(2000), "1 to 1999"),
    (lambda s: s.line(10, spacing=float("nan")), "finite"),
    (lambda s: s.grid(50, 50), "1 to 1999"),
    (lambda s: s.line(2**40), "out of range"),
    (lambda s: s.set_electrodes([1, 2], np.zeros((3, 3))), "shape (2, 3)"),
    (lambda s: s.set_electrodes([1, 2], np.zeros((2, 2))), "shape (2, 3)"),
    (lambda s: s.set_electrodes([1.0, 2.0], np.zeros((2, 3))), "integer"),
    (lambda s: s.set_electrodes([1, 1], np.zeros((2, 3))), "given twice"),
    (lambda s: s.set_electrodes([0, 1], np.zeros((2, 3))), "1 to 1999"),
    (lambda s: s.set_electrodes([2000], np.zeros((1, 3))), "1 to 1999"),
    (lambda s: s.set_electrodes([2**40], np.zeros((1, 3))), "out of range"),
    (lambda s: s.set_electrodes([], np.zeros((0, 3))), "no electrode"),
    (lambda s: s.compute("no such array"), "dipole-dipole (dd)"),
    (lambda s: s.compute(3.5), "name"),
    (lambda s: s.compute("dd", channels=0), "1 to 10"),
    (lambda s: s.compute("dd", spacings=[(2, [1])]), "multiple is 1"),
    (lambda s: s.compute("dd", spacings=[(1, [65])]), "1 to 64"),
    (lambda s: s.compute("dd", spacings=[(1, [])]), "at least one level"),
    (lambda s: s.compute("dd", spacings=[(1, "1-x")]), "1-6"),
    (lambda s: s.compute("dd", spacings=[(1, [1.5])]), "level number"),
    (lambda s: s.compute("dd", spacings=[(1, [1]), (13, [1])]), "2 to 12"),
    (lambda s: s.compute("dd", spacings=[(1, [1]), (1, [1])]), "2 to 12"),
    (lambda s: s.compute("dd", spacings=[(1, [1])] * 4), "three"),
    (lambda s: s.compute("dd", spacings="1-6"), "pairs"),
    (lambda s: s.compute("Wenner", spacings=[(1, [1]), (2, [1])]), "has only the first spacing"),
    (lambda s: s.compute("dde", borehole=True, spacings=[(1, [1]), (2, [1])]),
     "has only the first spacing"),
    (lambda s: s.save("x.txt", separator=";"), "comma, space or tab"),
    # Steps as the command line judges them (--line 10:0, 10:-1, 10:1e-9).
    (lambda s: s.line(10, spacing=0.0), "the spacing must be a finite number above 0"),
    (lambda s: s.line(10, spacing=-1.0), "the spacing must be a finite number above 0"),
    (lambda s: s.line(10, spacing=1e-9), "the spacing 1e-09 is below 0.01"),
    (lambda s: s.line(10, spacing=1e6), "is not below 1e+06"),
    (lambda s: s.grid(3, 3, dx=1.0, dy=0.0), "the step along Y must be a finite number above 0"),
    (lambda s: s.boreholes(2, 3, dz=1e-9), "the step along the boreholes 1e-09 is below 0.01"),
    # Level texts near 2**31 neither overflow nor list billions of levels.
    (lambda s: s.compute("dd", spacings=[(1, "2147483647")]), "within 1 to 64"),
    (lambda s: s.compute("dd", spacings=[(1, "-2147483648-0")]), "within 1 to 64"),
    (lambda s: s.compute("dd", spacings=[(1, "1-2147483647")]), "within 1 to 64"),
    (lambda s: s.compute("dd", spacings=[(1, "2147483648")]), "within 1 to 64"),
    (lambda s: s.compute("dd", spacings=[(1, "1-3,2147483646-2147483647")]), "within 1 to 64"),
    # A NUL would cut the name short: victim.txt would be written.
    (lambda s: s.save("victim.txt\x00.seq"), "embedded null byte"),
    (lambda s: s.export("victim.txt\x00.csv", format="csv"), "embedded null byte"),
    (lambda s: s.read("victim.txt\x00.csv"), "embedded null byte"),
    (lambda s: s.load(b"victim.txt\x00.txt"), "embedded null byte"),
    (lambda s: rovorad.read("victim.txt\x00.shm"), "embedded null byte"),
])
def test_bad_arguments_raise_value_error(call, fragment, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    (tmp_path / "victim.txt").write_bytes(b"kept")
    with pytest.raises(ValueError, match=None) as raised:
        call(rovorad.Session())
    assert fragment in str(raised.value)
    assert (tmp_path / "victim.txt").read_bytes() == b"kept"


def test_paths_are_taken_as_open_takes_them(line48, tmp_path):
    # str with surrogate escapes (a name that is no UTF-8), the same as bytes, and PathLike.
    raw = os.fsencode(str(tmp_path)) + b"/caf\xe9.txt"
    line48.save(os.fsdecode(raw))
    assert open(raw, "rb").read().startswith(b"#,X,Y,Z")
    line48.export(raw + b".csv", format="csv")
    assert rovorad.read(os.fsdecode(raw + b".csv")).quadripoles.shape == line48.quadripoles.shape
    assert rovorad.Session().load(raw) == 48


def test_os_errors_carry_the_systems_errno(line48, tmp_path):
    fifo = tmp_path / "pipe"
    os.mkfifo(fifo)
    cases = [
        (lambda: line48.save(tmp_path / "no" / "x.txt"), errno.ENOENT),
        (lambda: line48.save(fifo), errno.EINVAL),
        (lambda: line48.load(fifo), errno.EINVAL),
        (lambda: line48.read(tmp_path), errno.EISDIR),
        (lambda: line48.export("/proc/version", format="pygimli"), errno.EACCES),
    ]
    for call, number in cases:
        with pytest.raises(OSError) as raised:
            call()
        assert raised.value.errno == number, raised.value


@pytest.fixture
def full_disk(tmp_path):
    """A small tmpfs filled up; root only, taken away afterwards."""
    disk = tmp_path / "disk"
    disk.mkdir()
    if os.geteuid() != 0 or subprocess.run(
            ["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", str(disk)],
            capture_output=True).returncode != 0:
        pytest.skip("mounting a small tmpfs needs root")
    try:
        (disk / "old.txt").write_bytes(b"old")
        fd = os.open(disk / "filler", os.O_WRONLY | os.O_CREAT)
        try:
            while os.write(fd, b"x" * 4096):
                pass
        except OSError as full:
            assert full.errno == errno.ENOSPC
        finally:
            os.close(fd)
        yield disk
    finally:
        subprocess.run(["umount", "-l", str(disk)], check=False)


def test_a_full_disk_says_enospc_and_keeps_the_old_file(line48, full_disk):
    for call in [lambda: line48.save(full_disk / "old.txt"),
                 lambda: line48.export(full_disk / "old.txt", format="pygimli"),
                 lambda: line48.export(full_disk / "old.txt", format="csv")]:
        with pytest.raises(OSError) as raised:
            call()
        assert raised.value.errno == errno.ENOSPC
        assert "No space left on device" in raised.value.strerror
        assert (full_disk / "old.txt").read_bytes() == b"old"
        assert sorted(p.name for p in full_disk.iterdir()) == ["filler", "old.txt"]


def test_file_errors_raise_os_error_with_the_file_name(line48, tmp_path):
    bad = tmp_path / "bad.txt"
    bad.write_bytes(b"# a comment\r\n1,0,0,0\r\n")
    folder = tmp_path / "folder"
    folder.mkdir()
    cases = [
        (lambda: line48.load(tmp_path / "missing.txt"), FileNotFoundError, "missing.txt"),
        (lambda: line48.load(bad), OSError, "bad.txt"),
        (lambda: line48.load(folder), OSError, "folder"),
        (lambda: line48.save(tmp_path / "no" / "out.txt"), FileNotFoundError, "out.txt"),
        (lambda: line48.save(folder), IsADirectoryError, "folder"),
    ]
    for call, kind, name in cases:
        with pytest.raises(kind) as raised:
            call()
        assert str(raised.value.filename).endswith(name)
        assert raised.value.strerror
    assert "Coordinate file error" in str(pytest.raises(OSError, line48.load, bad).value)
    # Nothing changed on the way.
    assert len(line48.electrodes[0]) == 48 and line48.quadripoles.shape[0] > 0


def test_save_writes_the_sections_asked_for(line48, tmp_path):
    line48.save(tmp_path / "e.txt", separator="tab", quadripoles=False)
    line48.save(tmp_path / "none.txt", electrodes=False, quadripoles=False)
    lines = (tmp_path / "e.txt").read_bytes().split(b"\r\n")
    assert lines[0] == b"#\tX\tY\tZ" and lines[48] == b"48\t47.00\t0.00\t0.00" and lines[49] == b""
    assert (tmp_path / "none.txt").read_bytes() == b""


def test_every_public_name_is_documented():
    assert "Session" in rovorad.__doc__
    names = [n for n in dir(rovorad.Session) if not n.startswith("_")]
    assert {"line", "grid", "boreholes", "set_electrodes", "load", "compute", "quadripoles",
            "electrodes", "geometric_factors", "save"} <= set(names)
    for name in names:
        assert len(getattr(rovorad.Session, name).__doc__ or "") > 40, name
