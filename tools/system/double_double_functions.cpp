#include "double_double_functions.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "elementary.hpp"
#include "harness/binary64.hpp"
#include "payne_hanek.hpp"
#include "tools/lab/circle_series.hpp"

namespace precise {
namespace {

// pi/2 and ln 2 in three parts each, to about 2^-160 of their value: a
// whole multiple k c of either (k below 2^30) is taken from an argument
// with an error far below the 2^-106 the result keeps.
constexpr double half_pi_parts[3] = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54, -0x1.f1976b7ed8fbcp-110};
constexpr double ln2_parts[3] = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56, 0x1.7b57a079a1934p-111};
constexpr DoubleDouble half_pi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
// 2/pi and 1/ln 2, to choose the multiple; any nearby value would do.
constexpr double quarter_turns_per_radian = 0x1.45f306dc9c883p-1;
constexpr double twos_per_e_unit = 0x1.71547652b82fep+0;

// Below 2^30 radians the three parts of pi/2 reduce; beyond, Payne and
// Hanek's reduction of the high part does.
constexpr double three_part_reduction_below = 0x1p30;
// e^x within the normal doubles, its scaling by 2^k exact.
constexpr double exp_normal_below = 709.0;
constexpr double exp_normal_above = -708.0;
// 1 - tanh 40 = 2 e^-80 / (1 + e^-80) < 2^-114.
constexpr double tanh_is_1_from = 40.0;
// atan x = pi/2 - 1/x + 1/(3x^3) - ...: beyond 2^100 the third term is
// below 2^-300 of the result.
constexpr double atan_is_inverse_from = 0x1p100;

DoubleDouble quick_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

bool finite(const DoubleDouble& x) { return std::isfinite(x.hi) && std::isfinite(x.lo); }

DoubleDouble scaled(const DoubleDouble& x, double power_of_two) { return {x.hi * power_of_two, x.lo * power_of_two}; }

using binary64::nearest_whole;
using binary64::power_of_two;

// x 2^k, in two exact steps where 2^k itself is no normal double.
// requires -2044 <= k <= 2046
DoubleDouble times_power_of_two(const DoubleDouble& x, int k) {
  const int first = k / 2;
  return scaled(scaled(x, power_of_two(first)), power_of_two(k - first));
}

int binary_exponent(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return static_cast<int>((bits >> 52) & 0x7ff) - 1023;
}

bool is_whole(double t) { return std::fabs(t) >= 0x1p52 || nearest_whole(t) == t; }

// x - k c, c the sum of its three parts: k c0 and k c1 are exact products.
// requires k whole, |k| < 2^30
DoubleDouble minus_multiple(const DoubleDouble& x, double k, const double (&parts)[3]) {
  DoubleDouble rest = x - exact_product(k, parts[0]);
  rest = rest - exact_product(k, parts[1]);
  return rest - double_double(k * parts[2]);
}

// sin and cos of a finite x through one reduction: x = (4n + q) pi/2 + r.
struct SineCosine {
  DoubleDouble sin;
  DoubleDouble cos;
};

struct Turned {
  int quarter;
  DoubleDouble rest;
};

// |x| as quarter turns q and a rest r: |x| = (4n + q) pi/2 + r.
Turned turned(const DoubleDouble& a) {
  int quarter = 0;
  DoubleDouble rest = a;
  if (a.hi > half_pi.hi * 0.5) {
    if (a.hi < three_part_reduction_below) {
      const double k = nearest_whole(a.hi * quarter_turns_per_radian);
      rest = minus_multiple(a, k, half_pi_parts);
      quarter = static_cast<int>(static_cast<std::int64_t>(k) & 3);
    } else {
      const QuarterTurns turns = reduce_quarter_turns(a.hi);
      quarter = turns.quarter;
      rest = turns.rest + double_double(a.lo);
    }
  }
  return {quarter, rest};
}

// sin x, or cos x = sin(|x| + pi/2): one series, by the quarter.
DoubleDouble sine_or_cosine(const DoubleDouble& x, bool cosine) {
  const bool negative = x.hi < 0.0;
  const Turned turns = turned(negative ? -x : x);
  const int quarter = (turns.quarter + (cosine ? 1 : 0)) & 3;
  DoubleDouble value = (quarter & 1) == 0 ? sin_series(turns.rest) : cos_series(turns.rest);
  if (quarter >= 2) value = -value;
  return negative && !cosine ? -value : value;
}

SineCosine sine_cosine(const DoubleDouble& x) {
  const bool negative = x.hi < 0.0;
  const Turned turns = turned(negative ? -x : x);
  const int quarter = turns.quarter;
  const DoubleDouble s = sin_series(turns.rest);
  const DoubleDouble c = cos_series(turns.rest);
  SineCosine result{};
  switch (quarter) {
    case 0:
      result = {s, c};
      break;
    case 1:
      result = {c, -s};
      break;
    case 2:
      result = {-s, -c};
      break;
    default:
      result = {-c, s};
      break;
  }
  if (negative) result.sin = -result.sin;
  return result;
}

// x = y ln 2 + r, |r| <= ln 2 / 2 and a little beyond: e^r by its series
// (the first term left out, r^25/25!, below 10^-36), times 2^k.
// requires exp_normal_above <= x.hi <= exp_normal_below
DoubleDouble reduced_exponential(const DoubleDouble& x) {
  const double k = nearest_whole(x.hi * twos_per_e_unit);
  const DoubleDouble r = minus_multiple(x, k, ln2_parts);
  constexpr int series_terms = 24;
  DoubleDouble sum = double_double(1.0);
  for (int j = series_terms; j >= 1; --j) sum = double_double(1.0) + (r * sum) / j;
  return scaled(sum, power_of_two(static_cast<int>(k)));
}

// e^r - 1 for |r| <= 1 by its series r (1 + r/2 (1 + r/3 (...))), without
// the cancellation of e^r - 1 near 0; the first term left out, r^31/31!,
// is below 10^-33 of the sum.
DoubleDouble exponential_minus_1(const DoubleDouble& r) {
  constexpr int series_terms = 30;
  DoubleDouble sum = double_double(1.0);
  for (int j = series_terms; j >= 2; --j) sum = double_double(1.0) + (r * sum) / j;
  return r * sum;
}

}  // namespace

bool less(const DoubleDouble& a, const DoubleDouble& b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }

DoubleDouble divide(const DoubleDouble& a, const DoubleDouble& b) {
  const double first = a.hi / b.hi;
  if (!std::isfinite(first) || first == 0.0) return double_double(first);
  DoubleDouble rest = a - b * first;
  const double second = rest.hi / b.hi;
  rest = rest - b * second;
  const double third = rest.hi / b.hi;
  return exact_sum(first, second) + double_double(third);
}

DoubleDouble square_root(const DoubleDouble& x) {
  if (!(x.hi >= 0x1p-1022) || !finite(x)) return double_double(std::sqrt(x.hi));
  // x = m 4^k with m within [1, 4), so that no part of root^2 below leaves
  // the normal doubles; sqrt x = sqrt(m) 2^k.
  const int half = binary_exponent(x.hi) / 2;
  const DoubleDouble m = times_power_of_two(x, -2 * half);
  const double root = std::sqrt(m.hi);
  // (root + d)^2 = m: d = (m - root^2) / (2 root), root^2 exact as hi + lo.
  const DoubleDouble rest = m - exact_product(root, root);
  return times_power_of_two(quick_sum(root, rest.hi / (2.0 * root)), half);
}

DoubleDouble sine(const DoubleDouble& x) {
  if (!finite(x)) return double_double(elementary::sine(x.hi));
  return sine_or_cosine(x, false);
}

DoubleDouble cosine(const DoubleDouble& x) {
  if (!finite(x)) return double_double(elementary::cosine(x.hi));
  return sine_or_cosine(x, true);
}

DoubleDouble tangent(const DoubleDouble& x) {
  if (!finite(x)) return double_double(elementary::tangent(x.hi));
  const SineCosine both = sine_cosine(x);
  return divide(both.sin, both.cos);
}

DoubleDouble exponential(const DoubleDouble& x) {
  if (!finite(x) || x.hi > exp_normal_below || x.hi < exp_normal_above)
    return double_double(elementary::exponential(x.hi));
  return reduced_exponential(x);
}

DoubleDouble natural_log(const DoubleDouble& x) {
  if (!finite(x) || !(x.hi >= 0x1p-1022)) return double_double(elementary::natural_log(x.hi));
  // x = m 2^e with m within [sqrt(1/2), sqrt 2]: both parts scaled exactly.
  int exponent = binary_exponent(x.hi);
  DoubleDouble m = times_power_of_two(x, -exponent);
  if (m.hi > 0x1.6a09e667f3bcdp+0) {
    m = scaled(m, 0.5);
    exponent += 1;
  }
  // ln m = 2 atanh f = 2 f (1 + f^2/3 + f^4/5 + ...), f = (m - 1)/(m + 1),
  // |f| <= 0.1716: the first term left out, f^46/47, is below 2^-110. m - 1
  // is exact in its high part (m within a factor 2 of 1), so f keeps its
  // digits near m = 1.
  const DoubleDouble f = divide(double_double(m.hi - 1.0) + double_double(m.lo), m + double_double(1.0));
  const DoubleDouble f2 = f * f;
  constexpr int series_terms = 23;
  DoubleDouble sum = double_double(1.0) / (2 * series_terms + 1);
  for (int j = series_terms - 1; j >= 0; --j) sum = double_double(1.0) / (2 * j + 1) + f2 * sum;
  const DoubleDouble log_m = (f * sum) * 2.0;
  const double e = exponent;
  const DoubleDouble scale = (exact_product(e, ln2_parts[0]) + exact_product(e, ln2_parts[1])) +
                             double_double(e * ln2_parts[2]);
  return scale + log_m;
}

DoubleDouble arc_tangent(const DoubleDouble& x) {
  if (!finite(x)) return double_double(elementary::arc_tangent(x.hi));
  const bool negative = x.hi < 0.0;
  const DoubleDouble a = negative ? -x : x;
  DoubleDouble angle;
  if (a.hi >= atan_is_inverse_from) {
    angle = half_pi - divide(double_double(1.0), a);
  } else {
    // y = atan of the high part, within an ulp; then
    // atan a = y + atan d, d = (a cos y - sin y) / (cos y + a sin y)
    // = tan(atan a - y), about 2^-53: atan d = d - d^3/3 to 2^-265.
    const double y = elementary::arc_tangent(a.hi);
    const SineCosine at = sine_cosine(double_double(y));
    const DoubleDouble d = divide(a * at.cos - at.sin, at.cos + a * at.sin);
    const DoubleDouble cube_third = ((d * d) * d) / 3.0;
    angle = (double_double(y) + d) - cube_third;
  }
  return negative ? -angle : angle;
}

DoubleDouble hyperbolic_tangent(const DoubleDouble& x) {
  if (!finite(x)) return double_double(elementary::hyperbolic_tangent(x.hi));
  const bool negative = x.hi < 0.0;
  const DoubleDouble a = negative ? -x : x;
  DoubleDouble value = double_double(1.0);
  if (a.hi < tanh_is_1_from) {
    // tanh a = e / (e + 2), e = e^(2a) - 1.
    const DoubleDouble twice = a * 2.0;
    const DoubleDouble e =
        a.hi < 0.5 ? exponential_minus_1(twice) : reduced_exponential(twice) - double_double(1.0);
    value = divide(e, e + double_double(2.0));
  }
  return negative ? -value : value;
}

DoubleDouble real_power(const DoubleDouble& x, const DoubleDouble& y) {
  const double fallback = elementary::real_power(x.hi, y.hi);
  if (!finite(x) || !finite(y) || !std::isfinite(fallback) || fallback == 0.0) return double_double(fallback);
  if (x.hi > 0.0) return exponential(y * natural_log(x));
  // A negative base: its whole powers only (the double one is NaN for any
  // other), signed by the parity.
  if (x.hi < 0.0 && y.lo == 0.0 && is_whole(y.hi)) {
    const DoubleDouble power = exponential(y * natural_log(-x));
    const bool odd = std::fabs(y.hi) < 0x1p53 && !is_whole(y.hi * 0.5);
    return odd ? -power : power;
  }
  return double_double(fallback);
}

}  // namespace precise
