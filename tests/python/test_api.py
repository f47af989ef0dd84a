"""The module's arrays, settings, statistics and errors."""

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
])
def test_bad_arguments_raise_value_error(call, fragment):
    with pytest.raises(ValueError, match=None) as raised:
        call(rovorad.Session())
    assert fragment in str(raised.value)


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
