"""Times the Python module on the largest line: compute (with the optimization) and the
quadripole array of a 1999-electrode dipole-dipole line, levels 1 to 6. Prints figures; asserts
nothing about them.

    PYTHONPATH=build/release/python /usr/bin/python3 python/benchmark.py [--smoke]
"""

import sys
import time

import rovorad


def best_of(runs, job):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        result = job()
        best = min(best, time.perf_counter() - start)
    return best * 1e3, result


def main():
    runs = 3 if "--smoke" in sys.argv else 20
    s = rovorad.Session()
    s.line(1999, spacing=1.0)

    def whole():
        stats = s.compute("dd", spacings=[(1, range(1, 7))], channels=10)
        return stats, s.quadripoles

    ms, (stats, q) = best_of(runs, whole)
    full_ms, (full, _) = best_of(
        runs, lambda: (s.compute("dd", spacings=[(1, range(1, 11))]), s.quadripoles))
    copy_ms, _ = best_of(runs, lambda: s.quadripoles)
    factors_ms, _ = best_of(runs, s.geometric_factors)
    print(f"python: compute + quadripoles, 1999-electrode dipole-dipole line, levels 1-6: "
          f"{ms:.2f} ms ({q.shape[0]} quadripoles, {stats['optimized']['injections']} "
          f"injections, best of {runs})")
    print(f"python: the same with levels 1-10 (a full store, "
          f"{full['original']['quadripoles']} quadripoles): {full_ms:.2f} ms")
    print(f"python: quadripoles array alone: {copy_ms * 1e3:.0f} us; "
          f"geometric_factors(): {factors_ms:.2f} ms")


if __name__ == "__main__":
    main()
