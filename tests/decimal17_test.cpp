// The exact conversion to 17 digits on doubles of every exponent, against
// references of its own: the library's text and glibc's full expansion for
// the digits, schoolbook integers for the table of powers of ten. Built
// with DECIMAL17_COUNT_LIBRARY_TRIPS, which counts the conversions left to
// the library.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "decimal17_reference.hpp"
#include "harness/decimal17.hpp"
#include "harness/powers_of_ten_wide.hpp"

extern unsigned long decimal17_library_trips;

namespace {

// An unsigned integer in 32-bit words, lowest first, with only what the
// table's check needs.
using Big = std::vector<std::uint32_t>;

Big from_words(std::uint64_t high, std::uint64_t low) {
  return {static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(low >> 32),
          static_cast<std::uint32_t>(high), static_cast<std::uint32_t>(high >> 32)};
}

Big times(Big a, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& word : a) {
    carry += std::uint64_t{word} * factor;
    word = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  if (carry != 0) a.push_back(static_cast<std::uint32_t>(carry));
  return a;
}

Big power(std::uint32_t base, int n) {
  Big result{1};
  for (int i = 0; i < n; ++i) result = times(result, base);
  return result;
}

Big shifted_left(const Big& a, int n) {
  Big result(static_cast<std::size_t>(n / 32), 0);
  std::uint32_t carry = 0;
  for (std::uint32_t word : a) {
    result.push_back(n % 32 == 0 ? word : (word << (n % 32)) | carry);
    carry = n % 32 == 0 ? 0 : word >> (32 - n % 32);
  }
  result.push_back(carry);
  return result;
}

Big plus(const Big& a, const Big& b) {
  Big result;
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    carry += (i < a.size() ? a[i] : 0) + std::uint64_t{i < b.size() ? b[i] : 0};
    result.push_back(static_cast<std::uint32_t>(carry));
    carry >>= 32;
  }
  result.push_back(static_cast<std::uint32_t>(carry));
  return result;
}

Big multiplied(const Big& a, const Big& b) {
  Big result{0};
  for (std::size_t i = 0; i < b.size(); ++i) result = plus(result, shifted_left(times(a, b[i]), static_cast<int>(32 * i)));
  return result;
}

// -1, 0 or 1 as a is below, equal to or above b.
int compare(Big a, Big b) {
  while (!a.empty() && a.back() == 0) a.pop_back();
  while (!b.empty() && b.back() == 0) b.pop_back();
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// Each entry T, its exponent e = floor(log2 10^q) - 127: T has 128 bits,
// and T * 2^e <= 10^q < (T + 1) * 2^e, in integers (both sides scaled by
// 2^-e or 10^-q where those are fractions).
TEST(PowersOf10Wide, EachIsItsPowerCutAfter128Bits) {
  constexpr PowersOf10Wide powers{};
  constexpr SignificandsOf10 significands{powers};
  for (int q = PowersOf10Wide::min; q <= PowersOf10Wide::max; ++q) {
    const WideSignificand entry = powers.value[q - PowersOf10Wide::min];
    const int e = powers.binary_exponent[q - PowersOf10Wide::min] - 127;
    ASSERT_EQ(entry.high >> 63, 1u) << "10^" << q;
    const Big t = from_words(entry.high, entry.low);
    const Big t_next = plus(t, Big{1});
    const Big ten_q = power(10, q < 0 ? -q : q);
    Big low_side, value, high_side;
    if (q >= 0 && e >= 0) {
      low_side = shifted_left(t, e), value = ten_q, high_side = shifted_left(t_next, e);
    } else if (q >= 0) {
      low_side = t, value = shifted_left(ten_q, -e), high_side = t_next;
    } else {
      // T * 2^e <= 10^q  <=>  T * 10^-q <= 2^-e, with e < 0.
      ASSERT_LT(e, 0);
      low_side = multiplied(t, ten_q), value = shifted_left(Big{1}, -e), high_side = multiplied(t_next, ten_q);
    }
    EXPECT_LE(compare(low_side, value), 0) << "10^" << q << " is below its entry";
    EXPECT_LT(compare(value, high_side), 0) << "10^" << q << " is 1 or more above its entry";
    if (q >= 0 && q <= 55) {
      EXPECT_EQ(compare(low_side, value), 0) << "10^" << q << " is exact";
    }
    EXPECT_EQ(significands.value[q - PowersOf10Wide::min].high, entry.high);
    EXPECT_EQ(significands.value[q - PowersOf10Wide::min].low, entry.low);
  }
}

double from_bits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The exact value's 17 digits. The library's scientific text of 17 digits
// rounds the exact value half to even, the digits rule's rounding wherever
// there is no tie; the ties lie between 2^-25 and 2^53, where glibc's full
// expansion decides instead.
std::string exact_digits(double value) {
  const double magnitude = std::fabs(value);
  if (magnitude >= 0x1p-25 && magnitude <= 0x1p53) return reference_decimal17(magnitude);
  char text[40];
  const auto end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
                                 Decimal17::digits - 1);
  const std::string library(text, end.ptr);
  const std::size_t e = library.find('e');
  if (end.ec != std::errc() || e != Decimal17::digits + 1) return "no text: " + library;
  return library.substr(0, 1) + library.substr(2, e - 2) + "e" + std::to_string(std::stoi(library.substr(e + 1)));
}

// A million bit patterns: every exponent about equally often, subnormals
// one in 2048. None of them may take the library's way.
TEST(Decimal17Exact, MatchesTheExactValueOnAMillionRandomBitPatterns) {
  std::mt19937_64 random(20261218);
  decimal17_library_trips = 0;
  int compared = 0;
  while (compared < 1000000) {
    const double value = from_bits(random());
    if (!std::isfinite(value)) continue;
    ++compared;
    ASSERT_EQ(digits_of(to_decimal17(value)), exact_digits(value)) << std::hexfloat << value;
  }
  EXPECT_EQ(decimal17_library_trips, 0u) << "conversions left to the library out of a million";
}

// The ends of each binade, where the decimal exponent's guess is tried
// against the next; powers of ten, where the 17 digits change length; the
// extremes; subnormals of every width; and the doubles either side of ties.
TEST(Decimal17Exact, MatchesTheExactValueAtTheEdges) {
  std::vector<double> values = {std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::min(),
                                std::nextafter(std::numeric_limits<double>::min(), 0.0)};
  for (int n = -1074; n <= 1023; ++n) {
    const double power_of_two = std::ldexp(1.0, n);
    values.push_back(power_of_two);
    values.push_back(std::nextafter(power_of_two, 0.0));
  }
  for (int n = -324; n <= 308; ++n) {
    const double power_of_ten = std::strtod(("1e" + std::to_string(n)).c_str(), nullptr);
    const double half_below = std::strtod(("9.99999999999999995e" + std::to_string(n - 1)).c_str(), nullptr);
    for (double value : {power_of_ten, half_below}) {
      values.push_back(std::nextafter(value, 0.0));
      values.push_back(value);
      values.push_back(std::nextafter(value, std::numeric_limits<double>::infinity()));
    }
  }
  std::mt19937_64 random(17);
  for (int width = 1; width <= 52; ++width) {
    for (int i = 0; i < 20; ++i) {
      values.push_back(from_bits((std::uint64_t{1} << (width - 1)) | (random() & ((std::uint64_t{1} << (width - 1)) - 1))));
    }
  }
  std::uint64_t power_of_5 = 1;
  for (int j = 1; j <= 25; ++j) {
    power_of_5 *= 5;
    const std::uint64_t lowest = (UINT64_C(100000000000000000) + power_of_5 - 1) / power_of_5;
    const std::uint64_t highest = std::min(UINT64_C(999999999999999999) / power_of_5, (UINT64_C(1) << 53) - 1);
    if (lowest > highest) continue;
    for (int i = 0; i < 20; ++i) {
      const double tie = std::ldexp(static_cast<double>((lowest + random() % (highest - lowest + 1)) | 1), -j);
      values.push_back(std::nextafter(tie, 0.0));
      values.push_back(std::nextafter(tie, 1.0e300));
    }
  }
  for (double value : values) {
    if (value == 0 || !std::isfinite(value)) continue;
    ASSERT_EQ(digits_of(to_decimal17(value)), reference_decimal17(value)) << std::hexfloat << value;
    ASSERT_EQ(digits_of(to_decimal17(-value)), reference_decimal17(value)) << std::hexfloat << -value;
  }
}

}  // namespace
