"""Exports read the way their programs read them, imports, schedule, reciprocals, |k| limit."""

import csv
import math
import os
import subprocess

import numpy as np
import pytest

import rovorad


def design(array="dd", levels="1-6", n=24, boreholes=False):
    s = rovorad.Session()
    if boreholes:
        s.boreholes(2, n // 2, dx=4.0, dz=1.0)
    else:
        s.line(n, spacing=1.0)
    s.compute(array, spacings=[(1, levels)], channels=8)
    return s


def read_unified(path):
    """A reader following pyGIMLi's unified data format rules: the electrode count, a '#' line
    naming the position columns, the positions, the data count, a '#' line naming the data
    columns, the rows, then the topography count."""
    lines = [line.split("#")[0].split() if not line.startswith("#") else line
             for line in open(path, encoding="ascii").read().splitlines()]
    it = iter(lines)
    n = int(next(it)[0])
    pos_names = next(it)[1:].split()
    positions = [[float(v) for v in next(it)] for _ in range(n)]
    m = int(next(it)[0])
    header = next(it)
    assert header.startswith("#"), "the data column line must follow the count at once"
    names = header[1:].split()
    rows = [dict(zip(names, next(it))) for _ in range(m)]
    assert [int(v) for v in next(it)] == [0]
    return pos_names, positions, names, rows


def exact_k(xyz, q, borehole):
    """Independent geometric factor: half-space, image sources below Z = 0 for boreholes."""
    def term(i, j):
        if i == 0 or j == 0:
            return 0.0
        a, b = xyz[i - 1], xyz[j - 1]
        t = 1.0 / math.dist(a, b)
        if borehole:
            t += 1.0 / math.dist(a, (b[0], b[1], -b[2]))
        return t
    a, b, m, n = q
    g = term(a, m) - term(a, n) - term(b, m) + term(b, n)
    return (4.0 if borehole else 2.0) * math.pi / g


@pytest.mark.parametrize("array,boreholes", [("dd", False), ("pdf", False), ("pp", False),
                                             ("ddd", True)])
def test_pygimli_export_reads_with_the_unified_format_rules(tmp_path, array, boreholes):
    s = design(array, "1-4", boreholes=boreholes)
    path = tmp_path / "scheme.shm"
    assert s.export(path, format="pygimli") is None
    pos_names, positions, names, rows = read_unified(path)
    assert pos_names == (["x", "z"] if boreholes else ["x", "y", "z"])
    assert names == ["a", "b", "m", "n", "k"]
    numbers, xyz = s.electrodes
    # Boreholes are written as pyGIMLi reads them: z up, the depths below the surface negative.
    want = xyz[:, [0, 2]] * [1.0, -1.0] if boreholes else xyz
    np.testing.assert_array_equal(np.array(positions), want)
    quads = np.array([[int(r[c]) for c in "abmn"] for r in rows])
    np.testing.assert_array_equal(quads, s.quadripoles)
    for r, q in zip(rows, s.quadripoles):
        k = exact_k(xyz, q, boreholes)
        assert float(r["k"]) == pytest.approx(k, rel=1e-9)
    np.testing.assert_allclose(s.export_factors(), [float(r["k"]) for r in rows], rtol=1e-15)
    assert "rhoa" not in names and "r" not in names


def test_r2_and_r3t_protocols_count_their_lines(tmp_path):
    s = design("ddd", "1-3", boreholes=True)
    n = len(s.quadripoles)
    for fmt, fields in (("r2", 5), ("r3t", 9)):
        path = tmp_path / f"{fmt}.dat"
        s.export(path, format=fmt)
        lines = path.read_text().splitlines()
        assert int(lines[0]) == n and len(lines) == n + 1
        assert all(len(line.split("\t")) == fields for line in lines[1:])
        assert [int(line.split()[0]) for line in lines[1:]] == list(range(1, n + 1))
    # r3t: string = borehole from the left, electrode = rank down it (12 per borehole).
    row = (tmp_path / "r3t.dat").read_text().splitlines()[1].split()
    q = s.quadripoles[0]
    assert [int(v) for v in row[1:]] == [f for e in q for f in ((e - 1) // 12 + 1, (e - 1) % 12 + 1)]


def test_csv_export_with_its_companion_reads_with_the_csv_module(tmp_path):
    s = design("pdr", "1-3")
    path = tmp_path / "seq.csv"
    s.export(path, format="csv")
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f))
    with open(tmp_path / "seq.csv.electrodes.csv", newline="") as f:
        electrodes = list(csv.DictReader(f))
    assert list(rows[0]) == ["a", "b", "m", "n"]
    np.testing.assert_array_equal([[int(r[c]) for c in "abmn"] for r in rows], s.quadripoles)
    numbers, xyz = s.electrodes
    # The last name of the header ties the companion to its main file; the rows leave it empty.
    mark = list(electrodes[0])[-1]
    assert mark.startswith("rovorad pair ")
    assert all(e[mark] is None for e in electrodes)
    assert [int(e["n"]) for e in electrodes] == list(numbers)
    np.testing.assert_array_equal([[float(e[c]) for c in "xyz"] for e in electrodes], xyz)


@pytest.mark.parametrize("fmt, companion, extra", [
    ("csv", "seq.csv.electrodes.csv", []),
    ("r2", "seq.r2.electrodes.csv", []),
    ("r3t", "seq.r3t.electrodes.csv", ["line", "number"]),
])
def test_companion_reads_as_resipy_imports_electrodes(tmp_path, fmt, companion, extra):
    # ResIPy's Project.importElec: "float(f.readline().split(',')[0])" failing on the first line
    # means a header, then "df = pd.read_csv(fname, header=header)" with pandas' defaults, and
    # _num2elec casts the x, y, z columns to float. A leading comment line would be that header.
    pd = pytest.importorskip("pandas")
    s = design("dd", "1-3", n=24)
    s.export(tmp_path / ("seq." + fmt), format=fmt)
    path = tmp_path / companion
    with open(path) as f:
        with pytest.raises(ValueError):
            float(f.readline().split(",")[0])
    df = pd.read_csv(path, header="infer")
    for column in ["n", "x", "y", "z"] + extra:
        assert column in df.columns
    for column in "xyz":
        assert pd.api.types.is_float_dtype(df[column]) or pd.api.types.is_integer_dtype(df[column])
    df = df.astype({"x": float, "y": float, "z": float})
    numbers, xyz = s.electrodes
    assert list(df["n"]) == list(numbers)
    np.testing.assert_allclose(df[["x", "y", "z"]].to_numpy(), xyz)
    for column in extra:  # _num2elec: "label[i] = '%i %i'%(line[i],elecid[i])"
        assert pd.api.types.is_integer_dtype(df[column])
    # The mark column is all empty and the file still reads back with positions.
    mark = [c for c in df.columns if c.startswith("rovorad pair ")]
    assert len(mark) == 1 and df[mark[0]].isna().all()
    back = rovorad.Session()
    back.read(tmp_path / ("seq." + fmt), format=fmt)
    np.testing.assert_allclose(back.electrodes[1], xyz)


def read_ohmpi_sequence(path):
    """OhmPi's own reader, OhmPi.load_sequence: "sequence = np.loadtxt(filename, delimiter=" ",
    dtype=np.uint32)  # load quadrupole file", the electrode index starting at 1. A single space
    splits the fields, so a doubled or trailing blank, a tab or a header would fail there."""
    return np.loadtxt(path, delimiter=" ", dtype=np.uint32)


@pytest.mark.parametrize("array", ["dd", "mg", "wb", "wg", "ws"])
def test_ohmpi_sequence_reads_with_its_loader(tmp_path, array):
    s = design(array, "1-4")
    path = tmp_path / "ABMN.txt"
    s.export(path, format="ohmpi")
    sequence = read_ohmpi_sequence(path)
    assert sequence.shape == (len(s.quadripoles), 4)
    np.testing.assert_array_equal(sequence, s.quadripoles)
    assert sequence.min() >= 1


def test_ohmpi_refuses_pole_arrays(tmp_path):
    s = design("pdf", "1-2")
    path = tmp_path / "ABMN.txt"
    with pytest.raises(ValueError, match="ohmpi format has no remote electrode"):
        s.export(path, format="ohmpi", remote=(-100.0, 0.0))
    assert not path.exists()


@pytest.mark.parametrize("fmt", ["native", "pygimli", "r2", "r3t", "csv"])
def test_read_gives_back_the_exported_survey(tmp_path, fmt):
    s = design("ws", "1-3")
    path = tmp_path / f"out.{fmt}"
    s.export(path, format=fmt)
    t = rovorad.read(path)
    assert t.list_origin == "imported"
    np.testing.assert_array_equal(t.quadripoles, s.quadripoles)
    np.testing.assert_array_equal(t.electrodes[1], s.electrodes[1])


def test_pole_quadripoles_need_a_remote_for_protocols(tmp_path):
    s = design("pdf", "1-2", n=10)
    path = tmp_path / "protocol.dat"
    with pytest.raises(ValueError, match="r2"):
        s.export(path, format="r2")
    assert not path.exists()
    assert s.export(path, format="r2", remote=(-50.0, 0.0)) == 11
    assert "0" not in [f for line in path.read_text().splitlines()[1:] for f in line.split()[1:]]


def test_schedule_reciprocals_and_limit(tmp_path):
    # Dipole-dipole in separation order, as pyGIMLi lists it: one injection per row before.
    rows = [(a, a + 1, a + 1 + s, a + 2 + s) for s in range(1, 7) for a in range(1, 23 - s)]
    path = tmp_path / "list.csv"
    path.write_text("a,b,m,n\n" + "".join("%d,%d,%d,%d\n" % r for r in rows))
    s = rovorad.Session()
    s.line(24)
    s.read(path)
    stats = s.schedule(8)
    assert stats["original"]["injections"] == len(rows)
    assert stats["optimized"]["injections"] == 21
    assert sorted(map(tuple, s.quadripoles.tolist())) == sorted(rows)

    added = s.add_reciprocals()
    assert added == {"added": len(rows), "skipped": 0, "left_out": 0}
    assert s.list_origin == "appended"
    k = np.abs(s.export_factors())
    dropped = s.drop_large_k(100.0)
    assert dropped == int((k > 100.0).sum()) > 0
    assert (np.abs(s.export_factors()) <= 100.0).all()

    p = design("pdf", "1-3")
    assert p.add_reciprocals()["skipped"] == len(p.quadripoles)


def test_compute_options_match_the_command_line(tmp_path):
    cli = os.environ.get("ROVORAD_CLI")
    s = rovorad.Session()
    s.line(32)
    s.compute("dd", spacings=[(1, "1-3")], channels=8)
    stats = s.compute("w", spacings=[(1, "1-4")], append=True, reciprocals=True, max_k=150.0)
    assert stats["scheduled"] and stats["appended"] > 0
    s.save(tmp_path / "py.txt")
    if cli is None:
        pytest.skip("the command line is not built")
    out = subprocess.run([cli, "compute", "--line", "32", "--channels", "8", "--array", "dd",
                          "--spacing", "1:1-3", "--array", "w", "--spacing", "1:1-4",
                          "--reciprocals", "--max-k", "150", "-o", str(tmp_path / "cli.txt"),
                          "--json"], check=True, capture_output=True, text=True).stdout
    import json
    assert json.loads(out) == stats
    assert (tmp_path / "cli.txt").read_bytes() == (tmp_path / "py.txt").read_bytes()


@pytest.mark.parametrize("call,error", [
    (lambda s, d: s.export(d / "x", format="xls"), ValueError),
    (lambda s, d: s.export(d / "x", remote=(1.0,), format="r2"), ValueError),
    (lambda s, d: s.export(d / "none" / "x.shm", format="pygimli"), FileNotFoundError),
    (lambda s, d: s.drop_large_k(0.0), ValueError),
    (lambda s, d: s.schedule(11), ValueError),
    (lambda s, d: rovorad.read(d / "missing.shm"), FileNotFoundError),
    (lambda s, d: s.compute(max_k=-1.0), ValueError),
])
def test_errors_raise_the_documented_exceptions(tmp_path, call, error):
    s = design("dd", "1-2", n=8)
    before = s.quadripoles.copy()
    with pytest.raises(error):
        call(s, tmp_path)
    np.testing.assert_array_equal(s.quadripoles, before)


def test_bad_rows_name_the_line(tmp_path):
    path = tmp_path / "bad.csv"
    path.write_text("a,b,m,n\n1,2,3,4\n1,2,3,3\n")
    with pytest.raises(OSError) as caught:
        rovorad.read(path)
    assert caught.value.filename == str(path)
    assert "line 3" in caught.value.strerror


def test_no_finite_factor_names_the_ways_out(tmp_path):
    s = rovorad.Session()
    s.set_electrodes([1, 2, 3], [[0, 0, 0], [1, 0, 0], [2, 0, 0]])
    (tmp_path / "inf.txt").write_bytes(b"#,X,Y,Z\r\n1,0,0,0\r\n2,1,0,0\r\n3,2,0,0\r\n"
                                       b"#,A,B,M,N\r\n1,2,0,1,3 \r\n")
    s.read(tmp_path / "inf.txt")
    with pytest.raises(ValueError, match=r"no finite geometric factor; compute\(max_k=\.\.\.\)"):
        s.export(tmp_path / "inf.shm", format="pygimli")
    assert not (tmp_path / "inf.shm").exists()


def test_r2_counts_and_the_empty_file(tmp_path):
    (tmp_path / "more.dat").write_text("1\n1 1 2 3 4\n2 1 2 4 3\n")
    with pytest.raises(OSError, match="line 3: the file holds more measurement rows than the "
                                      "count 1 on line 1"):
        rovorad.read(tmp_path / "more.dat")
    s = rovorad.Session()
    s.line(6)
    s.export(tmp_path / "empty.dat", format="r2")
    back = rovorad.read(tmp_path / "empty.dat")
    assert back.quadripoles.shape == (0, 4) and len(back.electrodes[0]) == 6
