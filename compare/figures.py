"""The comparison tool's figures, drawn by gnuplot.

  phase_plane.png   every rotation program's path and the exact circle,
                    with the last 20 steps where they end
  radius_error.png  distance from the origin minus the exact radius, against
                    t, both on log scales
  cubic_oscillator.png
                    each cubic oscillator program's y0 and y1 against t,
                    their zeros at one height
  convergence.png   the study: end error against h and against the number of
                    right-hand-side evaluations, one panel per model, every
                    panel read left to right as more work for less error
Every number a title or range needs comes from the plans or the data.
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
from cubic_errors import MODEL as CUBIC
from rotation_errors import MODEL as ROTATION
from rotation_errors import exact_state, radius

FIGURES = ["phase_plane.png", "radius_error.png", "cubic_oscillator.png", "convergence.png"]
SIZE = (900, 600)
CONVERGENCE_SIZE = (1200, 900)
# A method's colour in every figure; a method not named here takes the next
# of the spare ones, in the list's order.
COLOURS = {"euler": "#c0392b", "modified-euler": "#1f5fbf", "runge-kutta": "#1e8449"}
SPARE_COLOURS = ["#d68910", "#7d3c98", "#17a589", "#7b241c", "#2e4053"]
LAST_STEPS = 20
# The slope guides run this factor below the data they follow, beside it
# rather than on it.
GUIDE_OFFSET = 0.1

ROTATION_SCRIPT = """
set encoding utf8
set terminal pngcairo size {w},{h} font ",10"

set output "{out}/phase_plane.png"
set multiplot layout 1,2 title "Rotation: {steps} steps of h = {step:.9g} from ({y0:g}, {y1:g})"
set key top left
set size ratio -1
set parametric
set trange [0:2*pi]
set xlabel "y0"; set ylabel "y1"
set title "Phase plane"
plot {r:.17g}*cos(t), {r:.17g}*sin(t) title "exact circle" lc "gray" lw 2, \\
     {paths}
set size noratio
set title "The last {last} steps, near the exact end"
set key bottom right
set xrange [{x_lo:.17g}:{x_hi:.17g}]; set yrange [{y_lo:.17g}:{y_hi:.17g}]
set trange [{t_lo:.17g}:{t_hi:.17g}]
plot {r:.17g}*cos(t), {r:.17g}*sin(t) title "exact circle" lc "gray" lw 2, \\
     {last_paths}, \\
     "+" using ({end0:.17g}):({end1:.17g}) every ::0::0 with points lc "black" pt 6 ps 1.5 \\
         title "exact end ({end_text})"
unset multiplot
unset parametric
set autoscale

set output "{out}/radius_error.png"
set title "Distance from the origin minus {r:g}: on log scales, growth in proportion to t is a line of slope 1"
set key default
set key inside right bottom box opaque
set xlabel "t"; set ylabel "radius error"
set logscale xy
set format x "10^{{%L}}"; set format y "10^{{%L}}"
set grid
plot {radius_errors}
"""

CUBIC_SCRIPT = """
set encoding utf8
set terminal pngcairo size {w},{h} font ",10"
set output "{out}/cubic_oscillator.png"
set title "Damped cubic oscillator: {steps} steps of h = {cubic_h:g}; y1 dashed, on the right axis"
set key default
set key top right
set xlabel "t"; set ylabel "y0"; set y2label "y1"
set ytics nomirror; set y2tics
set yrange [{y0_lo:.17g}:{y0_hi:.17g}]; set y2range [{y1_lo:.17g}:{y1_hi:.17g}]
set xzeroaxis lt 1 lc "gray"
plot {curves}
"""

CONVERGENCE_SCRIPT = """
set encoding utf8
set terminal pngcairo size {w},{h} font ",10"
set output "{out}/convergence.png"
set multiplot layout 2,2 title "Convergence of every method: error at the end (Euclidean norm) as the step count doubles from the programs' {counts}\\ndashed: each method's order, drawn a decade below its data"
set logscale xy
set format x "10^{{%L}}"; set format y "10^{{%L}}"
set ylabel "error at the end"
set grid
set key outside below horizontal maxcols 2 samplen 2 height 1.5
{panels}
unset multiplot
"""

PANEL = """
set title "{title}"
set xlabel "{xlabel}"
set xrange [{x_from:.17g}:{x_to:.17g}]
plot {curves}
"""


def write_program_data(path, rows, plan):
    with open(path, "w") as f:
        for t, y0, y1 in rows:
            f.write("%.17g %.17g %.17g %.17g\n" % (t, y0, y1, math.hypot(y0, y1) - radius(plan)))


def write_study_data(path, series, order):
    """steps h evaluations error round-off guide, where guide is the
    method's order drawn GUIDE_OFFSET times the error of the last row that
    round-off leaves alone, through that row's h."""
    anchor = ([row for row in series if not row.roundoff_bound] or series)[-1]
    with open(path, "w") as f:
        for row in series:
            guide = GUIDE_OFFSET * anchor.error * (row.h / anchor.h) ** order
            f.write("%d %.17g %d %.17g %.17g %.17g\n"
                    % (row.steps, row.h, row.evaluations, row.error, row.roundoff, guide))


def with_margin(low, high, margin=0.06):
    pad = margin * (high - low)
    return low - pad, high + pad


def last_steps_view(rows, plan):
    """Ranges around both spirals' last steps and the exact end, and the
    stretch of the circle's angle that passes through them."""
    end = exact_state(plan, plan.steps * plan.h)
    points = [(row[1], row[2]) for series in rows for row in series[-LAST_STEPS - 1:]] + [end]
    x_lo, x_hi = with_margin(min(p[0] for p in points), max(p[0] for p in points))
    y_lo, y_hi = with_margin(min(p[1] for p in points), max(p[1] for p in points))
    # Angles unwrapped around the end's, so that the stretch never jumps.
    centre = math.atan2(end[1], end[0])
    angles = [centre + math.remainder(math.atan2(y, x) - centre, 2 * math.pi) for x, y in points]
    t_lo, t_hi = with_margin(min(angles), max(angles), 0.5)
    # Shown to a thousandth: round-off in the end time leaves y1 at 1e-11.
    end_text = ", ".join("%g" % (round(value, 3) + 0.0) for value in end)
    return dict(x_lo=x_lo, x_hi=x_hi, y_lo=y_lo, y_hi=y_hi, t_lo=t_lo, t_hi=t_hi,
                end0=end[0], end1=end[1], end_text=end_text)


def aligned_zero_ranges(first, second, margin=0.05):
    """Ranges for two y axes that hold their values and put zero at the
    same height: one axis takes the other's share below zero, whichever
    of the two stretches an axis less."""
    spans = [(min(0.0, min(values)), max(0.0, max(values))) for values in (first, second)]

    def stretched(low, high, below):
        """The span with `below` of it under zero, grown at one end; None
        when no growth gets there (a share of 0 or 1 cannot be reached)."""
        own = -low / (high - low)
        if own < below:
            return (-below * high / (1 - below), high) if below < 1 else None
        if own > below:
            return (low, -low * (1 - below) / below) if below > 0 else None
        return low, high

    def cost(ranges):
        if None in ranges:
            return math.inf
        return max((b - a) / (high - low) for (a, b), (low, high) in zip(ranges, spans))

    shares = [-low / (high - low) for low, high in spans]
    best = min(([stretched(low, high, share) for low, high in spans] for share in shares), key=cost)
    return [(low * (1 + margin), high * (1 + margin)) for low, high in best]


def colour_of(method, plans):
    """The method's colour: its own, or a spare one by its place among the
    methods without one."""
    if method in COLOURS:
        return COLOURS[method]
    others = [m.name for m in plans.methods if m.name not in COLOURS]
    return SPARE_COLOURS[others.index(method) % len(SPARE_COLOURS)]


def legend(plan, plans):
    return "%s (%s)" % (plan.program, plans.method(plan.method).label)


def rotation_script(rows, plans, out, data):
    programs = plans.programs_of(ROTATION)
    rotation = programs[0]
    paths, last_paths, radius_errors = [], [], []
    for plan in programs:
        dat, colour = '"%s/%s.dat"' % (data, plan.program), colour_of(plan.method, plans)
        paths.append('%s using 2:3 with lines title "%s" lc "%s"' % (dat, legend(plan, plans), colour))
        last_paths.append('%s every ::%d using 2:3 with linespoints lc "%s" pt 7 ps 0.5 title "%s"'
                          % (dat, rotation.steps - LAST_STEPS, colour, plan.program))
        radius_errors.append('%s using ($1 > 0 ? $1 : 1/0):($4 > 0 ? $4 : 1/0) with lines title "%s" lc "%s"'
                             % (dat, legend(plan, plans), colour))
    joiner = ", \\\n     "
    return ROTATION_SCRIPT.format(
        w=SIZE[0], h=SIZE[1], out=out, steps=rotation.steps, step=rotation.h,
        y0=rotation.start[0], y1=rotation.start[1], r=radius(rotation), last=LAST_STEPS,
        paths=joiner.join(paths), last_paths=joiner.join(last_paths),
        radius_errors=joiner.join(radius_errors),
        **last_steps_view([rows[plan.program] for plan in programs], rotation))


def cubic_script(rows, plans, out, data):
    programs = plans.programs_of(CUBIC)
    cubic = programs[0]
    (y0_lo, y0_hi), (y1_lo, y1_hi) = aligned_zero_ranges(
        [row[1] for plan in programs for row in rows[plan.program]],
        [row[2] for plan in programs for row in rows[plan.program]])
    curves = []
    for plan in programs:
        dat, colour = '"%s/%s.dat"' % (data, plan.program), colour_of(plan.method, plans)
        curves.append('%s using 1:2 with lines lw 1.5 lc "%s" title "%s: y0 (left axis)"'
                      % (dat, colour, legend(plan, plans)))
        curves.append('%s using 1:3 axes x1y2 with lines dt 2 lw 1.5 lc "%s" title "%s: y1 (right axis)"'
                      % (dat, colour, legend(plan, plans)))
    return CUBIC_SCRIPT.format(w=SIZE[0], h=SIZE[1], out=out, steps=cubic.steps, cubic_h=cubic.h,
                               y0_lo=y0_lo, y0_hi=y0_hi, y1_lo=y1_lo, y1_hi=y1_hi,
                               curves=", \\\n     ".join(curves))


def log_range(values, margin=1.25):
    return min(values) / margin, max(values) * margin


def convergence_panels(data, study, plans):
    panels = []
    # The step falls to the right, as the evaluations grow: in every panel
    # more work lies to the right.
    for against, column, xlabel in (("h", 2, "the step h (halved to the right)"),
                                    ("evaluations", 3, "right-hand-side evaluations")):
        for plan in plans.models():
            curves = []
            for method in plans.methods:
                dat = '"%s/%s_%s.dat"' % (data, plan.model, method.name)
                colour = colour_of(method.name, plans)
                curves.append('%s using %d:4 with linespoints lc "%s" pt 7 ps 0.6 title "%s (%d/step)"'
                              % (dat, column, colour, method.label, method.evaluations))
                power = ("h^%d" if against == "h" else "n^{-%d}") % method.order
                curves.append('%s using %d:6 with lines dt 2 lw 1.5 lc "%s" title "∝ %s"'
                              % (dat, column, colour, power))
            if against == "h":
                curves.append('"%s/%s_%s.dat" using 2:5 with lines dt 3 lw 2 lc "black" '
                              'title "round-off √n·u·|y|"' % (data, plan.model, plans.methods[0].name))
            x_low, x_high = log_range([getattr(row, against) for method in plans.methods
                                       for row in study[plan.model, method.name]])
            x_from, x_to = (x_high, x_low) if against == "h" else (x_low, x_high)
            title = "%s: error against %s" % (plan.label, "the step h" if against == "h" else xlabel)
            panels.append(PANEL.format(title=title, xlabel=xlabel, x_from=x_from, x_to=x_to,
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


def draw(program_rows, study, plans, out_dir):
    """Draws every figure; returns their paths in out_dir."""
    scratch = tempfile.mkdtemp(prefix="compare-methods-")
    try:
        for name, rows in program_rows.items():
            write_program_data(os.path.join(scratch, name + ".dat"), rows, plans.of_program[name])
        for method in plans.methods:
            for plan in plans.models():
                write_study_data(os.path.join(scratch, "%s_%s.dat" % (plan.model, method.name)),
                                 study[plan.model, method.name], method.order)
        gnuplot(rotation_script(program_rows, plans, scratch, scratch))
        gnuplot(cubic_script(program_rows, plans, scratch, scratch))
        counts = " and ".join(str(plan.steps) for plan in plans.models())
        gnuplot(CONVERGENCE_SCRIPT.format(w=CONVERGENCE_SIZE[0], h=CONVERGENCE_SIZE[1], out=scratch,
                                          counts=counts, panels=convergence_panels(scratch, study, plans)))
        missing = [f for f in FIGURES if not drawn(os.path.join(scratch, f))]
        if missing:
            raise Failure("gnuplot drew no %s" % ", ".join(missing))
        return publish(scratch, out_dir)
    finally:
        shutil.rmtree(scratch)
