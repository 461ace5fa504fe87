#include "circle_functions.hpp"

#include <cmath>

namespace {

// pi/2 as hi + lo: 1.5707963267948966192313216916397514...
constexpr DoubleDouble half_pi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
// 1/(pi/2), to choose the quarter turn; any nearby value would do.
constexpr double quarter_turns_per_radian = 0x1.45f306dc9c883p-1;

// Enough terms for |r| <= pi/4 (and a little beyond): the first term left
// out, r^30/30!, is below 10^-34.
constexpr int series_terms = 15;

// sin r = r (1 - r^2/3! (1 - r^2/(4 5) (1 - ...))) and
// cos r = 1 - r^2/2! (1 - r^2/(3 4) (1 - ...)), nested from the innermost
// term out, each factor r^2 / (k (k + 1)) one division by an exact integer.
DoubleDouble sin_series(const DoubleDouble& r, const DoubleDouble& r2) {
  DoubleDouble sum = double_double(1.0);
  for (int j = series_terms - 1; j >= 1; --j) {
    const double k = 2.0 * j;
    sum = double_double(1.0) - (r2 * sum) / (k * (k + 1));
  }
  return r * sum;
}

DoubleDouble cos_series(const DoubleDouble& r2) {
  DoubleDouble sum = double_double(1.0);
  for (int j = series_terms; j >= 1; --j) {
    const double k = 2.0 * j - 1;
    sum = double_double(1.0) - (r2 * sum) / (k * (k + 1));
  }
  return sum;
}

}  // namespace

CosSin cos_sin(const DoubleDouble& t) {
  // t = q pi/2 + r with |r| <= pi/4 (about), r exact to the digits carried.
  const double q = std::floor(t.hi * quarter_turns_per_radian + 0.5);
  const DoubleDouble r = t - half_pi * q;
  const DoubleDouble r2 = r * r;
  const DoubleDouble s = sin_series(r, r2);
  const DoubleDouble c = cos_series(r2);
  // q mod 4, for negative q too; q is far below 2^53.
  const double turns = q - 4.0 * std::floor(q / 4.0);
  if (turns == 0.0) return {c, s};
  if (turns == 1.0) return {-s, c};
  if (turns == 2.0) return {-c, -s};
  return {s, -c};
}
