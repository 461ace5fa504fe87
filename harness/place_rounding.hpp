#pragma once

#include <cstddef>
#include <cstdint>

#include "decimal17.hpp"
#include "powers.hpp"

// Rounding a decimal at the place its text prints last: the one rule by
// which the programs' formats (number_format.hpp), the table checker and
// the lab round digits they already have. A magnitude is held as
// digits * 10^place; the rule says what the digits beyond the printed place
// do to the last one kept.
//
// The tables round half away from zero: a tie goes up in magnitude, where
// C's printf would go to the even digit. Cutting the digits off is the
// other way a learner shortens a number by hand ("3.14159" to 4 decimals,
// "3.1415"), and the table checker tries it too. (A double's exact binary
// value rounded once, as printf rounds it, is judged by the checker in
// exact integers, tools/check/exact_decimal.hpp: that rounding has no digits
// to start from.)
enum class Rounding {
  half_away_from_zero,  // half a unit of the last kept place or more goes up
  toward_zero,          // the dropped digits are cut off
};

// digits * 10^place, a magnitude.
struct PlacedDigits {
  std::uint64_t digits;
  int place;
};

// The integer the digits make once the last `dropped` of them go, by the
// rule; dropped >= 0, and from 20 on nothing is left (every 64-bit integer
// is below half of 10^20).
//   round_off(2345, 1) -> 235        round_off(2345, 1, toward_zero) -> 234
//   round_off(2344, 1) -> 234        round_off(9996, 3) -> 10
//   round_off(4999, 4) -> 0          round_off(5000, 4) -> 1
inline std::uint64_t round_off(std::uint64_t digits, int dropped,
                               Rounding rule = Rounding::half_away_from_zero) {
  if (dropped > PowersOf10::max) return 0;
  const std::uint64_t unit = powers_of_10.value[dropped];
  const std::uint64_t kept = digits / unit;
  const std::uint64_t rest = digits - kept * unit;
  // rest >= unit / 2 without the half, which 10^0 does not have.
  const bool up = rule == Rounding::half_away_from_zero && rest >= unit - rest;
  return kept + (up ? 1 : 0);
}

// A double's 17 digits (decimal17.hpp) rounded at 10^place. A place at or
// below the 17th digit's keeps all 17 at the 17th digit's place. Zero stays
// zero.
//   0.1234565 (1.2345650000000000e-1) at 10^-6 -> {123457, -6}  (0.123457)
//   2.5 at 10^0 -> {3, 0}     0.004 at 10^-2 -> {0, -2}
//   0.1 at 10^-20 -> {10000000000000001, -17}
PlacedDigits round_at_place(const Decimal17& decimal, int place,
                            Rounding rule = Rounding::half_away_from_zero);

// A double's 17 digits rounded to `significant` significant digits (1 to 17):
// from 10^(significant - 1) up to below 10^significant, at the place of the
// last; a carry out of the first digit (9.9996 to 4 digits) moves the place
// up one. Zero stays zero.
//   0.010471975511965976 to 4 -> {1047, -5}   (0.01047)
//   9.9999 to 3 -> {100, -1}                   (10.0)
//   1.000000005 to 9 -> {100000001, -8}        (1.00000001, a tie)
PlacedDigits round_to_significant(const Decimal17& decimal, int significant,
                                  Rounding rule = Rounding::half_away_from_zero);

// The same on a decimal's text, for a number that has no double behind it
// (a learner's pi, the examples here): `text` is at most 19 digits with at
// most one point among them (at least one digit before or after it), after
// an optional minus sign. Writes the text rounded to `decimals` decimals
// (0 to max_rounded_decimals; no point for 0), zeros added where the text has
// fewer, and a NUL after it; returns its length, or 0 (and writes nothing)
// for a text of another form. A negative number that rounds to zero keeps
// its sign, as the file's "-0.000000" does.
//   round_at("2.345", 2)                          -> "2.35"   (a tie: away from zero)
//   round_at("-2.345", 2)                         -> "-2.35"
//   round_at("2.3449", 2)                         -> "2.34"
//   round_at("9.995", 2)                          -> "10.00"  (the carry)
//   round_at("0.5", 0)                            -> "1"
//   round_at("0.0049", 2)                         -> "0.00"
//   round_at("-0.005", 2)                         -> "-0.01"
//   round_at("-0.004", 2)                         -> "-0.00"
//   round_at("2.5", 3)                            -> "2.500"
//   round_at("12", 1)                             -> "12.0"
//   round_at("2.349", 2, Rounding::toward_zero)   -> "2.34"
//   round_at("3.14159", 4, Rounding::toward_zero) -> "3.1415"
//   round_at("-2.999", 1, Rounding::toward_zero)  -> "-2.9"
constexpr int max_rounded_decimals = 40;
// A sign, up to 19 integer digits (18 and a carry), the point, the decimals
// and the NUL.
constexpr std::size_t max_rounded_text = 1 + PowersOf10::max + 1 + max_rounded_decimals + 1;
std::size_t round_at(const char* text, int decimals, char* out,
                     Rounding rule = Rounding::half_away_from_zero);
