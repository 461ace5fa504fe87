/*
 * Rounds magnitudes held as an integer and a power of ten, each function working out how many
 * digits to drop and leaving the rule to round_off. Two start from a double's 17 digits; the third
 * parses text into the same kind of integer and prints the result.
 */
#include "place_rounding.hpp"

#include <cstring>

namespace {

// The place of the 17th digit.
int last_place_of(const Decimal17& decimal) { return decimal.exponent - (Decimal17::digits - 1); }

}  // namespace

PlacedDigits round_at_place(const Decimal17& decimal, int place, Rounding rule) {
  const int last = last_place_of(decimal);
  if (place <= last) return {decimal.significand, last};
  // Far beyond the 17 digits the difference would overflow an int; nothing
  // is left there anyway.
  const long dropped = static_cast<long>(place) - last;
  return {dropped > PowersOf10::max ? 0 : round_off(decimal.significand, static_cast<int>(dropped), rule), place};
}

PlacedDigits round_to_significant(const Decimal17& decimal, int significant, Rounding rule) {
  const int last = last_place_of(decimal);
  if (significant >= Decimal17::digits) return {decimal.significand, last};
  const std::uint64_t digits = round_off(decimal.significand, Decimal17::digits - significant, rule);
  const int place = last + (Decimal17::digits - significant);
  // A carry gives one digit too many: 9.9999 to 3 makes 1000 at 10^-2, stored as 100 at 10^-1. The
  // division is exact, since only a power of ten gets here.
  if (digits == powers_of_10.value[significant]) return {digits / 10, place + 1};
  return {digits, place};
}

std::size_t round_at(const char* text, int decimals, char* out, Rounding rule) {
  if (decimals < 0 || decimals > max_rounded_decimals) return 0;
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  std::uint64_t digits = 0;
  int count = 0, text_decimals = 0;
  bool point = false;
  for (; *p != '\0'; ++p) {
    if (*p == '.' && !point) {
      point = true;
    } else if (*p >= '0' && *p <= '9' && count < PowersOf10::max) {
      digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
      ++count;
      if (point) ++text_decimals;
    } else {
      return 0;
    }
  }
  // Refuses "", "-" and "."; out is still untouched.
  if (count == 0) return 0;
  // The decimals the digits give, then zeros for the rest.
  const int shown = decimals < text_decimals ? decimals : text_decimals;
  // Both counts include leading zeros, so "0.0049" is 49 with 4 decimals, and dropping 2 leaves 0.
  digits = round_off(digits, text_decimals - shown, rule);
  char reversed[max_rounded_text];
  int length = 0;
  // Digits come out last first. The i == shown test forces one integer digit when nothing is left,
  // so 0 with 2 decimals still gives "0.00".
  for (int i = 0; i < shown || digits != 0 || i == shown; ++i) {
    reversed[length++] = static_cast<char>('0' + digits % 10);
    digits /= 10;
    if (i + 1 == shown) reversed[length++] = '.';
  }
  char* q = out;
  if (negative) *q++ = '-';
  for (int i = length - 1; i >= 0; --i) *q++ = reversed[i];
  if (decimals > shown) {
    // The loop writes no point when shown is 0, so "12" to 1 decimal gets it here, before the
    // zeros.
    if (shown == 0) *q++ = '.';
    std::memset(q, '0', static_cast<std::size_t>(decimals - shown));
    q += decimals - shown;
  }
  *q = '\0';
  return static_cast<std::size_t>(q - out);
}
