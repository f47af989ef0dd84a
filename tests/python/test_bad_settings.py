"""The table of bad settings (tests/BadSettings.tsv) through the module: every road that takes a
setting refuses it with ValueError carrying the table's sentence, the one the command line and
the window give, and leaves the session's setting as it was."""

import os
import re

import numpy as np
import pytest

import rovorad


def rows():
    path = os.environ["ROVORAD_BAD_SETTINGS"]
    with open(path, encoding="utf-8") as table:
        for line in table:
            line = line.rstrip("\r\n")
            if line and not line.startswith("#"):
                setting, value, refusal = line.split("\t")
                yield pytest.param(setting, value, refusal, id=f"{setting}={value}")


ROWS = list(rows())
ATTRIBUTES = {"channels", "injection_time", "rest", "position_tolerance"}
COMPUTE_ARGUMENTS = {"channels", "injection_time", "rest", "max_k"}
BUDGETS = {"injections", "minutes", "quadripoles"}
DESIGN_ARGUMENTS = BUDGETS | {"channels"}


def typed(setting, value):
    return int(value) if setting == "channels" else float(value)


def exactly(refusal):
    return "^" + re.escape(refusal) + "$"


@pytest.mark.parametrize("setting,value,refusal", ROWS)
def test_every_road_refuses_with_the_table_sentence(setting, value, refusal):
    roads = 0
    s = rovorad.Session()
    s.line(12)
    if setting in ATTRIBUTES:
        before = getattr(s, setting)
        with pytest.raises(ValueError, match=exactly(refusal)):
            setattr(s, setting, typed(setting, value))
        assert getattr(s, setting) == before
        roads += 1
    if setting in COMPUTE_ARGUMENTS:
        with pytest.raises(ValueError, match=exactly(refusal)):
            s.compute("dd", spacings=[(1, "1-6")], **{setting: typed(setting, value)})
        assert len(s.quadripoles) == 0
        roads += 1
    if setting in DESIGN_ARGUMENTS:
        arguments = {setting: typed(setting, value)}
        if setting not in BUDGETS:
            arguments["injections"] = 5
        with pytest.raises(ValueError, match=exactly(refusal)):
            s.design(**arguments)
        assert len(s.quadripoles) == 0
        roads += 1
    if setting == "position_tolerance":
        xyz = np.column_stack([np.arange(12.0), np.zeros(12), np.zeros(12)])
        with pytest.raises(ValueError, match=exactly(refusal)):
            s.set_electrodes(np.arange(1, 13), xyz, position_tolerance=typed(setting, value))
        roads += 1
    assert roads > 0, f"no road of the module takes {setting}"
