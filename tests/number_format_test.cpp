#include "harness/number_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "harness/decimal17.hpp"

namespace {

std::string general(double value) {
  char text[max_number_text];
  return std::string(text, format_general(value, text));
}

std::string fixed(double value) {
  char text[max_number_text];
  return std::string(text, format_fixed(value, text));
}

std::string digits_of(const Decimal17& decimal) {
  const std::string digits = std::to_string(decimal.significand);
  return std::string(Decimal17::digits - digits.size(), '0') + digits + "e" +
         std::to_string(decimal.exponent);
}

struct Case {
  double value;
  const char* text;
};

constexpr double max_double = std::numeric_limits<double>::max();
constexpr double min_subnormal = std::numeric_limits<double>::denorm_min();
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

TEST(ConsoleFormat, FollowsTheDigitsRule) {
  const Case cases[] = {
      {0.0, "0"},
      {-0.0, "0"},  // a negative zero has no sign
      {10000, "10000"},
      {0.025, "0.025"},
      {-104.71975511965977, "-104.719755"},
      {6.283185307179586, "6.28318531"},
      {123456789, "123456789"},
      // exact ties: half away from zero, where printf goes to even
      {12345678.25, "12345678.3"},
      {0.0078125, "0.0078125"},
      // the 17-digit string rounds up to ...5 first: 1.00000000500000000
      {1.000000005, "1.00000001"},
      // carries through every digit and into a new one
      {9.9999999996, "10"},
      {9999999.99999995, "10000000"},
      // the exponent is that of the rounded value: fixed from 1e-4 below 1e9
      {0.0001, "0.0001"},
      {0.000099999999995, "0.0001"},
      {0.00001, "1e-005"},
      {0.000015, "1.5e-005"},
      {99999999.5, "99999999.5"},
      {999999999.4, "999999999"},
      {999999999.5, "1e+009"},
      {1234567890, "1.23456789e+009"},
      {1.25e12, "1.25e+012"},
      {1e23, "1e+023"},
      {-1e-9, "-1e-009"},
      {max_double, "1.79769313e+308"},
      {-max_double, "-1.79769313e+308"},
      {min_subnormal, "4.94065646e-324"},
      {2.2250738585072014e-308, "2.22507386e-308"},
      {infinity, "inf"},
      {-infinity, "-inf"},
      {not_a_number, "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(general(c.value), c.text) << "value " << c.value;
}

TEST(FileFormat, FollowsTheDigitsRule) {
  const Case cases[] = {
      {0.0, "0.000000"},
      {-0.0, "0.000000"},  // a negative zero has no sign
      {10000, "10000.000000"},
      {-104.71975511965977, "-104.719755"},
      {0.010471975511965976, "0.010472"},
      // exact ties: half away from zero, where printf goes to even
      {0.0078125, "0.007813"},
      {-0.0078125, "-0.007813"},
      // an exact tie at the 18th significant digit, found without expanding it
      {10000000000.0078125, "10000000000.007813"},
      // the 17-digit string rounds up to ...5 first: 0.12345650000000000
      {0.1234565, "0.123457"},
      {0.99999949999999993, "0.999999"},
      {0.9999995, "1.000000"},
      {9999999.99999995, "10000000.000000"},
      // negative values that round to zero keep their sign
      {-1e-9, "-0.000000"},
      {-min_subnormal, "-0.000000"},
      {min_subnormal, "0.000000"},
      {0.0000005, "0.000000"},  // the double lies below the tie
      {0.000015, "0.000015"},
      // places beyond the 17th significant digit are zeros
      {1e23, "99999999999999992000000.000000"},
      {1.25e12, "1250000000000.000000"},
      {infinity, "inf"},
      {-infinity, "-inf"},
      {not_a_number, "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(fixed(c.value), c.text) << "value " << c.value;
}

TEST(FileFormat, WritesTheLargestDoubleWhole) {
  const std::string text = fixed(max_double);
  EXPECT_EQ(text, "17976931348623157" + std::string(292, '0') + ".000000");
  EXPECT_EQ(fixed(-max_double), "-" + text);
  EXPECT_EQ(text.size() + 1, max_number_text);
}

// The first 17 digits rounded half away from zero, read off the exact
// expansion that glibc's printf writes out in full.
std::string reference_decimal17(double value) {
  char exact[800];
  std::snprintf(exact, sizeof exact, "%.766e", std::fabs(value));
  std::string digits = std::string(1, exact[0]) + std::string(exact + 2, 16);
  int exponent = std::atoi(std::strchr(exact, 'e') + 1);
  if (exact[18] >= '5') {
    int i = 16;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits[0] = '1';
      ++exponent;
    }
  }
  return digits + "e" + std::to_string(exponent);
}

TEST(Decimal17, PinnedCases) {
  EXPECT_EQ(digits_of(to_decimal17(0.0)), "00000000000000000e0");
  EXPECT_EQ(digits_of(to_decimal17(0.1)), "10000000000000001e-1");
  // 2^-25 = 2.98023223876953125e-8 exactly: a tie, rounded up
  EXPECT_EQ(digits_of(to_decimal17(std::ldexp(1.0, -25))), "29802322387695313e-8");
  EXPECT_EQ(digits_of(to_decimal17(max_double)), "17976931348623157e308");
  EXPECT_EQ(digits_of(to_decimal17(min_subnormal)), "49406564584124654e-324");
}

// Infinities and NaN once sent the conversion reading past the end of the
// library's text, which has no exponent for them.
TEST(Decimal17, InfinitiesAndNaNHaveNoDigits) {
  for (double value : {infinity, -infinity, not_a_number, -not_a_number}) {
    const Decimal17 decimal = to_decimal17(value);
    EXPECT_FALSE(decimal.finite) << value;
    EXPECT_EQ(decimal.significand, 0u) << value;
    EXPECT_EQ(decimal.exponent, 0) << value;
  }
  for (double value : {0.0, min_subnormal, 1.0, max_double}) EXPECT_TRUE(to_decimal17(value).finite);
}

double from_bits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(Decimal17, MatchesTheExactExpansionAcrossTheRange) {
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 20000; ++i) {
    const double value = from_bits(random());
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(digits_of(to_decimal17(value)), reference_decimal17(value)) << std::hexfloat << value;
  }
}

// Magnitudes from 2^-60 to 2^60 are converted in integers, apart from the
// library: this is where every printed value lies.
TEST(Decimal17, MatchesTheExactExpansionWhereTheProgramsPrint) {
  std::mt19937_64 random(1215);
  for (int i = 0; i < 50000; ++i) {
    const std::uint64_t biased = 1023 - 60 + random() % 121;
    const std::uint64_t bits = (biased << 52) | (random() >> 12) | (random() & 1) << 63;
    const double value = from_bits(bits);
    ASSERT_EQ(digits_of(to_decimal17(value)), reference_decimal17(value)) << std::hexfloat << value;
  }
}

// Every double whose exact expansion has 18 significant digits is m * 2^-j
// with m odd and m * 5^j between 10^17 and 10^18: a tie at the 17th digit.
TEST(Decimal17, RoundsEveryKindOfTieAwayFromZero) {
  std::mt19937_64 random(7);
  std::uint64_t power = 1;
  for (int j = 1; j <= 25; ++j) {
    power *= 5;
    const std::uint64_t lowest = (UINT64_C(100000000000000000) + power - 1) / power;
    const std::uint64_t highest = std::min(UINT64_C(999999999999999999) / power,
                                           (UINT64_C(1) << 53) - 1);
    if (lowest > highest) continue;
    for (int n = 0; n < 50; ++n) {
      const std::uint64_t m = (lowest + random() % (highest - lowest + 1)) | 1;
      if (m > highest) continue;
      const double value = std::ldexp(static_cast<double>(m), -j);
      ASSERT_EQ(digits_of(to_decimal17(value)), reference_decimal17(value)) << m << " * 2^-" << j;
      ASSERT_EQ(digits_of(to_decimal17(-value)), reference_decimal17(value));
    }
  }
}

// Only the integer path rounds ties away from zero; the library would round
// them to even. Every tie lies between 2^-25 and (2^53 - 1) / 4, well inside
// the integer path's range: these are the extremes.
TEST(Decimal17, TiesAtTheEndsOfTheirRangeRoundAwayFromZero) {
  const struct {
    double value;
    const char* digits;
  } ties[] = {
      {std::ldexp(1.0, -25), "29802322387695313e-8"},  // the smallest
      {std::ldexp(3.0, -25), "89406967163085938e-8"},  // the largest of 2^-25
      {std::ldexp(4000000000000001.0, -2), "10000000000000003e15"},  // the smallest of 2^-2
      {std::ldexp(9007199254740991.0, -2), "22517998136852478e15"},  // the largest
  };
  for (const auto& tie : ties) {
    EXPECT_EQ(digits_of(to_decimal17(tie.value)), tie.digits) << std::hexfloat << tie.value;
    EXPECT_EQ(digits_of(to_decimal17(tie.value)), reference_decimal17(tie.value));
  }
}

// The integer path has no case for 17 digits that round up to 10^17: no
// double from 10^-11 to 10^17 lies within half a unit of the 17th digit
// below a power of ten. The nearest on either side of each keep their digits.
TEST(Decimal17, DoublesNextToEachPowerOfTenKeepTheirDigits) {
  for (int n = -11; n <= 17; ++n) {
    const double power = std::strtod(("1e" + std::to_string(n)).c_str(), nullptr);
    for (double value : {std::nextafter(power, 0.0), power, std::nextafter(power, 1e300)}) {
      EXPECT_EQ(digits_of(to_decimal17(value)), reference_decimal17(value)) << std::hexfloat << value;
    }
  }
}

}  // namespace
