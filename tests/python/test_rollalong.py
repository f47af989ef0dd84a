"""Roll-along lines from Python, checked against the array computed on the whole line; the new
array types by name."""

import numpy as np
import pytest

import rovorad


def measurements(quadripoles):
    """One key per measurement: A, B and the potential dipole either way round."""
    return [(int(a), int(b), int(min(m, n)), int(max(m, n))) for a, b, m, n in quadripoles]


@pytest.mark.parametrize("array,levels,spread,step,stations", [
    ("mg", "1-6", 32, 8, 4),     # R = S/4
    ("mg", "2,4,8", 32, 16, 3),  # R = S/2
    ("wg", "1-5", 24, 23, 3),    # R = S - 1
    ("dd", "1-6", 24, 6, 5),
])
def test_union_is_the_whole_line_within_the_spreads(tmp_path, array, levels, spread, step, stations):
    s = rovorad.Session()
    s.line(spread, spacing=5.0)
    s.compute(array, spacings=[(1, levels)], channels=8)
    r = s.roll_along(spread, step, stations=stations, path=tmp_path / "spread.txt",
                     whole_line=tmp_path / "line.shm", format="pygimli")
    length = spread + (stations - 1) * step
    assert r["length"] == length

    whole = rovorad.Session()
    whole.line(length, spacing=5.0)
    whole.compute(array, spacings=[(1, levels)], optimize=False)
    expected = set()
    for q in whole.quadripoles:
        used = [e for e in q if e != 0]
        if any(min(used) >= 1 + k * step and max(used) <= spread + k * step
               for k in range(stations)):
            expected.add(measurements([q])[0])

    line = measurements(r["line_quadripoles"])
    assert len(set(line)) == len(line)
    assert set(line) == expected
    assert (r["following_quadripoles"].max(axis=1) >= spread - step + 1).all()
    assert r["total"]["quadripoles"] == len(line) == (
        r["first"]["quadripoles"] + (stations - 1) * r["following"]["quadripoles"])
    assert r["total"]["injections"] == sum(p["injections"] for p in r["per_station"])
    assert [p["first_position"] for p in r["per_station"]] == [1 + k * step for k in range(stations)]
    assert sorted(p.name for p in tmp_path.iterdir()) == ["line.shm", "spread-next.txt", "spread.txt"]
    np.testing.assert_array_equal(s.quadripoles, r["first_quadripoles"])


def test_ohmpi_station_files_read_with_its_loader(tmp_path):
    s = rovorad.Session()
    s.line(16, spacing=1.0)
    s.compute("wb", spacings=[(1, "1-3")])
    r = s.roll_along(16, 4, length=28, path=tmp_path / "ABMN.txt", format="ohmpi")
    assert r["stations"] == 4
    # OhmPi.load_sequence: np.loadtxt(filename, delimiter=" ", dtype=np.uint32).
    first = np.loadtxt(tmp_path / "ABMN.txt", delimiter=" ", dtype=np.uint32)
    following = np.loadtxt(tmp_path / "ABMN-next.txt", delimiter=" ", dtype=np.uint32)
    np.testing.assert_array_equal(first, r["first_quadripoles"])
    np.testing.assert_array_equal(following, r["following_quadripoles"])


@pytest.mark.parametrize("fmt", ["r2", "r3t"])
def test_pole_pole_protocols_take_both_remotes(tmp_path, fmt):
    s = rovorad.Session()
    s.line(16, spacing=1.0)
    s.compute("pp", spacings=[(1, "1-3")])
    with pytest.raises(ValueError, match="uses the potential remote"):
        s.roll_along(16, 4, stations=2, path=tmp_path / "no.dat", format=fmt, remote=(-80, 0))
    r = s.roll_along(16, 4, stations=3, path=tmp_path / "seq.dat", whole_line=tmp_path / "line.dat",
                     format=fmt, remote=(-80.0, 0.0), remote_potential=(100.0, 0.0))
    for name, electrodes in (("seq", 16), ("seq-next", 16), ("line", r["length"])):
        back = rovorad.read(tmp_path / f"{name}.dat", format=fmt)
        numbers, xyz = back.electrodes
        # The remotes follow the layout's electrodes, current first, at the places given.
        np.testing.assert_array_equal(xyz[electrodes:, [0, 2]], [[-80.0, 0.0], [100.0, 0.0]])
        q = back.quadripoles
        assert all(len(set(row)) == 4 for row in q)
        assert (q[:, 0] == electrodes + 1).all()
        assert ((q[:, 2:] == electrodes + 2).sum(axis=1) <= 1).all()
        assert (q[:, 2:] == electrodes + 2).any()


def test_refusals_raise_value_error():
    s = rovorad.Session()
    s.line(16, spacing=1.0)
    with pytest.raises(ValueError, match="stations or length"):
        s.roll_along(16, 4)
    with pytest.raises(ValueError, match="Roll-along: whole moves of 5"):
        s.roll_along(16, 5, length=24)
    with pytest.raises(ValueError, match="electrodes 1 to 12"):
        s.roll_along(12, 4, stations=2)


def test_new_array_types_by_name_and_alias():
    s = rovorad.Session()
    s.line(10, spacing=1.0)
    for alias, name in (("mg", "multiple gradient"), ("wb", "Wenner beta"), ("wg", "Wenner gamma")):
        by_alias = s.compute(alias, spacings=[(1, "1-2")], optimize=False)
        q_alias = s.quadripoles.copy()
        s.compute(name, spacings=[(1, "1-2")], optimize=False)
        np.testing.assert_array_equal(s.quadripoles, q_alias)
        assert by_alias["original"]["quadripoles"] == {"mg": 19, "wb": 11, "wg": 11}[alias]
