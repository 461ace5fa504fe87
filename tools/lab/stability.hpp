#pragma once

#include <cmath>
#include <cstddef>

#include "harness/catalog.hpp"
#include "harness/state.hpp"

// Linear stability of the methods: a step of an explicit Runge-Kutta
// method on y' = λy multiplies y by R(z), z = hλ. The region |R(z)| <= 1 is
// where the step does not make a decaying (or steady) mode grow.

// A complex number, each operation in a fixed order of binary64 operations.
struct Complex {
  double re;
  double im;
};

// Whether R is known for the method: it is the exponential's Taylor
// polynomial of degree p, 1 + z + z²/2 + ... + z^p/p!, for every explicit
// method whose stages (right-hand-side evaluations a step) equal its
// order p, which is possible only for p <= 4: explicit Euler (1 + z),
// modified Euler (1 + z + z²/2), classical Runge-Kutta (to z⁴/24).
bool stability_known(const Method& method);

// R(z), by Horner's rule from the highest term: 1 + z(1 + z/2(1 + z/3(...))).
Complex stability_factor(const Method& method, Complex z);

enum class Region { inside, on, outside };

struct StabilityVerdict {
  Complex z;
  double factor;  // |R(z)|: the square root (IEEE's, correctly rounded) of |R|²
  Region where;   // |R(z)|² below, at or above 1 in binary64
};

StabilityVerdict stability_at(const Method& method, Complex z);

// The two eigenvalues of a 2x2 matrix, the one with the larger imaginary
// part first.
void jacobian_eigenvalues(const double (&jacobian)[N][N], Complex (&lambda)[2]);

// The eigenvalues of the model's linearisation at (t, y): its Jacobian by
// central differences of the model's own right-hand side (a step of 2^-20
// times each component's size, at least 2^-20), then the 2x2 matrix's two
// eigenvalues, the one with the larger imaginary part first. Exact for a
// linear model whose entries the differences reproduce, as the rotation's
// (±i).
void linearisation_eigenvalues(RightHandSide rhs, double t, const State& y, Complex (&lambda)[2]);

// The same for any right-hand side slopes(t, y, dydt), as a typed
// system's compiled program, which a function pointer cannot carry.
template <class Slopes>
void linearisation_eigenvalues_of(const Slopes& slopes, double t, const State& y, Complex (&lambda)[2]) {
  double jacobian[N][N];
  for (std::size_t k = 0; k < N; ++k) {
    const double size = std::fabs(y[k]) > 1 ? std::fabs(y[k]) : 1;
    const double delta = std::ldexp(size, -20);
    State up = y;
    State down = y;
    up[k] = y[k] + delta;
    down[k] = y[k] - delta;
    State f_up;
    State f_down;
    slopes(t, up, f_up);
    slopes(t, down, f_down);
    // The step actually taken, which rounding may have changed.
    const double width = up[k] - down[k];
    for (std::size_t i = 0; i < N; ++i) jacobian[i][k] = (f_up[i] - f_down[i]) / width;
  }
  jacobian_eigenvalues(jacobian, lambda);
}

// The least step count, from 1 up, at which `method` keeps a mode of rate
// `lambda` (real and negative) from growing: |R(z)| <= 1 for z =
// model.step_for(steps) * lambda, each z as the runs compute it. As the
// count grows z moves towards 0 along the negative real axis, where each of
// these methods' regions is an interval ending at 0, so every larger count
// keeps it too. 0 where no count up to `most` does.
long least_stable_count(const Method& method, const Model& model, double lambda, long most);
// The same for the steps (t1 - t0) / steps of a typed system's runs.
long least_stable_count_over(const Method& method, double t0, double t1, double lambda, long most);
