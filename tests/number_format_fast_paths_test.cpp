// The formats' fast paths against the formats as they were before them
// (every value through the 17 digits and the second rounding): the same
// text for every double, across the whole range, at every decimal fraction,
// and next to ties, where the fast paths must hand over to the digits rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "harness/binary64.hpp"
#include "harness/decimal17.hpp"
#include "harness/powers.hpp"
#include "number_texts.hpp"
#include "reference_number_format.hpp"

namespace {

std::string reference_file(double value) {
  char text[reference::max_number_text];
  return std::string(text, reference::format_fixed(value, text));
}

std::string reference_console(double value) {
  char text[reference::max_number_text];
  return std::string(text, reference::format_general(value, text));
}

double from_bits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// NUMBER_FORMAT_SAMPLES in the environment, for a longer run by hand.
long samples(long usual) {
  const char* asked = std::getenv("NUMBER_FORMAT_SAMPLES");
  return asked != nullptr ? std::atol(asked) : usual;
}

// Counts the values whose texts differ from the reference, showing the first.
class Comparison {
 public:
  void check(double value) {
    ++values_;
    const std::string file = file_text(value), console = console_text(value);
    const std::string file_before = reference_file(value), console_before = reference_console(value);
    if (file == file_before && console == console_before) return;
    if (differing_++ == 0) {
      ADD_FAILURE() << std::hexfloat << value << std::defaultfloat << ": \"" << console << "\" \"" << file
                    << "\", before \"" << console_before << "\" \"" << file_before << "\"";
    }
  }
  ~Comparison() { EXPECT_EQ(differing_, 0) << "values of " << values_ << " whose texts differ"; }

 private:
  long values_ = 0;
  long differing_ = 0;
};

TEST(FastPaths, MatchTheFormatsBeforeThemOverRandomDoubles) {
  std::mt19937_64 random(27);
  Comparison comparison;
  for (long i = samples(500000); i > 0; --i) {
    // Every other value uniform over the bit patterns; the rest between
    // 2^-40 and 2^40, where both fast paths and their edges lie.
    std::uint64_t bits = random();
    if (i % 2 == 0) {
      const std::uint64_t biased = binary64::exponent_bias - 40 + random() % 81;
      bits = (bits & (binary64::fraction_mask | binary64::sign_bit)) | biased << binary64::fraction_bits;
    }
    const double value = from_bits(bits);
    if (std::isfinite(value)) comparison.check(value);
  }
}

// Every fraction of the file's decimals (or, beyond a million of them, an
// even spread) after an integer part that the fast path writes with its
// decimals in one pass and after one it writes apart; every 13th after
// integer parts of other lengths; and the same numbers as the console's
// digits.
TEST(FastPaths, MatchTheFormatsBeforeThemAtEveryDecimalFraction) {
  const std::uint64_t fractions = pow10(file_decimals);
  const std::uint64_t stride = fractions > 1000000 ? fractions / 1000000 : 1;
  Comparison comparison;
  for (double integer : {0.0, 7.0, 42.0, 999.0, 9999.0, 12345678.0}) {
    const bool every = integer == 0.0 || integer == 9999.0;
    for (std::uint64_t r = 0; r < fractions; r += every ? stride : 13 * stride) {
      const double value = integer + static_cast<double>(r) / static_cast<double>(fractions);
      comparison.check(r % 2 == 0 ? value : -value);
    }
  }
}

// A tie written as a decimal, and the doubles around its nearest.
template <class Check>
void around(const std::string& tie, Check check) {
  double value = std::strtod(tie.c_str(), nullptr);
  for (int i = 0; i < 3; ++i) value = std::nextafter(value, 0.0);
  for (int i = 0; i < 7; ++i, value = std::nextafter(value, 1e300)) check(value);
}

// Rounded once from the exact value (glibc's printf expands it exactly);
// away from exact ties, that is the one rounding the fast paths make.
std::string once_rounded_file(double value) {
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", file_decimals, value);
  return text;
}

std::string once_rounded_digits(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", console_precision - 1, value);
  return text;
}

std::string reference_digits(double value) {
  const Decimal17 decimal = to_decimal17(value);
  const std::uint64_t unit = pow10(Decimal17::digits - console_precision);
  std::uint64_t digits = (decimal.significand + unit / 2) / unit;
  int exponent = decimal.exponent;
  if (digits == pow10(console_precision)) {
    digits /= 10;
    ++exponent;
  }
  std::string text = std::to_string(digits);
  text.insert(1, ".");
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "e%+03d", exponent);
  return text + suffix;
}

// Just below a tie of the last printed place, within half a unit of the
// 17th digit, the digits rule's first rounding lands on the tie and its
// second rounds up, where one rounding of the exact value rounds down: the
// fast paths must leave those values to the digits rule. Ties are built in
// every decade where the fast paths work (none of them exactly a double),
// and the test counts the values that need the digits rule, so that it is
// known to meet them.
TEST(FastPaths, LeaveTheValuesNextToTiesThatNeedItToTheDigitsRule) {
  std::mt19937_64 random(1227);
  Comparison comparison;
  long file_needing = 0, console_needing = 0;
  for (int decade = -file_decimals; decade <= 9; ++decade) {
    for (int i = 0; i < 600; ++i) {
      // Halfway between two multiples of 10^-d near 10^decade.
      const std::uint64_t top = pow10(decade + file_decimals + 1);
      const std::uint64_t units = top / 10 + random() % (top - top / 10);
      if ((2 * units + 1) % pow5(file_decimals) == 0) continue;  // exactly a double
      std::string tie = std::to_string(units) + "5";
      tie.insert(0, static_cast<std::size_t>(std::max(0, file_decimals + 2 - static_cast<int>(tie.size()))),
                 '0');
      tie.insert(tie.size() - static_cast<std::size_t>(file_decimals) - 1, ".");
      around(tie, [&](double value) {
        comparison.check(value);
        if (once_rounded_file(value) != reference_file(value)) ++file_needing;
      });
    }
  }
  for (int decade = -9; decade < console_precision - 1; ++decade) {
    for (int i = 0; i < 600; ++i) {
      // Halfway between two numbers of P significant digits near 10^decade.
      const std::uint64_t low = pow10(console_precision - 1);
      const std::uint64_t digits = low + random() % (9 * low);
      // (2 digits + 1) / 2 * 10^(decade - P + 1) is a double only where
      // 5^(P - 1 - decade) divides 2 digits + 1.
      if ((2 * digits + 1) % pow5(console_precision - 1 - decade) == 0) continue;
      const std::string tie = std::to_string(digits) + "5e" + std::to_string(decade - console_precision);
      around(tie, [&](double value) {
        comparison.check(value);
        if (once_rounded_digits(value) != reference_digits(value)) ++console_needing;
      });
    }
  }
  EXPECT_GT(file_needing, 100) << "values next to the file's ties that need the digits rule";
  EXPECT_GT(console_needing, 100) << "values next to the console's ties that need the digits rule";
}

}  // namespace
