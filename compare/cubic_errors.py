"""How far the cubic oscillator programs' states are from the high-precision
reference."""
import cubic_reference

MODEL = "cubic-oscillator"


def console_rows(states, plan):
    """The states the console shows: the initial one and every block's last."""
    return states[::plan.steps_per_block]


def cubic_table(states, programs, reference, disagreement):
    """Each cubic oscillator program's full-precision states at the console
    times minus the reference there. states: {program: console states}, in
    the order of the reference; the programs share one schedule."""
    mpmath = cubic_reference.mpmath
    heading = ["%-10s" % "t", "%16s" % "reference y0", "%16s" % "reference y1"]
    for plan in programs:
        heading += ["%14s" % (plan.program + " dy0"), "%14s" % (plan.program + " dy1")]
    lines = [" ".join(heading)]
    first = states[programs[0].program]
    with mpmath.workdps(max(cubic_reference.DIGITS)):
        for i, (r0, r1) in enumerate(reference):
            fields = ["%-10.6f" % first[i][1], "%16.10f" % r0, "%16.10f" % r1]
            for plan in programs:
                _, _, y0, y1 = states[plan.program][i]
                fields += ["%14.3e" % float(y0 - r0), "%14.3e" % float(y1 - r1)]
            lines.append(" ".join(fields))
    lines.append("")
    lines.append("reference: mpmath odefun (Taylor series) at %d significant digits; at %d digits"
                 % (max(cubic_reference.DIGITS), min(cubic_reference.DIGITS)))
    lines.append("it differs by at most %.0e at these times. dy: a program's state, every bit of it"
                 % disagreement)
    lines.append("(from its own plan, checked against its 1.txt), minus the reference.")
    return lines
