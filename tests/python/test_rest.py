"""Electrode rest through the module: the figures against a separate count of the list, the
injection count kept, the attribute, and the same refusals as the command line."""

import pytest

import rovorad


def rest_of(quads, channels, rest):
    """Shortest rest in injections (None when none) and the measurements below `rest`."""
    last, injection, run, shortest, short = {}, -1, 0, None, 0
    previous = None
    for a, b, m, n in quads.tolist():
        joins = (previous is not None and run < channels and (a, b) == previous[:2]
                 and m == previous[3])
        run = run + 1 if joins else 1
        if not joins:
            injection += 1
            last[a] = last[b] = injection
        gaps = [injection - last[e] for e in (m, n) if e and e in last]
        if gaps:
            gap = min(gaps)
            shortest = gap if shortest is None else min(shortest, gap)
            short += gap < rest
        previous = (a, b, m, n)
    return shortest, short


def test_compute_and_schedule_report_the_rest_of_the_list_they_leave():
    s = rovorad.Session()
    s.line(32, 1.0)
    plain = s.compute("dd", spacings=[(1, range(1, 7))], channels=8, reciprocals=True)
    assert "rest" not in plain
    rested = s.compute(reciprocals=True, rest=20)
    assert s.rest == 20
    assert rested["optimized"]["injections"] == plain["optimized"]["injections"]
    shortest, short = rest_of(s.quadripoles, 8, 10)
    assert rested["rest"] == {"asked_s": 20.0, "shortest_s": 2.0 * shortest,
                              "short_measurements": short}
    # Scheduling keeps the session's rest; a longer injection makes the rest fewer injections.
    s.injection_time = 4.0
    scheduled = s.schedule()
    shortest, short = rest_of(s.quadripoles, 8, 5)
    assert scheduled["rest"] == {"asked_s": 20.0, "shortest_s": 4.0 * shortest,
                                 "short_measurements": short}
    s.rest = 0
    assert "rest" not in s.schedule()
    assert s.schedule(rest=0)["rest"]["asked_s"] == 0.0


@pytest.mark.parametrize("rest", [-1.0, 3601.0, float("nan"), float("inf")])
def test_a_refused_rest_changes_nothing(rest):
    s = rovorad.Session()
    s.line(12, 1.0)
    s.rest = 30
    for call in (lambda: setattr(s, "rest", rest), lambda: s.compute(rest=rest),
                 lambda: s.schedule(rest=rest), lambda: s.design(injections=5, rest=rest)):
        with pytest.raises(ValueError, match="Rest: a number of seconds from 0"):
            call()
    assert s.rest == 30


def test_design_keeps_the_rest_it_is_given():
    s = rovorad.Session()
    s.line(16, 1.0)
    plain = s.design(injections=40, channels=8)
    assert "rest" not in plain
    _, short_without = rest_of(s.quadripoles, 8, 10)
    rested = s.design(injections=40, channels=8, rest=20)
    assert s.rest == 20
    assert rested["injections"] == plain["injections"]
    shortest, short = rest_of(s.quadripoles, 8, 10)
    assert short == 0 < short_without
    assert rested["rest"] == {"asked_s": 20.0, "shortest_s": 2.0 * shortest,
                              "short_measurements": 0}
