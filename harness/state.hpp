#pragma once

#include <array>
#include <cstddef>

#include "exact_arithmetic.hpp"

constexpr std::size_t N = 2;

using State = std::array<double, N>;

// Fills dydt completely from t and y alone; dydt never aliases y.
using RightHandSide = void (*)(double t, const State& y, State& dydt);

// Advances t and y in place from the start of one step of h to its end.
using Stepper = void (*)(double& t, State& y, double h, RightHandSide rhs);
