"""The comparison tool's figures, drawn by gnuplot.

  phase_plane.png   both Euler spirals and the exact circle, with the last
                    20 steps where they end
  radius_error.png  distance from the origin minus 10000, against t
  fourslope.png     the Runge-Kutta run's y0 and y1 against t
  convergence.png   the study: end error against h and against the number of
                    right-hand-side evaluations, one panel per model
Everything is drawn in a scratch folder first and reaches the output folder
only when every figure is there, so a failure never leaves a figure set that
mixes old and new.
"""
import math
import os
import shutil
import subprocess
import tempfile

from failure import Failure
from fixed_step_runs import METHODS, SCHEDULES
from rotation_errors import RADIUS

FIGURES = ["phase_plane.png", "radius_error.png", "fourslope.png", "convergence.png"]
SIZE = (900, 600)
CONVERGENCE_SIZE = (1200, 900)
COLOURS = {"euler": "red", "modified_euler": "blue", "runge_kutta": "dark-green"}

PROGRAMS_SCRIPT = """
set encoding utf8
set terminal pngcairo size {w},{h} font ",10"

set output "{out}/phase_plane.png"
set multiplot layout 1,2 title "Rotation over one period, h = 2*pi/600"
set key top left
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
set key bottom right
set xtics 200
set xrange [9600:10500]; set yrange [-2700:300]
set trange [-0.24:0.03]
plot 10000*cos(t), 10000*sin(t) title "exact circle" lc "gray" lw 2, \\
     "{data}/oneslope.dat" every ::580 using 2:3 with linespoints lc "red" pt 7 ps 0.5 title "oneslope", \\
     "{data}/twoslope.dat" every ::580 using 2:3 with linespoints lc "blue" pt 7 ps 0.5 title "twoslope", \\
     "+" using (10000):(0) every ::0::0 with points lc "black" pt 6 ps 1.5 title "exact end (10000, 0)"
unset multiplot
unset parametric
set autoscale
set xtics autofreq

set output "{out}/radius_error.png"
set title "Distance from the origin minus 10000 (log scale)"
set key default
set key inside right center box opaque
set xlabel "t"; set ylabel "radius error"
set logscale y
set format y "10^{{%L}}"
plot "{data}/oneslope.dat" using 1:($4 > 0 ? $4 : 1/0) with lines title "oneslope (Euler)" lc "red", \\
     "{data}/twoslope.dat" using 1:($4 > 0 ? $4 : 1/0) with lines title "twoslope (modified Euler)" lc "blue"
unset logscale y
set format y "% h"

set output "{out}/fourslope.png"
set title "fourslope: damped cubic oscillator, classical Runge-Kutta, h = 0.0025"
set key default
set key top right
set xlabel "t"; set ylabel "y0"; set y2label "y1"
set ytics nomirror; set y2tics
plot "{data}/fourslope.dat" using 1:2 with lines title "y0 (left axis)" lc "dark-green", \\
     "{data}/fourslope.dat" using 1:3 axes x1y2 with lines title "y1 (right axis)" lc "purple"
"""

CONVERGENCE_SCRIPT = """
set encoding utf8
set terminal pngcairo size {w},{h} font ",10"
set output "{out}/convergence.png"
set multiplot layout 2,2 title "Convergence of the three methods: error at the end (Euclidean norm) as the step count doubles from the programs' 600 and 200"
set logscale xy
set autoscale xfix
set offsets graph 0.03, graph 0.03, 0, 0
set format x "10^{{%L}}"; set format y "10^{{%L}}"
set ylabel "error at the end"
set grid
set key outside below horizontal maxcols 3 samplen 2
{panels}
unset multiplot
"""

PANEL = """
set title "{title}"
plot {curves}
"""


def write_program_data(path, rows):
    with open(path, "w") as f:
        for t, y0, y1 in rows:
            f.write("%.17g %.17g %.17g %.17g\n" % (t, y0, y1, math.hypot(y0, y1) - RADIUS))


def write_study_data(path, series, order):
    """steps h evaluations error round-off slope, where slope is the
    method's order drawn through the last row that round-off leaves alone."""
    anchor = ([row for row in series if not row.roundoff_bound] or series)[-1]
    with open(path, "w") as f:
        for row in series:
            slope = anchor.error * (row.h / anchor.h) ** order
            f.write("%d %.17g %d %.17g %.17g %.17g\n"
                    % (row.steps, row.h, row.evaluations, row.error, row.roundoff, slope))


def convergence_panels(data):
    panels = []
    for against, column, xlabel in (("h", 2, "the step h"),
                                    ("evaluations", 3, "right-hand-side evaluations")):
        for schedule in SCHEDULES:
            curves = []
            for method in METHODS:
                dat = '"%s/%s_%s.dat"' % (data, schedule.model, method.name)
                colour = COLOURS[method.name]
                curves.append('%s using %d:4 with linespoints lc "%s" pt 7 ps 0.6 title "%s (%d/step)"'
                              % (dat, column, colour, method.label, method.evaluations))
                curves.append('%s using %d:6 with lines dt 2 lc "%s" notitle' % (dat, column, colour))
            curves.append('NaN with lines dt 2 lw 2 lc "dark-gray" title "dashed: slopes %s"'
                          % ", ".join(("-%d" if against == "evaluations" else "%d") % method.order
                                      for method in METHODS))
            if against == "h":
                curves.append('"%s/%s_euler.dat" using 2:5 with lines dt 3 lw 2 lc "black" '
                              'title "round-off √n·u·|y|"' % (data, schedule.model))
            title = "%s: error against %s" % (schedule.label, xlabel)
            panels.append(PANEL.format(title=title,
                                       curves=", \\\n     ".join(curves)))
    return "".join(panels)


def gnuplot(script):
    try:
        result = subprocess.run(["gnuplot"], input=script, encoding="utf-8",
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    except OSError as error:
        raise Failure("gnuplot: cannot run it: %s (Debian: apt-get install gnuplot-nox)" % error)
    if result.returncode != 0:
        raise Failure("gnuplot failed: %s" % result.stderr.strip())


def publish(scratch, out_dir):
    """Copies every figure into out_dir under a scratch name first, then
    renames them into place: a folder without room or the right to write
    fails at the copies, before any figure is replaced."""
    staged = []
    try:
        os.makedirs(out_dir, exist_ok=True)
        for figure in FIGURES:
            staged.append(os.path.join(out_dir, "." + figure + ".new"))
            shutil.copyfile(os.path.join(scratch, figure), staged[-1])
        for figure, path in zip(FIGURES, staged):
            os.replace(path, os.path.join(out_dir, figure))
    except OSError as error:
        for path in staged:
            if os.path.exists(path):
                os.remove(path)
        raise Failure("%s: unusable output folder: %s" % (out_dir, error.strerror or error))
    return [os.path.join(out_dir, figure) for figure in FIGURES]


def drawn(path):
    return os.path.isfile(path) and os.path.getsize(path) > 0


def draw(program_rows, study, out_dir):
    """Draws every figure; returns their paths in out_dir."""
    scratch = tempfile.mkdtemp(prefix="compare-methods-")
    try:
        for name, rows in program_rows.items():
            write_program_data(os.path.join(scratch, name + ".dat"), rows)
        for method in METHODS:
            for schedule in SCHEDULES:
                write_study_data(os.path.join(scratch, "%s_%s.dat" % (schedule.model, method.name)),
                                 study[schedule.model, method.name], method.order)
        gnuplot(PROGRAMS_SCRIPT.format(w=SIZE[0], h=SIZE[1], out=scratch, data=scratch))
        gnuplot(CONVERGENCE_SCRIPT.format(w=CONVERGENCE_SIZE[0], h=CONVERGENCE_SIZE[1], out=scratch,
                                          panels=convergence_panels(scratch)))
        missing = [f for f in FIGURES if not drawn(os.path.join(scratch, f))]
        if missing:
            raise Failure("gnuplot drew no %s" % ", ".join(missing))
        return publish(scratch, out_dir)
    finally:
        shutil.rmtree(scratch)
