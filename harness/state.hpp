#pragma once

#include <array>
#include <cstddef>

constexpr std::size_t N = 2;

// The state in any number type: the programs' is double; the table
// checker also runs the methods and models in float.
template <class Real>
using StateOf = std::array<Real, N>;

using State = StateOf<double>;

// Fills dydt completely from t and y alone; dydt never aliases y.
using RightHandSide = void (*)(double t, const State& y, State& dydt);

// Advances t and y in place from the start of one step of h to its end.
// A stepper knows its own step and nothing of the steps before, so it ends
// by setting t to its start value plus h, one rounded addition: after n
// steps t is the running sum 0 + h + ... + h, not n * h, and the tables
// print those sums.
using Stepper = void (*)(double& t, State& y, double h, RightHandSide rhs);
