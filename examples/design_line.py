"""Designs a dipole-dipole sequence for a 48-electrode line and an 8-channel instrument, exports it
for pyGIMLi (the unified data format, with the geometric factors), saves the desktop program's
sequence file beside it and prints the statistics.

    PYTHONPATH=build/release/python /usr/bin/python3 examples/design_line.py [out-stem]
"""

import sys

import rovorad

stem = sys.argv[1] if len(sys.argv) > 1 else "line48"

s = rovorad.Session()
s.line(48, spacing=2.0)  # electrodes 1..48, 2 m apart along X
stats = s.compute("dipole-dipole", spacings=[(1, range(1, 7)), (2, [2, 4, 6, 8])], channels=8,
                  injection_time=2.5)
s.export(stem + ".shm", format="pygimli")
s.save(stem + ".txt", separator=",")

k = s.geometric_factors()
print(f"{stats['electrodes']} electrodes, array {s.array}, {s.channels} channels")
for name in ("original", "optimized"):
    part = stats[name]
    print(f"{name:>9}: {part['quadripoles']} quadripoles, {part['injections']} injections, "
          f"{part['channels_used']} channels used, {part['duration_s']:.0f} s in the field")
print(f"gain {stats['gain']:.2f}; |k| from {abs(k).min():.1f} to {abs(k).max():.1f} m")
x, y, depth = s.positions()
print(f"median depths of investigation from {depth.min():.2f} to {depth.max():.2f} m")
print(f"first quadripoles (A B M N):\n{s.quadripoles[:3]}")
print(f"written: {stem}.shm (pyGIMLi) and {stem}.txt")
