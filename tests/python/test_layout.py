"""Measured layouts through the module: positions off a regular grid give the nominal layout's
sequence, positions keep their digits, one k everywhere, two remotes for pole-pole, hostile
files, and the exports read by ResIPy's own readers when they are there."""

import importlib.util
import math
import os

import numpy as np
import pytest

import rovorad


def line(n, a, bearing=90.0, x0=0.0, y0=0.0, offsets=None):
    t = math.radians(bearing)
    d = [(i + (offsets[i] if offsets is not None else 0.0)) * a for i in range(n)]
    return np.array([[x0 + v * math.sin(t), y0 + v * math.cos(t), 0.0] for v in d])


def sequence(xyz, numbers=None, borehole=False, **placement):
    s = rovorad.Session()
    numbers = np.arange(1, len(xyz) + 1) if numbers is None else numbers
    s.set_electrodes(numbers, xyz, borehole=borehole, **placement)
    s.compute("dde" if borehole else "dd", spacings=[(1, "1-4")], optimize=False)
    return s


NOMINAL = sequence(line(24, 1.0)).quadripoles


@pytest.mark.parametrize("xyz", [
    line(24, 1.0, offsets=[0.1 * (-1) ** i for i in range(24)]),
    line(24, 1.0, offsets=[0.3 * (-1) ** i * ((i % 3) + 1) / 3 for i in range(24)]),
    line(24, 2.0, bearing=37.0, x0=10.0, y0=20.0),
    line(24, 0.75, bearing=12.0, x0=500123.37, y0=4649776.95),
    line(24, 0.025),
    line(24, 0.004),
], ids=["10%", "30%", "bearing37", "utm", "2.5cm", "4mm"])
def test_measured_lines_give_the_nominal_sequence(xyz, tmp_path):
    s = sequence(xyz)
    np.testing.assert_array_equal(s.quadripoles, NOMINAL)
    # The measured positions, unchanged, in every export and in electrodes.
    np.testing.assert_array_equal(s.electrodes[1], xyz)
    s.export(tmp_path / "x.csv", format="csv")
    table = np.loadtxt(tmp_path / "x.csv.electrodes.csv", delimiter=",", skiprows=1)
    np.testing.assert_array_equal(table[:, 1:4], xyz)
    # One k everywhere.
    np.testing.assert_array_equal(s.geometric_factors(), s.export_factors())
    np.testing.assert_array_equal(s.positions(k=True)[3], s.export_factors())


def test_tolerance_refuses_and_widens():
    xyz = line(24, 1.0, offsets=[0.4 * (-1) ** i for i in range(24)])
    with pytest.raises(ValueError, match="tolerance of 30 %"):
        sequence(xyz)
    s = sequence(xyz, position_tolerance=45)
    np.testing.assert_array_equal(s.quadripoles, NOMINAL)
    assert s.layout["fitted"] and s.layout["max_deviation_fraction"] == pytest.approx(0.4)
    with pytest.raises(ValueError):
        s.position_tolerance = 60


def test_boreholes_one_k_and_elevations(tmp_path):
    s = rovorad.Session()
    s.boreholes(2, 8, dx=4.0, dz=1.0)
    s.compute("dde", spacings=[(1, "1-3")])
    np.testing.assert_array_equal(s.geometric_factors(), s.export_factors())
    s.export(tmp_path / "b.csv", format="csv")
    # The header's last name is the pair mark, a column the rows leave out.
    table = np.genfromtxt(tmp_path / "b.csv.electrodes.csv", delimiter=",", names=True,
                          usecols=range(5))
    np.testing.assert_array_equal(table["z"], -s.electrodes[1][:, 2] + 0.0)
    assert list(table.dtype.names) == ["n", "x", "y", "z", "buried"]
    back = rovorad.read(tmp_path / "b.csv")
    assert back.borehole
    np.testing.assert_array_equal(back.electrodes[1], s.electrodes[1])


def test_pole_pole_exports_two_remotes(tmp_path):
    s = rovorad.Session()
    s.grid(4, 4)
    s.compute("pp", spacings=[(1, "1-2")])
    with pytest.raises(ValueError, match="potential remote"):
        s.export(tmp_path / "p.dat", format="r2", remote=(-50, 0))
    assert s.export(tmp_path / "p.dat", format="r2", remote=(-50, 0),
                    remote_potential=(90, 0)) == (17, 18)
    rows = [line.split() for line in (tmp_path / "p.dat").read_text().splitlines()[1:]]
    assert all(len(set(r[1:])) == 4 for r in rows)


def test_hostile_files_are_refused(tmp_path):
    for name, body in [("dup", "1,0,0,0\r\n2,1,0,0\r\n2,2,0,0\r\n"),
                       ("zero", "0,0,0,0\r\n1,1,0,0\r\n"),
                       ("inf", "1,0,0,0\r\n2,inf,0,0\r\n")]:
        path = tmp_path / f"{name}.txt"
        path.write_bytes(("#,X,Y,Z\r\n" + body).encode())
        with pytest.raises(OSError, match="line"):
            rovorad.Session().load(path)


def load_resipy_module(name):
    """ResIPy's module `name` from the checkout ROVORAD_RESIPY names (its src folder), or skip."""
    folder = os.environ.get("ROVORAD_RESIPY")
    if not folder:
        pytest.skip("ROVORAD_RESIPY does not name a ResIPy checkout")
    pytest.importorskip("pandas")
    pytest.importorskip("matplotlib")
    path = os.path.join(folder, "resipy", name + ".py")
    if not os.path.exists(path):
        pytest.skip(path + " is not there")
    found = importlib.util.spec_from_file_location("resipy_" + name, path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def test_resipy_reads_the_csv_sequence(tmp_path):
    # ResIPy's Generator.fromfile: "if _seq.shape[1] != 4: raise ValueError(...)"; it reads the
    # header a, b, m, n and takes the rows as the custom sequence.
    seqgen = load_resipy_module("seqGen")
    import pandas as pd
    s = rovorad.Session()
    s.line(24)
    s.compute("dd", spacings=[(1, "1-6")])
    s.export(tmp_path / "seq.csv", format="csv")
    elec = pd.DataFrame({"label": [str(i) for i in range(1, 25)], "x": np.arange(24.0),
                         "y": 0.0, "z": 0.0})
    generator = seqgen.Generator(elec)
    read = np.asarray(generator.fromfile(str(tmp_path / "seq.csv")), dtype=float).astype(int)
    np.testing.assert_array_equal(read[:, -4:], s.quadripoles)
