#pragma once

#include "tools/lab/double_double.hpp"

// A positive angle as q quarter turns and a rest: x = (4n + quarter) pi/2 + rest
// for some whole n, |rest| <= pi/4, rest to about 104 bits of its own
// (relative to rest, not to x).
struct QuarterTurns {
  int quarter;  // 0, 1, 2 or 3
  DoubleDouble rest;
};

// Payne and Hanek's reduction: x times 2/pi in integer arithmetic on a window
// of 256 bits of 2/pi chosen by x's exponent, so the rest keeps its digits
// however large x is and however close to a multiple of pi/2 (no double is
// nearer one than about 2^-61, which the 223 bits or more kept below the
// binary point carry with 104 to spare). Exact integer steps: the same
// quarter and rest on every host.
// requires x finite and x >= pi/4 (a normal double)
QuarterTurns reduce_quarter_turns(double x);
