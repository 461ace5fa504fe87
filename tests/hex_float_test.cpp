/*
 * Checks the hexadecimal text of doubles in two ways: fixed texts for each kind of value, then a
 * round trip through strtod for random bit patterns. The first pins the exact spelling, which
 * strtod would not notice, and the second covers digits and exponents far beyond the table.
 */
#include "tools/hex_float.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string hex(double value) {
  char text[max_hex_float_text];
  // The call fills text and returns its length before the string is made from them.
  return std::string(text, format_hex_float(value, text));
}

double from_bits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(HexFloat, WritesEveryKindOfDouble) {
  using limits = std::numeric_limits<double>;
  // All 13 digits of the 52 fraction bits are written, trailing zeros too. For example, 0.0025 is
  // 1.28 * 2^-9, so its exponent reads p-9.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.0, "0x1.0000000000000p+0"},
      {0.0, "0x0.0000000000000p+0"},
      {-0.0, "-0x0.0000000000000p+0"},  // the sign of zero is a bit like any other
      {0.1, "0x1.999999999999ap-4"},
      {-10000, "-0x1.3880000000000p+13"},
      {0.0025, "0x1.47ae147ae147bp-9"},
      {limits::max(), "0x1.fffffffffffffp+1023"},
      {limits::min(), "0x1.0000000000000p-1022"},
      // subnormals keep the smallest normal's exponent behind a leading 0
      {limits::denorm_min(), "0x0.0000000000001p-1022"},
      {from_bits(0x000fffffffffffff), "0x0.fffffffffffffp-1022"},
      {limits::infinity(), "inf"},
      {-limits::infinity(), "-inf"},
      {from_bits(0x7ff8000000000000), "nan"},
      {from_bits(0xfff8000000000000), "-nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(hex(c.value), c.text) << c.text;
}

// Any digit out of place, or a wrong exponent, reads back as another double.
TEST(HexFloat, ReadsBackAsTheSameBits) {
  // The fixed seed gives the same patterns in every run, so a failure can be repeated.
  std::mt19937_64 random(11);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    const double value = from_bits(bits);
    // The text of a NaN shows its sign but not its payload, so its bits cannot be read back.
    // Infinities stay in.
    if (std::isnan(value)) continue;
    const std::string text = hex(value);
    const double read = std::strtod(text.c_str(), nullptr);
    std::uint64_t read_bits;
    std::memcpy(&read_bits, &read, sizeof read_bits);
    // Bits are compared because == would take -0.0 for 0.0 and miss a lost sign.
    ASSERT_EQ(read_bits, bits) << text;
  }
}

}  // namespace
