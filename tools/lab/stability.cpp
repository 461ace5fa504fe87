/*
 * Judges whether one step of a method lets a linear mode grow. Eigenvalues come from a 2x2
 * Jacobian, a step size scales them to z, stability_factor evaluates the method's polynomial
 * there, and stability_at compares its squared size with 1. stability_known has to hold first,
 * since the polynomial fits those methods alone.
 */
#include "stability.hpp"

#include <cmath>

namespace {

Complex times(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

}  // namespace

bool stability_known(const Method& method) {
  return method.order >= 1 && method.order <= 4 && method.evaluations == method.order;
}

Complex stability_factor(const Method& method, Complex z) {
  Complex w = {1, 0};
  // Order 2 at z = -1: k = 2 gives w = 1 - 1/2 = 0.5, then k = 1 gives 1 - 0.5 = 0.5.
  for (int k = method.order; k >= 1; --k) {
    const Complex zw = times(z, w);
    w = {1 + zw.re / k, zw.im / k};
  }
  return w;
}

StabilityVerdict stability_at(const Method& method, Complex z) {
  const Complex r = stability_factor(method, z);
  const double squared = r.re * r.re + r.im * r.im;
  // Compares the square, not the root: a square just above 1 can have a root that rounds to 1. NaN
  // counts as outside.
  const Region where = squared < 1 ? Region::inside : squared == 1 ? Region::on : Region::outside;
  return {z, std::sqrt(squared), where};
}

void linearisation_eigenvalues(RightHandSide rhs, double t, const State& y, Complex (&lambda)[2]) {
  linearisation_eigenvalues_of(rhs, t, y, lambda);
}

void jacobian_eigenvalues(const double (&jacobian)[N][N], Complex (&lambda)[2]) {
  const double half_trace = (jacobian[0][0] + jacobian[1][1]) / 2;
  const double determinant = jacobian[0][0] * jacobian[1][1] - jacobian[0][1] * jacobian[1][0];
  // For {{0, 1}, {-1, 0}} this is 0 - 1 = -1, giving ±i; zero gives two equal real values.
  const double discriminant = half_trace * half_trace - determinant;
  if (discriminant < 0) {
    const double im = std::sqrt(-discriminant);
    lambda[0] = {half_trace, im};
    lambda[1] = {half_trace, -im};
  } else {
    const double root = std::sqrt(discriminant);
    lambda[0] = {half_trace + root, 0};
    lambda[1] = {half_trace - root, 0};
  }
}

namespace {

template <class StepFor>
long least_stable_count_with(const Method& method, const StepFor& step_for, double lambda, long most) {
  // A z on the boundary counts as stable: with order 1, lambda = -100 and an interval of length 1,
  // 49 steps give z of about -2.04, outside, and 50 give -2, so 50 is returned.
  for (long steps = 1; steps <= most; ++steps) {
    const Complex z = {step_for(steps) * lambda, 0};
    if (stability_at(method, z).where != Region::outside) return steps;
  }
  return 0;
}

}  // namespace

long least_stable_count(const Method& method, const Model& model, double lambda, long most) {
  return least_stable_count_with(method, [&](long steps) { return model.step_for(steps); }, lambda, most);
}

long least_stable_count_over(const Method& method, double t0, double t1, double lambda, long most) {
  return least_stable_count_with(
      method, [&](long steps) { return (t1 - t0) / static_cast<double>(steps); }, lambda, most);
}
