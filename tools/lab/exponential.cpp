#include "exponential.hpp"

#include <cmath>

namespace {

// ln 2 as hi + lo: 0.69314718055994530941723212145817656807...
constexpr DoubleDouble ln2 = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
// 1 / ln 2, to choose the power of two; any nearby value would do.
constexpr double twos_per_e_unit = 0x1.71547652b82fep+0;

// Enough terms for |r| <= ln 2 / 2 (and a little beyond): the first term
// left out, r^25/25!, is below 10^-36.
constexpr int series_terms = 24;

}  // namespace

DoubleDouble exponential(const DoubleDouble& x) {
  // x = k ln 2 + r with |r| <= ln 2 / 2 (about), r exact to the digits
  // carried: k is below 2^11, so k ln 2 keeps them.
  const double k = std::floor(x.hi * twos_per_e_unit + 0.5);
  const DoubleDouble r = x - ln2 * k;
  // e^r = 1 + r (1 + r/2 (1 + r/3 (...))), nested from the innermost term
  // out, each factor one division by an exact integer.
  DoubleDouble sum = double_double(1.0);
  for (int j = series_terms; j >= 1; --j) sum = double_double(1.0) + (r * sum) / j;
  // e^x = 2^k e^r: scaling by a power of two is exact.
  const int power = static_cast<int>(k);
  return {std::ldexp(sum.hi, power), std::ldexp(sum.lo, power)};
}
