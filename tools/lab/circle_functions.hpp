#pragma once

#include "double_double.hpp"

// cos t and sin t to about 31 significant digits, from the lab's own
// fixed-order series: the C libraries' cos and sin may differ in their last
// bit from host to host, and these give the same bits everywhere.
struct CosSin {
  DoubleDouble cos;
  DoubleDouble sin;
};

// requires |t| below about 10^6 (the reduction by pi/2 keeps ~31 digits
// of t - k pi/2 only while k pi/2 carries that many beyond t's own)
CosSin cos_sin(const DoubleDouble& t);
