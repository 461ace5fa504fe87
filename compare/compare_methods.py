#!/usr/bin/env python3
"""Sets the methods side by side from the programs' results files.

Reads RUNS/oneslope/1.txt, RUNS/twoslope/1.txt and RUNS/fourslope/1.txt,
prints the radius and phase errors of the two Euler programs against the
exact circle at the 21 console times, and draws with gnuplot:
  phase_plane.png   both Euler spirals and the exact circle, with a zoom
                    where they end
  radius_error.png  distance from the origin minus 10000, against t
  fourslope.png     the Runge-Kutta run's y0 and y1 against t
A missing or malformed file is named with the reason, and nothing is drawn.

Usage: compare_methods.py RUNS OUT
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile

RADIUS = 10000.0
STEP = (2 * 3.141592653589793) / 600  # the Euler programs' step
STEPS_PER_BLOCK = 30
EXPECTED_ROWS = {"oneslope": 601, "twoslope": 601, "fourslope": 201}
SIZE = (900, 600)


class ResultsError(Exception):
    pass


def read_rows(path, expected):
    """The (t, y0, y1) rows of a results file, or ResultsError saying why not."""
    try:
        with open(path, encoding="ascii") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        raise ResultsError("%s: missing; run the programs first" % path)
    except (OSError, UnicodeDecodeError) as error:
        raise ResultsError("%s: unreadable: %s" % (path, error))
    rows = []
    for number, line in enumerate(lines, 1):
        fields = line.split()
        try:
            if len(fields) != 3:
                raise ValueError("%d fields" % len(fields))
            row = tuple(float(field) for field in fields)
            if not all(math.isfinite(value) for value in row):
                raise ValueError("a value that is not finite")
        except ValueError as error:
            raise ResultsError("%s: line %d is not a row of three numbers (%s): %r"
                               % (path, number, error, line))
        rows.append(row)
    if len(rows) != expected:
        raise ResultsError("%s: %d rows, expected %d" % (path, len(rows), expected))
    return rows


def phase_error(row, n):
    """Angle of the state minus the exact angle n*h, within (-pi, pi]."""
    error = math.atan2(row[2], row[1]) - n * STEP
    return math.atan2(math.sin(error), math.cos(error))


def radius_error(row):
    return math.hypot(row[1], row[2]) - RADIUS


def comparison_table(euler, modified):
    lines = ["%-10s %14s %14s %14s %14s" % ("t", "oneslope dr", "oneslope dphi",
                                          "twoslope dr", "twoslope dphi")]
    for n in range(0, len(euler), STEPS_PER_BLOCK):
        lines.append("%-10.6f %14.6f %14.3e %14.6f %14.3e" % (
            euler[n][0], radius_error(euler[n]), phase_error(euler[n], n),
            radius_error(modified[n]), phase_error(modified[n], n)))
    return "\n".join(lines)


def write_data(path, rows):
    with open(path, "w") as f:
        for t, y0, y1 in rows:
            f.write("%.17g %.17g %.17g %.17g\n" % (t, y0, y1, math.hypot(y0, y1) - RADIUS))


GNUPLOT = """
set terminal pngcairo size {w},{h} font ",10"
set key top left

set output "{out}/phase_plane.png"
set multiplot layout 1,2 title "Rotation over one period, h = 2*pi/600"
set size ratio -1
set parametric
set trange [0:2*pi]
set xlabel "y0"; set ylabel "y1"
set title "Phase plane"
plot 10000*cos(t), 10000*sin(t) title "exact circle" lc "gray" lw 2, \\
     "{data}/oneslope.dat" using 2:3 with lines title "oneslope (Euler)" lc "red", \\
     "{data}/twoslope.dat" using 2:3 with lines title "twoslope (modified Euler)" lc "blue"
set size noratio
set title "The last 20 steps, near (10000, 0)"
set key at graph 0.9, graph 0.92 right
set xtics 100
set xrange [9950:10400]; set yrange [-230:230]
set trange [-0.025:0.025]
plot 10000*cos(t), 10000*sin(t) title "exact circle" lc "gray" lw 2, \
     "{data}/oneslope.dat" every ::580 using 2:3 with linespoints lc "red" pt 7 ps 0.5 title "oneslope", \
     "{data}/twoslope.dat" every ::580 using 2:3 with linespoints lc "blue" pt 7 ps 0.5 title "twoslope", \
     "+" using (10000):(0) every ::0::0 with points lc "black" pt 6 ps 1.5 title "exact end (10000, 0)"
unset multiplot
unset parametric
set autoscale
set xtics autofreq
set key top left

set output "{out}/radius_error.png"
set title "Distance from the origin minus 10000 (log scale)"
set xlabel "t"; set ylabel "radius error"
set logscale y
set format y "10^{{%L}}"
plot "{data}/oneslope.dat" using 1:($4 > 0 ? $4 : 1/0) with lines title "oneslope (Euler)" lc "red", \\
     "{data}/twoslope.dat" using 1:($4 > 0 ? $4 : 1/0) with lines title "twoslope (modified Euler)" lc "blue"
unset logscale y
set format y "% h"

set output "{out}/fourslope.png"
set title "fourslope: damped cubic oscillator, classical Runge-Kutta, h = 0.0025"
set key top right
set xlabel "t"; set ylabel "y0"; set y2label "y1"
set ytics nomirror; set y2tics
plot "{data}/fourslope.dat" using 1:2 with lines title "y0 (left axis)" lc "dark-green", \\
     "{data}/fourslope.dat" using 1:3 axes x1y2 with lines title "y1 (right axis)" lc "purple"
"""


def draw(runs, out_dir):
    """Draws every figure in a scratch directory and moves them into out_dir
    only when all were drawn."""
    scratch = tempfile.mkdtemp(prefix="compare-methods-")
    try:
        for name, rows in runs.items():
            write_data(os.path.join(scratch, name + ".dat"), rows)
        script = GNUPLOT.format(w=SIZE[0], h=SIZE[1], out=scratch, data=scratch)
        try:
            result = subprocess.run(["gnuplot"], input=script, text=True,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        except FileNotFoundError:
            raise ResultsError("gnuplot: not found (Debian: apt-get install gnuplot-nox)")
        figures = ["phase_plane.png", "radius_error.png", "fourslope.png"]
        drawn = [os.path.join(scratch, f) for f in figures]
        if result.returncode != 0 or not all(os.path.isfile(f) and os.path.getsize(f) > 0 for f in drawn):
            raise ResultsError("gnuplot failed: %s" % result.stderr.strip())
        os.makedirs(out_dir, exist_ok=True)
        for figure in figures:
            shutil.move(os.path.join(scratch, figure), os.path.join(out_dir, figure))
        return [os.path.join(out_dir, f) for f in figures]
    finally:
        shutil.rmtree(scratch)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    runs_dir, out_dir = argv[1], argv[2]
    try:
        runs = {name: read_rows(os.path.join(runs_dir, name, "1.txt"), expected)
                for name, expected in EXPECTED_ROWS.items()}
        figures = draw(runs, out_dir)
    except ResultsError as error:
        print("compare_methods: %s" % error, file=sys.stderr)
        return 1
    print(comparison_table(runs["oneslope"], runs["twoslope"]))
    print()
    print("dr: distance from the origin minus 10000; dphi: angle ahead (+) or behind (-)")
    print("the exact solution, in radians. Figures: %s" % ", ".join(figures))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
