#include "decimal17.hpp"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "binary64.hpp"
#include "powers.hpp"
#include "powers_of_ten_wide.hpp"
#include "wide_product.hpp"

// The window where the exact path cannot decide is so narrow that no
// double is known to fall in it: DECIMAL17_COUNT_LIBRARY_TRIPS, for a test
// build only, counts the conversions that take the library's way there.
#if defined(DECIMAL17_COUNT_LIBRARY_TRIPS)
extern unsigned long decimal17_library_trips;
unsigned long decimal17_library_trips = 0;
#define DECIMAL17_NOTE_LIBRARY_TRIP() (++decimal17_library_trips)
#else
#define DECIMAL17_NOTE_LIBRARY_TRIP() ((void)0)
#endif

namespace {

constexpr std::uint64_t pow10_17 = pow10(Decimal17::digits);

// ---------------------------------------------------------------------------
// The exact path, for every finite double.
//
// A double is m * 2^(top - 63) with 2^63 <= m < 2^64 (its significand moved
// up to the top bit, subnormals included) and 2^top <= value < 2^(top + 1).
// X = floor(top * log10(2)) is its decimal exponent or one less: with
// q = 16 - X, value * 10^q lies in [10^16, 2 * 10^17) (checked below for
// every top), and where its integer part reaches 10^17, X + 1 is the
// exponent and value * 10^(q - 1) lies in [10^16, 2 * 10^16).
//
// From the table, 10^q = (T + d) * 2^(L - 127) with L = floor(log2 10^q),
// 2^127 <= T < 2^128 and 0 <= d < 1, so
//   value * 10^q = m (T + d) / 2^s,  s = 63 - top - L + 127 = 128 + r.
// The 192-bit product P = m T, whose top 128 bits the 64x128 product below
// keeps exactly (its lowest word is not needed), falls short of m (T + d)
// by m d < 2^64: in 2^-s units the exact scaled value lies in
// [P, P + 2^64). With 1 <= r <= 63 (checked below) the integer part is the
// top word shifted right by r, and the fraction F the top word's lowest r
// bits followed by the middle and lowest words.
//   If F is one half or more, the exact fraction is too, or it carries into
//   the next integer: either way the value rounds to the integer part plus
//   one. If F is below one half by 2^64 or more, so is the exact fraction,
//   and the value rounds down; its integer part cannot have carried. Only
//   in between, F's lowest r bits of the top word 01...1 and the middle
//   word all ones, can the truncation hide the rounding: a window of 2^64
//   of the 2^(128 + r) units from one integer to the next, under 2^-65 of
//   them, that only the library's conversion decides. The table is exact
//   (d = 0) for 0 <= q <= 55, whose values it holds: there F is exact and
//   decides alone. Every tie lies there (between 2^-25 and 2^53, see
//   below). An 18-digit integer part is not divided by ten, where a carry
//   the truncation hides would change the last digit: the second product,
//   with 10^(q - 1), rounds once, at its binary point.
constexpr PowersOf10Wide powers_of_10_wide{};
constexpr SignificandsOf10 significands_of_10{powers_of_10_wide};
constexpr int last_exact_power_of_10 = 55;

// floor(q * log2(10)) (Dragonbox's multiplier), the shift taken of a
// non-negative number; checked against the table below.
constexpr int floor_log2_pow10(int q) {
  constexpr std::int64_t multiplier = 1741647, offset = std::int64_t{1} << 19;
  return static_cast<int>(((q + offset) * multiplier >> 19) - multiplier);
}

// floor(top * log10(2)) for -1650 <= top <= 1650 (Ryu's multiplier).
constexpr int floor_log10_pow2(int top) {
  return top >= 0 ? (top * 78913) >> 18 : -(((-top) * 78913) >> 18) - 1;
}

// The binary exponents of the doubles: the smallest subnormal's to the
// largest double's.
constexpr int top_min = 1 - binary64::significand_bias;
constexpr int top_max = binary64::special_exponent - 1 - binary64::exponent_bias;

constexpr bool log2_formula_holds() {
  for (int q = PowersOf10Wide::min; q <= PowersOf10Wide::max; ++q) {
    if (floor_log2_pow10(q) != powers_of_10_wide.binary_exponent[q - PowersOf10Wide::min]) return false;
  }
  return true;
}
static_assert(log2_formula_holds(), "floor(q log2 10) by multiplication over the table");

// 2^top * 10^q against 10^n (16 <= n <= 55, exact in the table): -1 below,
// 0 equal, 1 above. 2^top * 10^q = (T + d) * 2^(top + L - 127) with
// T + d in [2^127, 2^128), so the exponents decide unless equal, and then
// T + d against the integer T_n: T < T_n means T + d < T_n.
constexpr int compare_with_power_of_10(int top, int q, int n) {
  const int exponent = top + powers_of_10_wide.binary_exponent[q - PowersOf10Wide::min];
  const int exponent_n = powers_of_10_wide.binary_exponent[n - PowersOf10Wide::min];
  if (exponent != exponent_n) return exponent < exponent_n ? -1 : 1;
  const WideSignificand t = powers_of_10_wide.value[q - PowersOf10Wide::min];
  const WideSignificand t_n = powers_of_10_wide.value[n - PowersOf10Wide::min];
  if (t.high != t_n.high) return t.high < t_n.high ? -1 : 1;
  if (t.low != t_n.low) return t.low < t_n.low ? -1 : 1;
  return q >= 0 && q <= last_exact_power_of_10 ? 0 : 1;
}

constexpr int fraction_bits_in_top_word(int top, int q) {
  return 62 - top - powers_of_10_wide.binary_exponent[q - PowersOf10Wide::min];
}

constexpr bool in_table(int q) { return q >= PowersOf10Wide::min && q <= PowersOf10Wide::max; }

// For every binade: q and q - 1 in the table, 10^16 <= 2^top * 10^q and
// 2^(top + 1) * 10^q <= 2 * 10^17, so value * 10^q lies in
// [10^16, 2 * 10^17) and value * 10^(q - 1) below 2 * 10^16; r from 1 to
// 63 for both.
constexpr bool exact_range_holds() {
  for (int top = top_min; top <= top_max; ++top) {
    const int q = Decimal17::digits - 1 - floor_log10_pow2(top);
    if (!in_table(q) || !in_table(q - 1)) return false;
    if (compare_with_power_of_10(top, q, Decimal17::digits - 1) < 0) return false;
    if (compare_with_power_of_10(top, q, Decimal17::digits) > 0) return false;
    const int r = fraction_bits_in_top_word(top, q), r_next = fraction_bits_in_top_word(top, q - 1);
    if (r < 1 || r > 63 || r_next < 1 || r_next > 63) return false;
  }
  return true;
}
static_assert(exact_range_holds(), "every binade's 17 digits from one table entry");
static_assert(last_exact_power_of_10 <= PowersOf10Wide::max &&
                  powers_of_10_wide.binary_exponent[last_exact_power_of_10 - PowersOf10Wide::min] -
                          last_exact_power_of_10 <
                      128,
              "5^q has at most 128 bits up to the last exact power");

// value * 10^q = m * 2^(top - 63) * 10^q, its integer part and whether it
// rounds up at the binary point; undecided in the window.
struct Scaled {
  std::uint64_t integer;
  bool rounds_up;
  bool undecided;
};

Scaled scale(std::uint64_t m, int top, int q) {
  const int r = 62 - top - floor_log2_pow10(q);
  const WideSignificand power = significands_of_10.value[q - PowersOf10Wide::min];
  const WideProduct upper = wide_product(m, power.high);
  const WideProduct lower = wide_product(m, power.low);
  const std::uint64_t middle = upper.low + lower.high;
  const std::uint64_t high = upper.high + (middle < upper.low ? 1 : 0);
  const std::uint64_t fraction = high & ((std::uint64_t{1} << r) - 1);
  const std::uint64_t half = std::uint64_t{1} << (r - 1);
  const bool exact = q >= 0 && q <= last_exact_power_of_10;
  return {high >> r, fraction >= half, fraction == half - 1 && middle == UINT64_MAX && !exact};
}

// The library's conversion, where the exact path's truncated product
// cannot decide. It rounds ties to even where the digits rule rounds them
// away from zero, but no double there is a tie at the 17th digit. A double
// m * 2^-j (m odd, j > 0) expands exactly to (m * 5^j) * 10^-j, whose
// digits are those of m * 5^j, the last a 5: a tie exactly when m * 5^j
// has 18 digits. With m < 2^53 that needs 5^j > 10^17 / 2^53, so j >= 2,
// and 5^j < 10^18, so j <= 25: every tie lies between 2^-25 (about 3.0e-8)
// and (2^53 - 1) / 4 (about 2.3e15). An integer tie would have an odd part
// of 18 digits, more than 53 bits hold. Those decimal exponents, -8 to 15,
// take q from 1 to 24: exact table entries, where the window is never
// taken.
//
// Kept out of line and apart: inlined, its buffer and the library call
// would give every conversion a stack frame that only these values need.
#if defined(__GNUC__)
__attribute__((noinline, cold))
#elif defined(_MSC_VER)
__declspec(noinline)
#endif
Decimal17 convert_by_library(double magnitude) {
  DECIMAL17_NOTE_LIBRARY_TRIP();
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, magnitude,
                                 std::chars_format::scientific, Decimal17::digits - 1);
  assert(end.ec == std::errc());
  Decimal17 result{static_cast<std::uint64_t>(text[0] - '0'), 0};
  const char* p = text + 2;
  for (; *p != 'e'; ++p) result.significand = result.significand * 10 + (*p - '0');
  std::from_chars(p + 2, end.ptr, result.exponent);
  if (p[1] == '-') result.exponent = -result.exponent;
  return result;
}

}  // namespace

Decimal17 to_decimal17(double value) {
  const std::uint64_t bits = binary64::bits_of(value) & ~binary64::sign_bit;
  const int biased = binary64::biased_exponent(bits);
  if (biased == binary64::special_exponent || bits == 0) return {0, 0};
  // The significand up to the top bit: m * 2^(top - 63).
  std::uint64_t m;
  int top;
  if (biased != 0) {
    m = ((bits & binary64::fraction_mask) | binary64::hidden_bit) << (63 - binary64::fraction_bits);
    top = biased - binary64::exponent_bias;
  } else {
    // A subnormal: bits * 2^(1 - significand_bias), shifted up.
    m = bits;
    top = 63 + 1 - binary64::significand_bias;
    while ((m >> 63) == 0) {
      m <<= 1;
      --top;
    }
  }
  int exponent = floor_log10_pow2(top);
  Scaled scaled = scale(m, top, Decimal17::digits - 1 - exponent);
  if (scaled.integer >= pow10_17) {
    ++exponent;
    scaled = scale(m, top, Decimal17::digits - 1 - exponent);
  }
  if (scaled.undecided) return convert_by_library(std::fabs(value));
  const std::uint64_t significand = scaled.integer + (scaled.rounds_up ? 1 : 0);
  // 17 nines and at least half a unit more: 10^16 of the next exponent.
  if (significand == pow10_17) return {pow10_17 / 10, exponent + 1};
  return {significand, exponent};
}
