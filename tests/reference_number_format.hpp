#pragma once

// The number formats as they were before their fast paths: every field
// through the 17-digit conversion, then rounded once more by division. Kept
// as the reference that the fast paths must match byte for byte (tests) and
// beat (benchmarks); it shares only to_decimal17 and the counts of digits
// with them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "harness/decimal17.hpp"
#include "harness/number_format.hpp"

namespace reference {

constexpr int general_precision = console_precision;
constexpr int fixed_decimals = file_decimals;
constexpr std::size_t max_number_text = ::max_number_text;

constexpr std::uint64_t powers_of_10[] = {
    UINT64_C(1),
    UINT64_C(10),
    UINT64_C(100),
    UINT64_C(1000),
    UINT64_C(10000),
    UINT64_C(100000),
    UINT64_C(1000000),
    UINT64_C(10000000),
    UINT64_C(100000000),
    UINT64_C(1000000000),
    UINT64_C(10000000000),
    UINT64_C(100000000000),
    UINT64_C(1000000000000),
    UINT64_C(10000000000000),
    UINT64_C(100000000000000),
    UINT64_C(1000000000000000),
    UINT64_C(10000000000000000),
    UINT64_C(100000000000000000),
};

// value / 10^n, rounded half away from zero (value is not negative), for
// n from 0 to 17.
inline std::uint64_t round_off_digits(std::uint64_t value, int n) {
  if (n == 0) return value;
  const std::uint64_t unit = powers_of_10[n];
  return (value + unit / 2) / unit;
}

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The last `count` decimal digits of value, with leading zeros. Integers of
// 32 bits make the pairs cheaper where the value allows them.
template <typename Unsigned>
char* put_digit_pairs(char* out, Unsigned value, int count) {
  int i = count;
  while (i >= 2) {
    std::memcpy(out + i - 2, digit_pairs + 2 * (value % 100), 2);
    value /= 100;
    i -= 2;
  }
  if (i == 1) out[0] = static_cast<char>('0' + value % 10);
  return out + count;
}

inline char* put_digits(char* out, std::uint64_t value, int count) {
  if (value <= UINT32_MAX) return put_digit_pairs(out, static_cast<std::uint32_t>(value), count);
  return put_digit_pairs(out, value, count);
}

// The digits of value, at least one, ending just before `end`; returns
// where they start.
template <typename Unsigned>
char* put_digits_backward(char* end, Unsigned value) {
  while (value >= 100) {
    end -= 2;
    std::memcpy(end, digit_pairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10) {
    end -= 2;
    std::memcpy(end, digit_pairs + 2 * value, 2);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

inline char* put_zeros(char* out, int count) {
  std::memset(out, '0', static_cast<std::size_t>(count));
  return out + count;
}

// Infinities and NaN never occur in the programs' tables; they get the
// conventional short texts.
inline std::size_t format_non_finite(double value, char* out) {
  const char* text = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
  const std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return length;
}

inline std::size_t format_general(double value, char* out) {
  if (!std::isfinite(value)) return format_non_finite(value, out);
  char* p = out;
  if (value < 0) *p++ = '-';
  const Decimal17 decimal = to_decimal17(value);
  std::uint64_t digits = round_off_digits(decimal.significand, Decimal17::digits - general_precision);
  int exponent = decimal.exponent;
  if (digits == powers_of_10[general_precision]) {
    digits /= 10;
    ++exponent;
  }
  int significant = general_precision;
  while (significant > 1 && digits % 10 == 0) {
    digits /= 10;
    --significant;
  }
  char text[general_precision];
  put_digits(text, digits, significant);

  if (exponent >= -4 && exponent < general_precision) {
    if (exponent < 0) {
      *p++ = '0';
      *p++ = '.';
      p = put_zeros(p, -exponent - 1);
      std::memcpy(p, text, static_cast<std::size_t>(significant));
      return static_cast<std::size_t>(p + significant - out);
    }
    const int integer_digits = exponent + 1;
    if (significant <= integer_digits) {
      std::memcpy(p, text, static_cast<std::size_t>(significant));
      p = put_zeros(p + significant, integer_digits - significant);
      return static_cast<std::size_t>(p - out);
    }
    std::memcpy(p, text, static_cast<std::size_t>(integer_digits));
    p += integer_digits;
    *p++ = '.';
    std::memcpy(p, text + integer_digits, static_cast<std::size_t>(significant - integer_digits));
    return static_cast<std::size_t>(p + significant - integer_digits - out);
  }

  *p++ = text[0];
  if (significant > 1) {
    *p++ = '.';
    std::memcpy(p, text + 1, static_cast<std::size_t>(significant - 1));
    p += significant - 1;
  }
  *p++ = 'e';
  *p++ = exponent < 0 ? '-' : '+';
  p = put_digits(p, static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent), 3);
  return static_cast<std::size_t>(p - out);
}

inline char* format_fixed_ending_at(double value, char* end) {
  if (!std::isfinite(value)) {
    char text[8];
    const std::size_t length = format_non_finite(value, text);
    return static_cast<char*>(std::memcpy(end - length, text, length));
  }
  const Decimal17 decimal = to_decimal17(value);
  // The 17 digits end at the place 10^(exponent - 16); the text ends at 10^-6.
  const int surplus = Decimal17::digits - 1 - fixed_decimals - decimal.exponent;
  char* p = end;
  if (surplus < 0) {
    // Places after the 17th digit are zeros; the point goes in before the
    // last six. Written forwards, then moved into place.
    char text[max_number_text];
    char* q = put_digits(text, decimal.significand, Decimal17::digits);
    q = put_zeros(q, -surplus);
    std::memmove(q - fixed_decimals + 1, q - fixed_decimals, fixed_decimals);
    q[-fixed_decimals] = '.';
    const std::size_t length = static_cast<std::size_t>(q + 1 - text);
    p = static_cast<char*>(std::memcpy(end - length, text, length));
  } else {
    // Beyond 17 dropped digits the value lies below 10^-7: it rounds to zero.
    const std::uint64_t units =
        surplus > Decimal17::digits ? 0 : round_off_digits(decimal.significand, surplus);
    const auto fraction = static_cast<std::uint32_t>(units % powers_of_10[fixed_decimals]);
    const std::uint64_t integer = units / powers_of_10[fixed_decimals];
    p -= fixed_decimals;
    put_digits(p, fraction, fixed_decimals);
    *--p = '.';
    p = integer <= UINT32_MAX ? put_digits_backward(p, static_cast<std::uint32_t>(integer))
                              : put_digits_backward(p, integer);
  }
  if (value < 0) *--p = '-';
  return p;
}

inline std::size_t format_fixed(double value, char* out) {
  char text[max_number_text];
  char* const end = text + max_number_text;
  const char* start = format_fixed_ending_at(value, end);
  const auto length = static_cast<std::size_t>(end - start);
  std::memcpy(out, start, length);
  return length;
}

}  // namespace reference
