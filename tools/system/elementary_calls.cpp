#include "elementary_calls.hpp"

#include <limits>

// No elementary functions in this build yet: the compiler refuses their
// names, so these are never reached.
const bool elementary_functions_available = false;

double elementary_function(Op, double) { return std::numeric_limits<double>::quiet_NaN(); }

double elementary_real_power(double, double) { return std::numeric_limits<double>::quiet_NaN(); }
