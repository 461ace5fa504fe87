#include "number_format.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "binary64.hpp"
#include "decimal17.hpp"
#include "place_rounding.hpp"
#include "powers.hpp"
#include "wide_product.hpp"

// Each format has a fast path for the magnitudes the programs print and the
// digits rule's own path (the 17 digits, then the second rounding) for the
// rest. The fast path rounds the exact binary value once, from one 128-bit
// product. That gives the digits rule's answer everywhere except where the
// first rounding, at the 17th digit, can carry the value up onto the tie of
// the second: just below a tie, within half a unit of the 17th digit. Those
// values, a narrow window below each tie, go the digits rule's way.
//
// NUMBER_FORMAT_WINDOW_NARROWED_BY=n, for a test build only, narrows both
// windows by n bits, so that the test can see the fast paths alone fail the
// digits rule where the windows are needed.
#if !defined(NUMBER_FORMAT_WINDOW_NARROWED_BY)
#define NUMBER_FORMAT_WINDOW_NARROWED_BY 0
#endif

#if defined(__GNUC__)
#define NUMBER_FORMAT_SLOW_PATH __attribute__((noinline, cold))
#elif defined(_MSC_VER)
#define NUMBER_FORMAT_SLOW_PATH __declspec(noinline)
#else
#define NUMBER_FORMAT_SLOW_PATH
#endif

namespace {

// The number of bits of n, and floor(log2(n)) for n > 0.
constexpr int bit_width(std::uint64_t n) {
  int bits = 0;
  for (; n != 0; n >>= 1) ++bits;
  return bits;
}

constexpr int half_shift = 63;  // a product's low word, 2^-64 units, at one half
constexpr std::uint64_t one_half = std::uint64_t{1} << half_shift;

// ---------------------------------------------------------------------------
// Digits.

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Exactly `count` digits of value < 10^count, with leading zeros, by
// fixed-point multiplication: value / 10^(count - first) as a fraction of
// 2^57 gives the first one or two digits in its integer part, and every
// further multiplication of the fraction by 100 the next pair. With
// point < count, a decimal point goes in before digit `point` and the
// digits from there on move one place to the right.
//   requires: 1 <= count <= 9. The product's excess over the true quotient,
//   below 10^count / 2^57, grows a hundredfold with each pair and must stay
//   below the last digit's unit: 2^57 >= 10^(2 count - first) (checked
//   below). The first product stays below 100 * 2^57 < 2^64.
constexpr int fixed_point_shift = 57;
constexpr std::uint64_t fixed_point_mask = (std::uint64_t{1} << fixed_point_shift) - 1;

// One group of digits (a pair, or the first digit alone) starting at digit
// i, placed around the point; then the groups after it.
template <int i, int size, int count, int point>
void put_digit_groups(char* out, std::uint64_t fraction) {
  const char* digits = digit_pairs + 2 * (fraction >> fixed_point_shift) + (2 - size);
  if (i + size <= point) {
    std::memcpy(out + i, digits, size);
  } else if (i >= point) {
    std::memcpy(out + i + 1, digits, size);
  } else {
    out[i] = digits[0];
    out[i + 2] = digits[1];
  }
  if constexpr (i + size < count) {
    put_digit_groups<i + size, 2, count, point>(out, (fraction & fixed_point_mask) * 100);
  }
}

template <int count, int point = count>
void put_fixed_digits(char* out, std::uint32_t value) {
  constexpr int first = count % 2 == 0 ? 2 : 1;
  static_assert(count >= 1 && count <= 9 && point >= 1 && point <= count,
                "a value of 32 bits, a point inside");
  static_assert((std::uint64_t{1} << fixed_point_shift) >= pow10(2 * count - first),
                "the fraction's excess stays below the last digit's unit");
  constexpr std::uint64_t scale = (std::uint64_t{1} << fixed_point_shift) / pow10(count - first) + 1;
  static_assert(scale <= UINT64_MAX / pow10(count), "the first product stays below 2^64");
  put_digit_groups<0, first, count, point>(out, value * scale);
  if (point < count) out[point] = '.';
}

// The digits of value, at least one, ending just before `end`; returns
// where they start. By division, for any value.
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

template <int count>
char* put_last_digits(char* end, std::uint64_t value) {
  put_fixed_digits<count>(end - count, static_cast<std::uint32_t>(value));
  return end - count;
}

// The same for integer parts: below 10^8, found among the counts by three
// comparisons and written by fixed-point multiplication.
char* put_integer_backward(char* end, std::uint64_t value) {
  if (value < pow10(4)) {
    if (value < pow10(2))
      return value < pow10(1) ? put_last_digits<1>(end, value) : put_last_digits<2>(end, value);
    return value < pow10(3) ? put_last_digits<3>(end, value) : put_last_digits<4>(end, value);
  }
  if (value < pow10(6))
    return value < pow10(5) ? put_last_digits<5>(end, value) : put_last_digits<6>(end, value);
  if (value < pow10(8))
    return value < pow10(7) ? put_last_digits<7>(end, value) : put_last_digits<8>(end, value);
  return put_digits_backward(end, value);
}

char* put_zeros(char* out, int count) {
  std::memset(out, '0', static_cast<std::size_t>(count));
  return out + count;
}

// Infinities and NaN never occur in the programs' tables; they get the
// conventional short texts.
std::size_t format_non_finite(double value, char* out) {
  const char* text = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
  const std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return length;
}

// ---------------------------------------------------------------------------
// File: the value in units of 10^-d, d = file_decimals.
//
// A double m * 2^-s times 10^d is m * 5^d * 2^(d - s), which is m * C / 2^64
// with C = 5^d * 2^(64 + d - s): the 128-bit product m * C holds the integer
// part in its high word and the fraction in its low word, both exact.
//   requires: C an integer below 2^64, so file_min_shift <= s <= file_max_shift.
//
// The digits rule's first rounding works at the 17th significant digit,
// whose unit is at most value * 10^-16 < 2^(53 - s) * 10^-16; in 2^-64
// units of 10^-d, half of it is below 2^(116 - s) / 10^(16 - d), whose
// floor is file_window_top >> (s - file_min_shift). The tie
// (U + 1/2) * 10^-d and U * 10^-d have at most 17 digits while
// value < 10^(16 - d), so the first rounding leaves them in place and moves
// no value across them: only a value within that half unit below the tie can
// land on it and be rounded up where the exact value rounds down.
//   requires: 2^(53 - file_min_shift) <= 10^(16 - d), and a window of at
//   most 2^63, half the low word.

// floor(2^n / d) for n < 128 and a quotient below 2^64, by long division;
// 0 where the quotient would not fit.
constexpr std::uint64_t power_of_two_over(int n, std::uint64_t d) {
  std::uint64_t quotient = 0, remainder = 0;
  for (int bit = n; bit >= 0; --bit) {
    const bool top = remainder >> 63 != 0;
    remainder = remainder * 2 + (bit == n ? 1 : 0);
    const bool subtract = top || remainder >= d;
    if (subtract) remainder -= d;
    if (quotient >> 63 != 0) return 0;
    quotient = quotient * 2 + (subtract ? 1 : 0);
  }
  return quotient;
}

constexpr int file_pow5_bits = bit_width(pow5(file_decimals));
constexpr int file_max_shift = 64 + file_decimals;
constexpr int file_min_shift = file_decimals + file_pow5_bits;
constexpr std::uint64_t file_window_top = power_of_two_over(116 - file_min_shift, pow10(16 - file_decimals));
static_assert(file_decimals >= 1, "a fixed notation with decimals");
static_assert(file_min_shift <= file_max_shift, "a fast path exists");
static_assert(53 - file_min_shift <= bit_width(pow10(16 - file_decimals)) - 1,
              "the ties of the fast path's values have at most 17 digits");
static_assert(file_window_top != 0 && file_window_top <= one_half, "the window is at most half the low word");

// For a magnitude of 2^(52 - file_min_shift) down to 2^(52 - file_max_shift)
// (2^-18 <= value < 2^33 for 6 decimals): the value in units of 10^-d
// rounded half away from zero, as the digits rule rounds it. False for
// other magnitudes, and in the window below a tie.
bool file_units_fast(std::uint64_t magnitude_bits, std::uint64_t& units) {
  const int s = binary64::significand_bias - binary64::biased_exponent(magnitude_bits);
  if (static_cast<unsigned>(s - file_min_shift) > static_cast<unsigned>(file_max_shift - file_min_shift)) {
    return false;
  }
  const std::uint64_t m = (magnitude_bits & binary64::fraction_mask) | binary64::hidden_bit;
  const WideProduct product = wide_product(m, pow5(file_decimals) << (file_max_shift - s));
  // Below the half by less than the window; wraps round to at least 2^63
  // from the half up.
  const std::uint64_t below_half = (one_half - 1) - product.low;
  const std::uint64_t window = file_window_top >> (s - file_min_shift + NUMBER_FORMAT_WINDOW_NARROWED_BY);
  if (below_half < window) return false;
  units = product.high + (product.low >> half_shift);
  return true;
}

// 0 to 999 as groups of three characters: blank-padded as a leading group
// shows them ("  7", " 42", "123", and "  0" for 0: at least one digit),
// then the count of those blanks, then zero-padded as a group inside a
// number shows them ("007"), then that count again. Four bytes read from an
// entry's start bring the leading form with a stray byte after it; four
// read from its count, the inner form with a stray byte before it; four
// read from its fifth byte, the inner form with a stray byte after it. The
// text's next store writes over the stray byte.
struct DigitTriples {
  static constexpr int count = 1000;
  char entry[count][8];
  constexpr DigitTriples() : entry() {
    for (int i = 0; i < count; ++i) {
      const int blanks = i < 10 ? 2 : i < 100 ? 1 : 0;
      const char digits[3] = {static_cast<char>('0' + i / 100), static_cast<char>('0' + i / 10 % 10),
                              static_cast<char>('0' + i % 10)};
      for (int k = 0; k < 3; ++k) {
        entry[i][k] = k < blanks ? ' ' : digits[k];
        entry[i][4 + k] = digits[k];
      }
      entry[i][3] = static_cast<char>(blanks);
      entry[i][7] = static_cast<char>(blanks);
    }
  }
};
inline constexpr DigitTriples digit_triples;

// Three digits, zeros kept, in at[0..2], and a stray byte in at[-1].
void put_inner_triple_stray_before(char* at, std::uint32_t group) {
  std::memcpy(at - 1, digit_triples.entry[group] + 3, 4);
}

// Three digits, zeros kept, in at[0..2], and a stray byte in at[3].
void put_inner_triple_stray_after(char* at, std::uint32_t group) {
  std::memcpy(at, digit_triples.entry[group] + 4, 4);
}

// The leading group, blank-padded, in at[0..2], and a stray byte in at[3];
// returns where its digits start.
char* put_leading_triple(char* at, std::uint32_t group) {
  const char* entry = digit_triples.entry[group];
  std::memcpy(at, entry, 4);
  return at + entry[3];
}

// The text of units * 10^-d, ending just before end. Below 10^(d + 6):
// the decimals as two groups of three and the integer part as one or two,
// each group one look-up and one store; the decimals from the right, then
// the integer part from the left and the point last, each store covering
// the stray byte of the one before. Leading zeros are written as blanks,
// so up to 2 blanks go before the text. Above, the decimals and the
// integer digits apart, by fixed-point multiplication and division.
//   requires: units < triples_bound (checked below), so that the integer
//   part is below 10^6 and every group, of it or of the decimals, below
//   1000, the table's length.
constexpr std::uint64_t triples_bound = pow10(file_decimals + 6);
static_assert(file_decimals == 6, "the decimals are two groups of three");

char* put_file_units(char* end, std::uint64_t units) {
  if (units < triples_bound) {
    const std::uint64_t integer = units / pow10(file_decimals);
    const auto decimals = static_cast<std::uint32_t>(units - integer * pow10(file_decimals));
    const std::uint32_t high_decimals = decimals / 1000;
    put_inner_triple_stray_before(end - 3, decimals - high_decimals * 1000);
    put_inner_triple_stray_before(end - 6, high_decimals);
    const auto low_integer = static_cast<std::uint32_t>(integer);
    char* start;
    if (low_integer < 1000) {
      start = put_leading_triple(end - 10, low_integer);
    } else {
      const std::uint32_t high_integer = low_integer / 1000;
      start = put_leading_triple(end - 13, high_integer);
      put_inner_triple_stray_after(end - 10, low_integer - high_integer * 1000);
    }
    end[-7] = '.';
    return start;
  }
  const std::uint64_t integer = units / pow10(file_decimals);
  put_fixed_digits<file_decimals>(end - file_decimals,
                                  static_cast<std::uint32_t>(units - integer * pow10(file_decimals)));
  end[-file_decimals - 1] = '.';
  return put_integer_backward(end - file_decimals - 1, integer);
}

// The digits rule's way, for every magnitude.
NUMBER_FORMAT_SLOW_PATH char* format_file_slowly(double magnitude, char* end) {
  if (!std::isfinite(magnitude)) {
    char text[8];
    const std::size_t length = format_non_finite(magnitude, text);
    return static_cast<char*>(std::memcpy(end - length, text, length));
  }
  const Decimal17 decimal = to_decimal17(magnitude);
  // The 17 digits end at the place 10^(exponent - 16); the text ends at 10^-d.
  const int surplus = Decimal17::digits - 1 - file_decimals - decimal.exponent;
  if (surplus >= 0) return put_file_units(end, round_at_place(decimal, -file_decimals).digits);
  // Places after the 17th digit are zeros; the point goes in before the
  // last d. Written forwards, then moved into place.
  char text[max_file_text];
  char* q = text;
  q += Decimal17::digits;
  put_digits_backward(q, decimal.significand);
  q = put_zeros(q, -surplus);
  std::memmove(q - file_decimals + 1, q - file_decimals, file_decimals);
  q[-file_decimals] = '.';
  const std::size_t length = static_cast<std::size_t>(q + 1 - text);
  return static_cast<char*>(std::memcpy(end - length, text, length));
}

// ---------------------------------------------------------------------------
// Console: P = console_precision significant digits, as an integer D with
// 10^(P-1) <= D < 10^P (or 0) and the decimal exponent X of D * 10^(X-P+1).
struct Rounded {
  std::uint32_t digits;
  int exponent;
};

// A double m * 2^-s times 10^q is m * C / 2^64 with C = 5^q * 2^(64 + q - s),
// which scales the value to P digits before the point for q = P - 1 - X.
// X is floor(top * log10(2)) or the next, for 2^top <= value < 2^(top+1);
// the first is tried first, and where its product reaches 10^P, the next.
//   requires: for both q, 0 <= q and C an integer below 2^64
//   (console_top_min <= top <= console_top_max, checked below).
//
// Half the 17th digit's unit is 10^(X-16) / 2 = 10^(P-17) / 2 units of the
// P-th digit: 2^63 * 10^(P-17) in 2^-64 units, the window below each tie.
constexpr std::uint64_t console_window = one_half / pow10(17 - console_precision);
static_assert(console_precision >= 1 && console_precision <= 9, "the digits are one 32-bit group");

// floor(top * log10(2)) as (top * 1233) >> 12, the shift taken of a
// non-negative number; exact over the fast path's binades (checked below).
constexpr int decimal_exponent_guess(int top) { return ((top + 4096) * 1233 >> 12) - 1233; }

// Whether 10^x <= 2^top, in integers.
constexpr bool power_of_ten_at_most(int x, int top) {
  if (x >= 0 && top >= 0) return bit_width(pow10(x)) - 1 < top || pow10(x) == (std::uint64_t{1} << top);
  if (x < 0 && top < 0) return pow10(-x) >= (std::uint64_t{1} << -top);
  return x < 0;
}

constexpr bool console_product_fits(int q, int s) {
  return q >= 0 && q <= PowersOf5::max && 64 + q - s >= 0 && bit_width(pow5(q)) + 64 + q - s <= 64;
}

// The binades whose guess is floor(top * log10(2)) indeed and whose
// products fit, the second where q - 1 >= 0 (beyond, the value has P + 1
// integer digits and takes the digits rule's way): 2^top <= value <
// 2^(top+1), top from console_top_min to console_top_max.
constexpr bool console_fast_binade(int top) {
  const int guess = decimal_exponent_guess(top);
  const int q = console_precision - 1 - guess;
  const int s = binary64::fraction_bits - top;
  return power_of_ten_at_most(guess, top) && !power_of_ten_at_most(guess + 1, top) &&
         console_product_fits(q, s) && (q == 0 || console_product_fits(q - 1, s));
}
constexpr int console_top_min = -28;
constexpr int console_top_max = 29;
constexpr bool console_fast_range_holds() {
  for (int top = console_top_min; top <= console_top_max; ++top) {
    if (!console_fast_binade(top)) return false;
  }
  return true;
}
static_assert(console_fast_range_holds(), "every binade of the console's fast path has its products");

// For 2^console_top_min <= value < 2^(console_top_max + 1) (about 3.7e-9 to
// 1.07e9 for 9 digits): the P digits rounded half away from zero, as the
// digits rule rounds them. False for other magnitudes, and in the window
// below a tie.
bool console_digits_fast(std::uint64_t magnitude_bits, Rounded& rounded) {
  const int top = binary64::biased_exponent(magnitude_bits) - binary64::exponent_bias;
  if (static_cast<unsigned>(top - console_top_min) >
      static_cast<unsigned>(console_top_max - console_top_min)) {
    return false;
  }
  const std::uint64_t m = (magnitude_bits & binary64::fraction_mask) | binary64::hidden_bit;
  const int s = binary64::fraction_bits - top;
  int exponent = decimal_exponent_guess(top);
  int q = console_precision - 1 - exponent;
  WideProduct product = wide_product(m, pow5(q) << (64 + q - s));
  if (product.high >= pow10(console_precision)) {
    if (q == 0) return false;
    ++exponent;
    --q;
    product = wide_product(m, pow5(q) << (64 + q - s));
  }
  const std::uint64_t below_half = (one_half - 1) - product.low;
  if (below_half < console_window >> NUMBER_FORMAT_WINDOW_NARROWED_BY) return false;
  auto digits = static_cast<std::uint32_t>(product.high + (product.low >> half_shift));
  if (digits == pow10(console_precision)) {
    digits = static_cast<std::uint32_t>(pow10(console_precision - 1));
    ++exponent;
  }
  rounded = {digits, exponent};
  return true;
}

// The digits rule's way, for every finite magnitude.
NUMBER_FORMAT_SLOW_PATH Rounded console_digits_slowly(double magnitude) {
  const PlacedDigits rounded = round_to_significant(to_decimal17(magnitude), console_precision);
  return {static_cast<std::uint32_t>(rounded.digits), rounded.place + console_precision - 1};
}

// The layouts of the rounded digits, written over blanks: the digits with
// their point where it goes, the zeros after the point (and a bare point)
// blanked out again. Each returns the text's length.

// Fixed notation with `point` = X + 1 integer digits, 1 <= point <= P.
template <int point>
std::size_t put_integer_and_fraction(char* p, std::uint32_t digits) {
  put_fixed_digits<console_precision, point>(p, digits);
  if (point == console_precision) return console_precision;
  int length = console_precision + 1;
  while (p[length - 1] == '0') p[--length] = ' ';
  if (p[length - 1] == '.') p[--length] = ' ';
  return static_cast<std::size_t>(length);
}

template <std::size_t... x>
constexpr std::array<std::size_t (*)(char*, std::uint32_t), sizeof...(x)> integer_and_fraction_writers(
    std::index_sequence<x...>) {
  return {put_integer_and_fraction<static_cast<int>(x) + 1>...};
}
// One for each X from 0 to P - 1.
constexpr auto put_with_integer_digits =
    integer_and_fraction_writers(std::make_index_sequence<console_precision>());

// Fixed notation for -4 <= X < 0: "0.", -X - 1 zeros, the digits.
std::size_t put_fraction(char* p, std::uint32_t digits, int exponent) {
  std::memcpy(p, "0.000", 5);
  put_fixed_digits<console_precision>(p + 1 - exponent, digits);
  int length = 1 - exponent + console_precision;
  while (p[length - 1] == '0') p[--length] = ' ';
  return static_cast<std::size_t>(length);
}

// Exponent notation: one digit, the rest after the point, "e+000".
std::size_t put_with_exponent(char* p, std::uint32_t digits, int exponent) {
  const std::size_t length = put_integer_and_fraction<1>(p, digits);
  p[length] = 'e';
  p[length + 1] = exponent < 0 ? '-' : '+';
  put_fixed_digits<3>(p + length + 2, static_cast<std::uint32_t>(exponent < 0 ? -exponent : exponent));
  return length + 5;
}

// The text: fixed notation for -4 <= X < P, else exponent notation.
std::size_t put_general(char* out, Rounded rounded, bool negative) {
  std::memset(out, ' ', max_console_text);
  out[0] = '-';
  char* const p = out + (negative ? 1 : 0);
  const int exponent = rounded.exponent;
  std::size_t length;
  if (exponent >= 0 && exponent < console_precision) {
    length = put_with_integer_digits[static_cast<std::size_t>(exponent)](p, rounded.digits);
  } else if (exponent < 0 && exponent >= -4) {
    length = put_fraction(p, rounded.digits, exponent);
  } else {
    length = put_with_exponent(p, rounded.digits, exponent);
  }
  return length + (negative ? 1 : 0);
}

}  // namespace

std::size_t format_general(double value, char* out) {
  const std::uint64_t magnitude_bits = binary64::bits_of(value) & ~binary64::sign_bit;
  Rounded rounded;
  if (!console_digits_fast(magnitude_bits, rounded)) {
    if (!std::isfinite(value)) return format_non_finite(value, out);
    rounded = console_digits_slowly(std::fabs(value));
  }
  return put_general(out, rounded, value < 0);
}

char* format_fixed_ending_at(double value, char* end) {
  const std::uint64_t magnitude_bits = binary64::bits_of(value) & ~binary64::sign_bit;
  std::uint64_t units;
  if (file_units_fast(magnitude_bits, units)) {
    char* p = put_file_units(end, units);
    // A value of the fast path is not zero: its sign bit says whether it
    // is negative.
    if (binary64::bits_of(value) & binary64::sign_bit) *--p = '-';
    return p;
  }
  char* p = format_file_slowly(std::fabs(value), end);
  if (value < 0) *--p = '-';
  return p;
}
