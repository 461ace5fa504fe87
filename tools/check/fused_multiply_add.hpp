#pragma once

// a * b + c with one rounding (to nearest, ties to even) instead of two,
// as a processor's fused multiply-add computes it, for every pair of
// doubles: subnormal, infinite and NaN operands and results and the sign of
// a zero included. Computed with integer operations alone, so the code that
// calls it holds no fused instruction and no call to the C library's fma:
// the checker's "fma" variant shows what contraction does to a run while
// the project's own arithmetic stays unfused.
double fused_multiply_add(double a, double b, double c);
