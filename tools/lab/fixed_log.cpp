#include "fixed_log.hpp"

#include <cmath>

namespace {

constexpr double log2_of_e = 0x1.71547652b82fep+0;   // 1.4426950408889634
constexpr double log10_of_2 = 0x1.34413509f79ffp-2;  // 0.30102999566398120
constexpr double square_root_half = 0x1.6a09e667f3bcdp-1;
// ln m = 2 atanh s with s = (m - 1)/(m + 1), |s| <= 0.172 for m in
// [sqrt(1/2), sqrt(2)): the first term left out, s^27/27, is below 10^-21.
constexpr int series_terms = 13;

}  // namespace

double fixed_log2(double x) {
  int exponent = 0;
  double m = std::frexp(x, &exponent);  // exact: x = m 2^exponent, m in [1/2, 1)
  if (m < square_root_half) {
    m = m * 2;  // exact
    exponent = exponent - 1;
  }
  const double s = (m - 1) / (m + 1);
  const double s2 = s * s;
  // 1 + s^2/3 + s^4/5 + ..., nested from the last term.
  double sum = 1.0 / (2 * series_terms - 1);
  for (int j = series_terms - 2; j >= 0; --j) sum = sum * s2 + 1.0 / (2 * j + 1);
  return exponent + (2 * s * sum) * log2_of_e;
}

double fixed_log10(double x) { return fixed_log2(x) * log10_of_2; }
