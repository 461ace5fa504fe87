// A typed system evaluated in double-double (system_program_double_double.hpp):
// its constants the decimals as typed and its parameters as computed to
// about 32 digits, not their doubles, which differ from them by about
// 10^-17 of their value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "system_program_double_double.hpp"
#include "system_text.hpp"

namespace {

// y0's slope in double-double at t = 0, y = (0, 0).
DoubleDouble slope_of(const char* text) {
  static SystemProgram program;
  SystemError error;
  EXPECT_TRUE(compile_system(text, std::strlen(text), program, error)) << error.message;
  const DoubleDouble zero = double_double(0.0);
  const DoubleDouble y[N] = {zero, zero};
  DoubleDouble dydt[N];
  slopes_double_double(program, zero, y, dydt);
  return dydt[0];
}

}  // namespace

// The true values as hi + lo, from mpmath at 300 bits.
TEST(SystemDoubleDouble, ConstantsAndParametersKeepTheirDigits) {
  struct Case {
    const char* text;
    DoubleDouble value;
  };
  const Case cases[] = {
      {"y0' = 0.1", {0x1.999999999999ap-4, -0x1.999999999999ap-58}},
      {"y0' = 6.02214076e23", {0x1.fe185ca57c517p+78, 0x1.8c00000000000p+23}},
      {"k = 1/3; y0' = k", {0x1.5555555555555p-2, 0x1.5555555555555p-56}},
      {"a = 2; b = a^0.5; y0' = b", {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54}},
      {"y0' = 2^0.5 * y0 + sqrt(2)", {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54}},
  };
  for (const Case& c : cases) {
    const DoubleDouble value = slope_of(c.text);
    const DoubleDouble off = value - c.value;
    EXPECT_LE(std::fabs(off.hi + off.lo), 1e-31 * std::fabs(c.value.hi)) << c.text;
  }
}
