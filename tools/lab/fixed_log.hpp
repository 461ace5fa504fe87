#pragma once

// log2 x and log10 x of a positive finite double from a fixed-order series,
// the same bits on every host (the C libraries' log may differ in its last
// bit). Accurate to a few units in the last place, which is all that an
// order printed to two decimals or a pixel needs.
double fixed_log2(double x);
double fixed_log10(double x);
