#pragma once

#include "double_double.hpp"

// e^x to about 30 significant digits (a relative error below 2·10^-30,
// tested against mpmath), from the lab's own fixed-order
// reduction and series: the C libraries' exp may differ in its last bit
// from host to host, and this gives the same bits everywhere.
// requires |x.hi| <= 600: e^x and its low part normal doubles
DoubleDouble exponential(const DoubleDouble& x);
