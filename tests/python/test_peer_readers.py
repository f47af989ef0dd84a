"""The exports read by the inversion programs' own Python readers (REDA's unified-format importer,
ResIPy's sequence, protocol and electrode importers and its geometric factors).

Those programs are not dependencies: point ROVORAD_PEERS at a folder holding their packages
(`reda`, `resipy`, with whatever modules they need to import), or install them, and these tests
run; otherwise they are skipped."""

import math
import os
import sys

import numpy as np
import pytest

import rovorad

if os.environ.get("ROVORAD_PEERS"):
    sys.path.insert(0, os.environ["ROVORAD_PEERS"])
os.environ.setdefault("MPLBACKEND", "Agg")


def peer(module):
    try:
        return __import__(module, fromlist=["_"])
    except Exception as error:  # a peer that is missing or cannot import here
        pytest.skip(f"{module} cannot be imported: {error}")


def utm_line(array="dd", levels="1-4", n=16, origin=(500123.37, 4649776.95)):
    """A GPS-surveyed line at a bearing of 37 degrees, centimetre coordinates near y = 4.65e6."""
    bearing = math.radians(37.0)
    xyz = np.array([[origin[0] + 2.0 * i * math.cos(bearing),
                     origin[1] + 2.0 * i * math.sin(bearing), 0.0] for i in range(n)])
    s = rovorad.Session()
    s.set_electrodes(np.arange(1, n + 1), xyz)
    s.compute(array, spacings=[(1, levels)], channels=8)
    return s


def boreholes(array="ddd", levels="1-3"):
    s = rovorad.Session()
    s.boreholes(2, 8, dx=4.0, dz=1.0)
    s.compute(array, spacings=[(1, levels)], channels=8)
    return s


def perturbed_line(array="pp", levels="1-4", n=12):
    s = rovorad.Session()
    x = np.arange(n, dtype=float) * 1.5
    x[2] += 0.2
    s.set_electrodes(np.arange(1, n + 1), np.column_stack([x, np.zeros(n), np.zeros(n)]))
    s.compute(array, spacings=[(1, levels)], channels=8)
    return s


LAYOUTS = {"utm line": utm_line, "line at 37 degrees": lambda: utm_line(origin=(12.5, 3.25)),
           "boreholes": boreholes,
           "pole-dipole": lambda: utm_line("pdf", "1-3", origin=(0.0, 0.0)), "pole-pole": perturbed_line}


def elevations(s):
    """The positions as the exports write them: z up, a borehole's depths negative."""
    xyz = s.electrodes[1].copy()
    if s.borehole:
        xyz[:, 2] *= -1.0
    return xyz


@pytest.mark.parametrize("layout", LAYOUTS)
def test_reda_reads_the_unified_format_export(tmp_path, layout):
    # reda.importers.bert.import_ohm: the electrode count, "elecs[i] = line.rsplit()" for each
    # position row (as many numbers as the '#' line names), the data count, the '#' line naming
    # the data columns, "data[i] = line.rsplit()" for each row; a, b, m, n cast to int.
    bert = peer("reda.importers.bert")
    s = LAYOUTS[layout]()
    path = tmp_path / "scheme.shm"
    s.export(path, format="pygimli")
    data, electrodes, _ = bert.import_ohm(str(path))
    np.testing.assert_array_equal(data[["a", "b", "m", "n"]].to_numpy(), s.quadripoles)
    np.testing.assert_allclose(data["k"].to_numpy(), s.export_factors(), rtol=1e-15)
    if layout == "utm line":
        # REDA's electrode manager drops a position "np.isclose" to one it holds (relative
        # 1e-5): at a northing of 4.65e6 that merges electrodes up to 46 m apart.
        return
    # It rounds the positions to its round_to_decimals, 6.
    positions = electrodes()[["x", "y", "z"]].to_numpy()
    np.testing.assert_allclose(positions, elevations(s), rtol=0, atol=5e-7)


@pytest.mark.parametrize("typ", ["R2", "R3t"])
@pytest.mark.parametrize("layout", ["utm line", "pole-pole"])
def test_resipy_takes_the_csv_as_a_custom_sequence(tmp_path, layout, typ):
    # Project.importSequence: "seq = pd.read_csv(fname, header=0)", each of a, b, m, n in the
    # keys, and "if seq.shape[1] != 4: raise ValueError(...)". Generator.fromfile: the same
    # read_csv and shape check, then the labels as strings, "1 " put before them when the
    # electrodes carry string numbers (R3t).
    project = peer("resipy.Project")
    seqgen = peer("resipy.seqGen")
    s = LAYOUTS[layout]()
    path = tmp_path / "sequence.csv"
    s.export(path, format="csv")
    k = project.Project(dirname=str(tmp_path / "work"), typ=typ)
    k.importElec(str(tmp_path / "sequence.csv.electrodes.csv"))
    k.importSequence(str(path))
    read = k.sequence[["a", "b", "m", "n"]].to_numpy()
    if typ == "R3t":
        assert all(str(v).startswith("1 ") for v in read.ravel())
        read = np.vectorize(lambda v: int(v.split()[1]))(read)
    np.testing.assert_array_equal(read.astype(int), s.quadripoles)
    generator = seqgen.Generator(k.elec)
    np.testing.assert_array_equal(generator.fromfile(str(path)).astype(int), s.quadripoles)


def measured(protocol, target):
    """The protocol as a measured file: each line with the transfer resistance after it."""
    lines = protocol.read_text().splitlines()
    target.write_text("\n".join([lines[0]] + [line + "\t1.0" for line in lines[1:]]) + "\n")
    return str(target)


def numbered(elec, labels):
    """The labels as the numbers of the main file: the companion lists them in that order."""
    index = {label: i + 1 for i, label in enumerate(elec["label"])}
    numbers = np.vectorize(lambda label: index.get(label, 0))(labels)
    assert numbers.all(), "a label of the protocol missing from the electrodes"
    assert all(len(set(row)) == 4 for row in numbers), "an electrode used twice in a row"
    return numbers


@pytest.mark.parametrize("fmt, typ", [("r2", "R2"), ("r3t", "R3t")])
@pytest.mark.parametrize("layout", ["utm line", "boreholes"])
def test_resipy_reads_the_protocol_with_its_electrodes(tmp_path, layout, fmt, typ):
    # parsers.protocolParser takes "index a b m n" (R2) or "index sa a sb b sm m sn n" (R3t)
    # with np.genfromtxt and labels the electrodes "a" or "sa a"; Project.importElec reads the
    # companion with pd.read_csv, and setElec refuses it unless every label of the survey is
    # among the electrodes' labels ("line number" when the file has line and number columns).
    # Survey.computeK then uses the buried half-space with images above the highest electrode
    # when any electrode is buried, the surface formula otherwise.
    project = peer("resipy.Project")
    s = LAYOUTS[layout]()
    path = tmp_path / f"protocol.{fmt}"
    s.export(path, format=fmt)
    k = project.Project(dirname=str(tmp_path / "work"), typ=typ)
    k.createSurvey(measured(path, tmp_path / f"measured.{fmt}"), ftype="ProtocolDC")
    k.importElec(str(tmp_path / f"protocol.{fmt}.electrodes.csv"))
    survey = k.surveys[0]
    numbers = numbered(k.elec, survey.df[["a", "b", "m", "n"]].to_numpy())
    np.testing.assert_array_equal(numbers, s.quadripoles)
    # pandas' default float parser may miss the last bit of a UTM coordinate.
    np.testing.assert_allclose(k.elec[["x", "y", "z"]].to_numpy(), elevations(s), rtol=1e-15)
    assert k.elec["buried"].any() == (layout == "boreholes")
    np.testing.assert_allclose(survey.df["K"].to_numpy(), s.export_factors(), rtol=1e-9)


@pytest.mark.parametrize("fmt", ["r2", "r3t"])
def test_resipy_finds_both_remotes_of_pole_pole(tmp_path, fmt):
    # Project._findRemote flags the electrodes whose "remote" column is 1. ResIPy's project
    # import of a survey takes the remotes in B and N (its mesh depth estimate indexes the A
    # and M electrodes among the others); the sequence puts the current remote in A, so the
    # protocol is checked with the parser and the electrode import on their own.
    project = peer("resipy.Project")
    parsers = peer("resipy.parsers")
    s = LAYOUTS["pole-pole"]()
    remotes = {"remote": (-300.0, 0.0), "remote_potential": (320.0, 0.0)}
    path = tmp_path / f"protocol.{fmt}"
    current, potential = s.export(path, format=fmt, **remotes)
    k = project.Project(dirname=str(tmp_path / "work"), typ="R3t" if fmt == "r3t" else "R2")
    k.importElec(str(tmp_path / f"protocol.{fmt}.electrodes.csv"))
    _, rows = parsers.protocolParser(str(path))
    numbers = numbered(k.elec, rows[["a", "b", "m", "n"]].to_numpy())
    remote = k.elec["remote"].to_numpy()
    assert sorted(np.flatnonzero(remote) + 1) == sorted([current, potential])
    np.testing.assert_array_equal(k.elec[["x", "z"]].to_numpy()[[current - 1, potential - 1]],
                                  [remotes["remote"], remotes["remote_potential"]])
    assert (numbers[:, 0] == current).all()
    local = s.quadripoles.copy()
    local[:, 0] = current
    local[local[:, 2] == 0, 2] = potential
    local[local[:, 3] == 0, 3] = potential
    np.testing.assert_array_equal(numbers, local)
