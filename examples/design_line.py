"""Designs a dipole-dipole sequence for a 48-electrode line and an 8-channel instrument, saves it
as the desktop program's sequence file and prints the statistics.

    PYTHONPATH=build/release/python /usr/bin/python3 examples/design_line.py [out.txt]
"""

import sys

import rovorad

out = sys.argv[1] if len(sys.argv) > 1 else "line48.txt"

s = rovorad.Session()
s.line(48, spacing=2.0)  # electrodes 1..48, 2 m apart along X
stats = s.compute("dipole-dipole", spacings=[(1, range(1, 7)), (2, [2, 4, 6, 8])], channels=8)
s.save(out, separator=",")

k = s.geometric_factors()
print(f"{stats['electrodes']} electrodes, array {s.array}, {s.channels} channels")
for name in ("original", "optimized"):
    part = stats[name]
    print(f"{name:>9}: {part['quadripoles']} quadripoles, {part['injections']} injections, "
          f"{part['channels_used']} channels used")
print(f"gain {stats['gain']:.2f}; |k| from {abs(k).min():.1f} to {abs(k).max():.1f} m")
print(f"first quadripoles (A B M N):\n{s.quadripoles[:3]}")
print(f"written to {out}")
