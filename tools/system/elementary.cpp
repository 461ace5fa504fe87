#include "elementary.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "harness/binary64.hpp"
#include "payne_hanek.hpp"
#include "tools/lab/circle_series.hpp"
#include "tools/lab/double_double.hpp"

namespace elementary {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// pi/2 and ln 2 as hi + lo: 1.57079632679489661923132169163975144...
// and 0.693147180559945309417232121458176568...
constexpr DoubleDouble half_pi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr DoubleDouble ln2 = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
// 1 / ln 2, to choose the power of two; any nearby value would do.
constexpr double twos_per_e_unit = 0x1.71547652b82fep+0;

// Below these magnitudes the first neglected term of the series is under
// half the gap from the argument to its neighbours (from 1 down, for cos),
// so the argument itself (or 1) is the rounded value:
// sin x = x - x^3/6, tan x = x + x^3/3, atan x = x - x^3/3, tanh x = x - x^3/3
// and cos x = 1 - x^2/2.
constexpr double sine_is_x_below = 0x1p-26;
constexpr double odd_function_is_x_below = 0x1p-27;
constexpr double cosine_is_1_below = 0x1p-27;

// Beyond these e^x is inf or 0 (e^710 > 2^1024, e^-746 < 2^-1076),
// and tanh x is +-1 (1 - tanh 20 = 2 e^-40 / (1 + e^-40) < 2^-56).
constexpr double exp_overflows_above = 710.0;
constexpr double exp_underflows_below = -746.0;
constexpr double tanh_is_1_from = 20.0;
// From 2^54 on, pi/2 - 1/x rounds to pi/2's double.
constexpr double atan_is_half_pi_from = 0x1p54;

double absolute(double x) { return x < 0.0 ? -x : x; }

bool sign_bit(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return (bits >> 63) != 0;
}

using binary64::nearest_whole;
using binary64::power_of_two;

// t a whole number and odd (a double of 2^53 or more is even).
bool is_whole(double t) { return absolute(t) >= 0x1p52 || nearest_whole(t) == t; }
bool is_odd_whole(double t) {
  return absolute(t) < 0x1p53 && is_whole(t) && !is_whole(t * 0.5);
}

DoubleDouble divide(const DoubleDouble& a, const DoubleDouble& b) {
  const double first = a.hi / b.hi;
  DoubleDouble rest = a - b * first;
  const double second = rest.hi / b.hi;
  rest = rest - b * second;
  const double third = rest.hi / b.hi;
  return exact_sum(first, second) + double_double(third);
}

double rounded(const DoubleDouble& a) { return a.hi + a.lo; }

// e^x as s 2^k, s within [0.7, 1.42] to about 2^-104.
struct ScaledExponential {
  DoubleDouble scaled;
  int power;
};

// requires |x.hi| <= 746
ScaledExponential reduced_exponential(const DoubleDouble& x) {
  // x = k ln 2 + r with |r| <= ln 2 / 2 (about): k below 2^11, so k ln 2 is
  // exact to about 2^-96, r to that absolutely.
  const double k = nearest_whole(x.hi * twos_per_e_unit);
  const DoubleDouble r = x - ln2 * k;
  // e^r = 1 + r (1 + r/2 (1 + r/3 (...))), the first term left out
  // r^25/25! below 10^-36.
  constexpr int series_terms = 24;
  DoubleDouble sum = double_double(1.0);
  for (int j = series_terms; j >= 1; --j) sum = double_double(1.0) + (r * sum) / j;
  return {sum, static_cast<int>(k)};
}

// s 2^k rounded once to a double, subnormal or overflowing alike.
// requires -1076 <= k <= 1025
double scaled_to_double(const ScaledExponential& e) {
  const int k = e.power;
  // The sum is normalised: hi is hi + lo rounded.
  const double s = e.scaled.hi;
  if (k > 1023) return (s * power_of_two(k - 100)) * power_of_two(100);
  if (k >= -1021) return s * power_of_two(k);
  // A subnormal result: the product by 2^(k + 600) is exact; the one by
  // 2^-600 rounds on the subnormal grid, where s's own rounding could have
  // made a tie that its low part breaks.
  const double up = power_of_two(k + 600);
  const double v = s * up;
  const double low = e.scaled.lo * up;
  const double result = v * power_of_two(-600);
  const double back = result * power_of_two(600);
  const double beyond = v - back;
  const double half_grid = power_of_two(-1075 + 600);
  if ((beyond == half_grid || beyond == -half_grid) && low != 0.0) {
    const bool past_tie = (low > 0.0) == (beyond > 0.0);
    return (past_tie ? back + 2.0 * beyond : back) * power_of_two(-600);
  }
  return result;
}

// ln x to about 2^-104 relative.
// requires x positive and finite
DoubleDouble log_double_double(double x) {
  int exponent = 0;
  if (x < 0x1p-1022) {
    x = x * 0x1p54;
    exponent = -54;
  }
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  exponent += static_cast<int>(bits >> 52) - 1023;
  bits = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1023} << 52);
  double m;
  std::memcpy(&m, &bits, sizeof m);
  // x = m 2^exponent with m in [sqrt(1/2), sqrt 2].
  if (m > 0x1.6a09e667f3bcdp+0) {
    m = m * 0.5;
    exponent += 1;
  }
  // ln m = 2 atanh f = 2 f (1 + f^2/3 + f^4/5 + ...), f = (m - 1)/(m + 1),
  // |f| <= 0.1716 so f^2 < 2^-5: the first term left out, f^46/47, is
  // below 2^-110. m - 1 is exact (m within a factor 2 of 1).
  const DoubleDouble f = divide(double_double(m - 1.0), exact_sum(m, 1.0));
  const DoubleDouble f2 = f * f;
  constexpr int series_terms = 23;
  DoubleDouble sum = double_double(1.0) / (2 * series_terms + 1);
  for (int j = series_terms - 1; j >= 0; --j) sum = double_double(1.0) / (2 * j + 1) + f2 * sum;
  const DoubleDouble log_m = (f * sum) * 2.0;
  return ln2 * static_cast<double>(exponent) + log_m;
}

// |x| as quarter turns and a rest within pi/4.
// requires x finite
QuarterTurns quarter_turns(double x) {
  const double magnitude = absolute(x);
  if (magnitude <= 0x1.921fb54442d18p-1) return {0, double_double(magnitude)};
  return reduce_quarter_turns(magnitude);
}

// atan(k/8) for k = 0..8, as hi + lo.
constexpr DoubleDouble atan_of_eighths[9] = {
    {0.0, 0.0},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55}};

}  // namespace

double sine(double x) {
  if (x - x != 0.0) return x - x;  // NaN or +-inf: NaN
  if (absolute(x) < sine_is_x_below) return x;
  const QuarterTurns turns = quarter_turns(x);
  DoubleDouble s = (turns.quarter & 1) == 0 ? sin_series(turns.rest) : cos_series(turns.rest);
  if (turns.quarter >= 2) s = -s;
  return x < 0.0 ? -rounded(s) : rounded(s);
}

double cosine(double x) {
  if (x - x != 0.0) return x - x;
  if (absolute(x) < cosine_is_1_below) return 1.0;
  const QuarterTurns turns = quarter_turns(x);
  DoubleDouble c = (turns.quarter & 1) == 0 ? cos_series(turns.rest) : sin_series(turns.rest);
  if (turns.quarter == 1 || turns.quarter == 2) c = -c;
  return rounded(c);
}

double tangent(double x) {
  if (x - x != 0.0) return x - x;
  if (absolute(x) < odd_function_is_x_below) return x;
  const QuarterTurns turns = quarter_turns(x);
  const DoubleDouble s = sin_series(turns.rest);
  const DoubleDouble c = cos_series(turns.rest);
  // tan(r + pi/2) = -cos r / sin r; |sin r| >= about 2^-62 for any double.
  const DoubleDouble t = (turns.quarter & 1) == 0 ? divide(s, c) : -divide(c, s);
  return x < 0.0 ? -rounded(t) : rounded(t);
}

double exponential(double x) {
  if (x != x) return x + x;
  if (x > exp_overflows_above) return infinity;
  if (x < exp_underflows_below) return 0.0;
  return scaled_to_double(reduced_exponential(double_double(x)));
}

double natural_log(double x) {
  if (x != x) return x + x;
  if (x < 0.0) return not_a_number;
  if (x == 0.0) return -infinity;
  if (x == infinity) return infinity;
  return rounded(log_double_double(x));
}

double arc_tangent(double x) {
  if (x != x) return x + x;
  const double magnitude = absolute(x);
  if (magnitude < odd_function_is_x_below) return x;
  if (magnitude >= atan_is_half_pi_from) return x < 0.0 ? -half_pi.hi : half_pi.hi;
  // atan |x| = pi/2 - atan(1/|x|) beyond 1; then atan t = atan c + atan u,
  // c = k/8 the nearest eighth to t and u = (t - c)/(1 + t c), |u| <= 1/16.
  const bool inverted = magnitude > 1.0;
  const DoubleDouble t = inverted ? double_double(1.0) / magnitude : double_double(magnitude);
  const int k = static_cast<int>(nearest_whole(8.0 * t.hi));
  const double c = k * 0.125;
  const DoubleDouble u = divide(t - double_double(c), double_double(1.0) + t * c);
  // atan u = u (1 - u^2/3 + u^4/5 - ...), u^2 <= 2^-8: the first term left
  // out, u^30/31, is below 2^-124.
  const DoubleDouble u2 = u * u;
  constexpr int series_terms = 15;
  DoubleDouble sum = double_double(1.0) / (2 * series_terms + 1);
  for (int j = series_terms - 1; j >= 0; --j) sum = double_double(1.0) / (2 * j + 1) - u2 * sum;
  DoubleDouble a = atan_of_eighths[k] + u * sum;
  if (inverted) a = half_pi - a;
  return x < 0.0 ? -rounded(a) : rounded(a);
}

double hyperbolic_tangent(double x) {
  if (x != x) return x + x;
  const double magnitude = absolute(x);
  if (magnitude < odd_function_is_x_below) return x;
  if (magnitude >= tanh_is_1_from) return x < 0.0 ? -1.0 : 1.0;
  // tanh |x| = (e - 1)/(e + 1), e = e^(2|x|) = s 2^k with k <= 58: scaling
  // s is exact. e - 1 >= 2^-26 keeps e's absolute 2^-104 to 2^-78 of itself.
  const ScaledExponential e = reduced_exponential(double_double(2.0 * magnitude));
  const double scale = power_of_two(e.power);
  const DoubleDouble grown = {e.scaled.hi * scale, e.scaled.lo * scale};
  const DoubleDouble t = divide(grown - double_double(1.0), grown + double_double(1.0));
  return x < 0.0 ? -rounded(t) : rounded(t);
}

double real_power(double x, double y) {
  if (y == 0.0 || x == 1.0) return 1.0;
  if (x != x || y != y) return x + y;
  if (y == infinity || y == -infinity) {
    const double magnitude = absolute(x);
    if (magnitude == 1.0) return 1.0;
    return (magnitude < 1.0) == (y > 0.0) ? 0.0 : infinity;
  }
  // A negative base: a whole power signed by its parity, NaN otherwise
  // (but -inf, whose other powers are those of +inf).
  bool negative = false;
  if (x < 0.0) {
    if (!is_whole(y)) return x == -infinity ? (y > 0.0 ? infinity : 0.0) : not_a_number;
    negative = is_odd_whole(y);
    x = -x;
  }
  double power;
  if (x == 0.0) {
    negative = sign_bit(x) && is_odd_whole(y);
    power = y > 0.0 ? 0.0 : infinity;
  } else if (x == infinity) {
    power = y > 0.0 ? infinity : 0.0;
  } else if (y == 1.0 || y == 2.0 || y == -1.0 || y == 0.5) {
    // Powers that one IEEE operation rounds correctly: x^2 is x * x, the
    // same bits as a model that multiplies.
    power = y == 1.0 ? x : y == 2.0 ? x * x : y == -1.0 ? 1.0 / x : std::sqrt(x);
  } else {
    // y ln x in double-double: 746 2^-104 absolutely at most, 2^-94 of the
    // power. Its rough size decides overflow before any product can.
    const DoubleDouble log_x = log_double_double(x);
    const double rough = y * log_x.hi;
    if (rough > exp_overflows_above) {
      power = infinity;
    } else if (rough < exp_underflows_below) {
      power = 0.0;
    } else {
      power = scaled_to_double(reduced_exponential(log_x * y));
    }
  }
  return negative ? -power : power;
}

}  // namespace elementary
