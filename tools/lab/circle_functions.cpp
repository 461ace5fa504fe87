#include "circle_functions.hpp"

#include <cmath>

#include "circle_series.hpp"

namespace {

// pi/2 as hi + lo: 1.5707963267948966192313216916397514...
constexpr DoubleDouble half_pi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
// 1/(pi/2), to choose the quarter turn; any nearby value would do.
constexpr double quarter_turns_per_radian = 0x1.45f306dc9c883p-1;

}  // namespace

CosSin cos_sin(const DoubleDouble& t) {
  // t = q pi/2 + r with |r| <= pi/4 (about), r exact to the digits carried.
  const double q = std::floor(t.hi * quarter_turns_per_radian + 0.5);
  const DoubleDouble r = t - half_pi * q;
  const DoubleDouble s = sin_series(r);
  const DoubleDouble c = cos_series(r);
  // q mod 4, for negative q too; q is far below 2^53.
  const double turns = q - 4.0 * std::floor(q / 4.0);
  if (turns == 0.0) return {c, s};
  if (turns == 1.0) return {-s, c};
  if (turns == 2.0) return {-c, -s};
  return {s, -c};
}
