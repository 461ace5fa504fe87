#pragma once

#include "system_program.hpp"

// The elementary functions a typed system may call, each the project's own
// (never the host's library), so that a system's numbers are the same
// bits on every host.

// Whether this build has them: without, the compiler refuses their names.
extern const bool elementary_functions_available;

// op is one of Op::sin, cos, tan, exp, log, atan, tanh.
double elementary_function(Op op, double x);
// x ^ y for an exponent that is no integer literal.
double elementary_real_power(double x, double y);
