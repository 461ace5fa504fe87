#include "harness/number_format.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "decimal17_reference.hpp"
#include "harness/decimal17.hpp"
#include "number_texts.hpp"

namespace {

std::string general(double value) { return console_text(value); }
std::string fixed(double value) { return file_text(value); }

struct Case {
  double value;
  const char* text;
};

constexpr double max_double = std::numeric_limits<double>::max();
constexpr double min_subnormal = std::numeric_limits<double>::denorm_min();
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// These texts are those of 9 significant digits.
static_assert(console_precision == 9, "the console's cases are written for 9 digits");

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

// A decimal expansion ("-104.71975511965977", "9.9999999999999992e22")
// rounded half away from zero to the file's decimals and laid out as the
// file writes it: the second rounding of the digits rule, for expansions
// that are a double's first 17 digits already.
std::string rounded_to_file_decimals(const std::string& expansion) {
  const bool negative = expansion[0] == '-';
  const std::size_t e = expansion.find('e');
  std::string mantissa =
      expansion.substr(negative ? 1 : 0, e == std::string::npos ? e : e - (negative ? 1 : 0));
  int point = static_cast<int>(mantissa.find('.'));
  if (point < 0) point = static_cast<int>(mantissa.size());
  std::string digits = mantissa;
  if (point < static_cast<int>(digits.size())) digits.erase(static_cast<std::size_t>(point), 1);
  if (e != std::string::npos) point += std::stoi(expansion.substr(e + 1));
  // Digits before the point, at least one; after it, one beyond the decimals.
  if (point < 1) {
    digits.insert(0, static_cast<std::size_t>(1 - point), '0');
    point = 1;
  }
  const auto kept = static_cast<std::size_t>(point + file_decimals);
  if (digits.size() < kept + 1) digits.append(kept + 1 - digits.size(), '0');
  const bool up = digits[kept] >= '5';
  digits.resize(kept);
  for (std::size_t i = kept; up && i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      break;
    }
    digits[i] = '0';
    if (i == 0) {
      digits.insert(0, "1");
      ++point;
    }
  }
  while (point > 1 && digits[0] == '0') {
    digits.erase(0, 1);
    --point;
  }
  return (negative ? "-" : "") + digits.substr(0, static_cast<std::size_t>(point)) + "." +
         digits.substr(static_cast<std::size_t>(point));
}

TEST(FileFormat, FollowsTheDigitsRule) {
  // Each value with its first 17 significant digits, rounded half away
  // from zero: the text is those digits rounded again at the last decimal.
  const struct {
    double value;
    const char* digits;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},  // a negative zero has no sign
      {10000, "10000"},
      {-104.71975511965977, "-104.71975511965977"},
      {0.010471975511965976, "0.010471975511965976"},
      {0.0078125, "0.0078125"},
      {-0.0078125, "-0.0078125"},
      // an exact tie at the 18th significant digit, found without expanding it
      {10000000000.0078125, "10000000000.007813"},
      // with 6 decimals, 17 digits that land on a tie at the last decimal
      {0.1234565, "0.12345650000000000"},
      {0.99999949999999993, "0.99999949999999993"},
      {0.9999995, "0.99999950000000004"},
      {9999999.99999995, "9999999.9999999497"},
      // negative values that round to zero keep their sign
      {-1e-9, "-1.0000000000000001e-9"},
      {-min_subnormal, "-4.9406564584124654e-324"},
      {min_subnormal, "4.9406564584124654e-324"},
      {0.0000005, "4.9999999999999998e-7"},  // the double lies below the tie
      {0.000015, "0.000015000000000000000"},
      // places beyond the 17th significant digit are zeros
      {1e23, "9.9999999999999992e22"},
      {1.25e12, "1250000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixed(c.value), rounded_to_file_decimals(c.digits)) << "value " << c.value;
  }
  for (const Case& c : {Case{infinity, "inf"}, Case{-infinity, "-inf"}, Case{not_a_number, "nan"}}) {
    EXPECT_EQ(fixed(c.value), c.text);
  }
}

// Odd multiples of 2^-(d+1) are exact ties at the d-th decimal: they end in
// the digit 5 one place beyond it. Half away from zero, where printf rounds
// to even (1/128 = 0.0078125 -> 0.007813 for 6 decimals).
TEST(FileFormat, RoundsExactTiesAwayFromZero) {
  const std::uint64_t scale = std::uint64_t{1} << (file_decimals + 1);
  std::uint64_t power_of_5 = 1;
  for (int i = 0; i <= file_decimals; ++i) power_of_5 *= 5;
  for (std::uint64_t odd : {std::uint64_t{1}, std::uint64_t{3}, scale - 1, 41 * scale + 7}) {
    // odd / 2^(d+1) = odd * 5^(d+1) / 10^(d+1)
    std::string digits = std::to_string(odd * power_of_5);
    digits.insert(
        0, static_cast<std::size_t>(std::max(0, file_decimals + 2 - static_cast<int>(digits.size()))), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(file_decimals + 1), ".");
    const double value = static_cast<double>(odd) / static_cast<double>(scale);
    EXPECT_EQ(fixed(value), rounded_to_file_decimals(digits)) << digits;
    EXPECT_EQ(fixed(-value), rounded_to_file_decimals("-" + digits)) << digits;
    EXPECT_EQ(digits.back(), '5');
  }
}

// The text ends just before `end`; before it, at most 2 blanks (the
// padding a right-adjusted field has anyway), and nothing else outside
// it: whatever the text's length, one or two groups of three integer
// digits, or more.
TEST(FileFormat, WritesNothingButItsTextAndUpToTwoBlanksBeforeIt) {
  constexpr std::size_t margin = 16;
  for (double value : {0.0, -0.0, 7.5, -42.25, 100.5, 999.9999995, -1000.0, 10000.0, 123456.125, -999999.5,
                       1e6, 1e12, 1e23, max_double, min_subnormal, -1e-9, infinity, not_a_number}) {
    char buffer[margin + max_file_text + margin];
    std::memset(buffer, '#', sizeof buffer);
    char* const end = buffer + margin + max_file_text;
    const char* const start = format_fixed_ending_at(value, end);
    const std::string text(start, static_cast<const char*>(end));
    EXPECT_EQ(text, fixed(value));
    const std::string before(static_cast<const char*>(buffer), start);
    const std::string after(end, buffer + sizeof buffer);
    const std::size_t blanks = before.size() - before.find_last_not_of(' ') - 1;
    EXPECT_LE(blanks, 2u) << text;
    EXPECT_EQ(before.substr(0, before.size() - blanks), std::string(before.size() - blanks, '#')) << text;
    EXPECT_EQ(after, std::string(margin, '#')) << text;
  }
}

TEST(FileFormat, WritesTheLargestDoubleWhole) {
  const std::string text = fixed(max_double);
  EXPECT_EQ(text, "17976931348623157" + std::string(292, '0') + "." + std::string(file_decimals, '0'));
  EXPECT_EQ(fixed(-max_double), "-" + text);
  EXPECT_EQ(text.size() + 1, max_file_text);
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
    EXPECT_EQ(decimal.significand, 0u) << value;
    EXPECT_EQ(decimal.exponent, 0) << value;
  }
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

// Magnitudes from 2^-60 to 2^60, where every printed value lies.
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
    const std::uint64_t highest = std::min(UINT64_C(999999999999999999) / power, (UINT64_C(1) << 53) - 1);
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

// The library would round ties to even, the integer path rounds them away
// from zero. Every tie lies between 2^-25 and (2^53 - 1) / 4, where the
// integer path's powers of ten are exact: these are the extremes.
TEST(Decimal17, TiesAtTheEndsOfTheirRangeRoundAwayFromZero) {
  const struct {
    double value;
    const char* digits;
  } ties[] = {
      {std::ldexp(1.0, -25), "29802322387695313e-8"},                // the smallest
      {std::ldexp(3.0, -25), "89406967163085938e-8"},                // the largest of 2^-25
      {std::ldexp(4000000000000001.0, -2), "10000000000000003e15"},  // the smallest of 2^-2
      {std::ldexp(9007199254740991.0, -2), "22517998136852478e15"},  // the largest
  };
  for (const auto& tie : ties) {
    EXPECT_EQ(digits_of(to_decimal17(tie.value)), tie.digits) << std::hexfloat << tie.value;
    EXPECT_EQ(digits_of(to_decimal17(tie.value)), reference_decimal17(tie.value));
  }
}

// The doubles nearest each power of ten from 10^-11 to 10^17, either side,
// keep their digits: none lies within half a unit of the 17th digit below
// it, where the 17 digits would round up to the next exponent.
TEST(Decimal17, DoublesNextToEachPowerOfTenKeepTheirDigits) {
  for (int n = -11; n <= 17; ++n) {
    const double power = std::strtod(("1e" + std::to_string(n)).c_str(), nullptr);
    for (double value : {std::nextafter(power, 0.0), power, std::nextafter(power, 1e300)}) {
      EXPECT_EQ(digits_of(to_decimal17(value)), reference_decimal17(value)) << std::hexfloat << value;
    }
  }
}

}  // namespace
