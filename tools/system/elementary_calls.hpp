#pragma once

#include "system_program.hpp"

// The elementary functions a typed system may call: the project's own
// (elementary.hpp), never the host's library, so that a system's numbers
// are the same bits on every host.

// op is one of Op::sin, cos, tan, exp, log, atan, tanh.
double elementary_function(Op op, double x);
// x ^ y for an exponent that is no integer literal.
double elementary_real_power(double x, double y);
