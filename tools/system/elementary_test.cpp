// The special values of the elementary functions, bit for bit: the oracle
// test measures finite results against mpmath, these are the infinities,
// NaNs, signed zeros and thresholds where a result is exact by definition.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "tools/system/elementary.hpp"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// The double nearest pi/2, which arc_tangent must return for +-inf. The atan(1) row expects the
// same significand with the exponent one lower, pi/4.
constexpr double half_pi = 0x1.921fb54442d18p+0;

// Copies the representation with memcpy, which is defined behaviour where a pointer cast would
// break the aliasing rules.
std::uint64_t bits_of(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// Equal bits, any NaN matching any NaN.
::testing::AssertionResult same_double(double expected, double got) {
  // Only a NaN differs from itself, so the first half accepts two NaNs whatever their sign or
  // payload. Comparing bits instead of using == keeps 0.0 and -0.0 apart and allows no tolerance.
  if ((expected != expected && got != got) || bits_of(expected) == bits_of(got)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "expected " << std::hexfloat << expected << ", got " << got;
}

// The name serves the failure message alone; what runs is the function pointer, so the two must be
// kept in step by hand.
struct OneArgumentCase {
  const char* name;
  double (*function)(double);
  double x;
  double expected;
};

// Odd functions must keep the sign of a zero, so sin, tan, atan and tanh of -0.0 expect -0.0,
// while cos and exp give 1 and log gives -inf for either zero. At 0x1p-1074 the cubic term of sin
// and tanh is far below half a unit, so the argument itself comes back; its log is -1074 ln 2,
// about -744.44.
const OneArgumentCase one_argument_cases[] = {
    {"sin", elementary::sine, nan, nan},
    {"sin", elementary::sine, inf, nan},
    {"sin", elementary::sine, -inf, nan},
    {"sin", elementary::sine, 0.0, 0.0},
    {"sin", elementary::sine, -0.0, -0.0},
    {"sin", elementary::sine, 0x1p-1074, 0x1p-1074},
    {"cos", elementary::cosine, nan, nan},
    {"cos", elementary::cosine, inf, nan},
    {"cos", elementary::cosine, -inf, nan},
    {"cos", elementary::cosine, -0.0, 1.0},
    {"tan", elementary::tangent, nan, nan},
    {"tan", elementary::tangent, inf, nan},
    {"tan", elementary::tangent, -inf, nan},
    {"tan", elementary::tangent, -0.0, -0.0},
    {"exp", elementary::exponential, nan, nan},
    {"exp", elementary::exponential, inf, inf},
    {"exp", elementary::exponential, -inf, 0.0},
    {"exp", elementary::exponential, 0.0, 1.0},
    {"exp", elementary::exponential, -0.0, 1.0},
    // e^x crosses the largest double between these neighbours.
    {"exp", elementary::exponential, 0x1.62e42fefa39efp+9, 0x1.fffffffffff2ap+1023},
    {"exp", elementary::exponential, 0x1.62e42fefa39f0p+9, inf},
    {"exp", elementary::exponential, 1000.0, inf},
    // e^x crosses half the smallest subnormal between these.
    {"exp", elementary::exponential, -0x1.74910d52d3051p+9, 0x1p-1074},
    {"exp", elementary::exponential, -0x1.74910d52d3052p+9, 0.0},
    {"exp", elementary::exponential, -1000.0, 0.0},
    {"log", elementary::natural_log, nan, nan},
    {"log", elementary::natural_log, inf, inf},
    {"log", elementary::natural_log, -inf, nan},
    {"log", elementary::natural_log, 0.0, -inf},
    {"log", elementary::natural_log, -0.0, -inf},
    {"log", elementary::natural_log, -1.0, nan},
    {"log", elementary::natural_log, -0x1p-1074, nan},
    {"log", elementary::natural_log, 1.0, 0.0},
    {"log", elementary::natural_log, 2.0, 0x1.62e42fefa39efp-1},
    {"log", elementary::natural_log, 0x1p-1074, -0x1.74385446d71c3p+9},
    {"atan", elementary::arc_tangent, nan, nan},
    {"atan", elementary::arc_tangent, inf, half_pi},
    {"atan", elementary::arc_tangent, -inf, -half_pi},
    {"atan", elementary::arc_tangent, -0.0, -0.0},
    {"atan", elementary::arc_tangent, 1.0, 0x1.921fb54442d18p-1},
    {"tanh", elementary::hyperbolic_tangent, nan, nan},
    {"tanh", elementary::hyperbolic_tangent, inf, 1.0},
    {"tanh", elementary::hyperbolic_tangent, -inf, -1.0},
    {"tanh", elementary::hyperbolic_tangent, -0.0, -0.0},
    {"tanh", elementary::hyperbolic_tangent, 0x1p-1074, 0x1p-1074},
};

TEST(Elementary, SpecialValuesOfOneArgument) {
  for (const OneArgumentCase& c : one_argument_cases) {
    // EXPECT, not ASSERT, lets the remaining rows run after a failure. The argument is printed in
    // hexadecimal, which shows it exactly.
    EXPECT_TRUE(same_double(c.expected, c.function(c.x))) << c.name << "(" << std::hexfloat << c.x << ")";
  }
}

struct PowerCase {
  double x;
  double y;
  double expected;
};

// An exponent of 0 gives 1 even for a NaN base, but nan^1 stays NaN. The double 1.0 / 3 is not
// whole, so -8 to it is NaN and not -2, whereas -inf to 0.5 is inf. 2^-1074 is the smallest
// subnormal; 2^-1075 is exactly half of it, a tie that goes to the even neighbour, 0. The last
// row's exponent, 2^60, is even, so the underflow of a negative base must end in +0.0.
const PowerCase power_cases[] = {
    {nan, 0.0, 1.0},      {1.0, nan, 1.0},     {nan, 1.0, nan},      {2.0, nan, nan},
    {-8.0, 1.0 / 3, nan}, {-2.0, 3.0, -8.0},   {-2.0, 2.0, 4.0},     {-2.0, -1.0, -0.5},
    {-1.0, inf, 1.0},     {0.5, inf, 0.0},     {0.5, -inf, inf},     {2.0, inf, inf},
    {2.0, -inf, 0.0},     {0.0, 2.0, 0.0},     {-0.0, 3.0, -0.0},    {-0.0, 2.0, 0.0},
    {0.0, -1.0, inf},     {-0.0, -3.0, -inf},  {-0.0, -2.0, inf},    {inf, 0.5, inf},
    {inf, -0.5, 0.0},     {-inf, 3.0, -inf},   {-inf, 2.0, inf},     {-inf, -3.0, -0.0},   {-inf, 0.5, inf},
    {-inf, -0.5, 0.0},
    {2.0, 1024.0, inf},   {2.0, -1075.0, 0.0}, {2.0, 1023.0, 0x1p1023}, {2.0, -1074.0, 0x1p-1074},
    {4.0, 0.5, 2.0},      {10.0, 3.0, 1000.0}, {1e300, 1e300, inf},  {1e-300, 1e300, 0.0},
    {-0x1p-1074, 0x1p60, 0.0},
};

TEST(Elementary, SpecialValuesOfThePower) {
  for (const PowerCase& c : power_cases) {
    // The sign of a zero result counts here too: (-0.0)^3 must be -0.0 and (-0.0)^2 must be 0.0,
    // which == could not tell apart.
    EXPECT_TRUE(same_double(c.expected, elementary::real_power(c.x, c.y)))
        << "real_power(" << std::hexfloat << c.x << ", " << c.y << ")";
  }
}

}  // namespace
