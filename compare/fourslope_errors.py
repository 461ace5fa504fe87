"""How far fourslope's states are from the high-precision reference."""
import cubic_reference


def console_rows(states, plan):
    """The states the console shows: the initial one and every block's last."""
    return states[::plan.steps_per_block]


def fourslope_table(states, reference, disagreement):
    """fourslope's full-precision states at the console times minus the
    reference there (states and reference in the same order)."""
    mpmath = cubic_reference.mpmath
    lines = ["%-10s %16s %14s %16s %14s" % ("t", "reference y0", "fourslope dy0",
                                          "reference y1", "fourslope dy1")]
    with mpmath.workdps(max(cubic_reference.DIGITS)):
        for (n, t, y0, y1), (r0, r1) in zip(states, reference):
            lines.append("%-10.6f %16.10f %14.3e %16.10f %14.3e"
                         % (t, r0, float(y0 - r0), r1, float(y1 - r1)))
    lines.append("")
    lines.append("reference: mpmath odefun (Taylor series) at %d significant digits; at %d digits"
                 % (max(cubic_reference.DIGITS), min(cubic_reference.DIGITS)))
    lines.append("it differs by at most %.0e at these times. dy: fourslope's state, every bit of it"
                 % disagreement)
    lines.append("(from its own plan, checked against its 1.txt), minus the reference.")
    return lines
