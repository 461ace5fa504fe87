/*
 * Decides without rounding error whether a decimal text is a correct printing of a double.
 * read_exact_decimal turns the text into a big integer and a power of ten, binary_of splits the
 * double into an integer and a power of two, and compare_decimal_binary brings both to whole
 * numbers and compares them. rounded_once and reads_back each build the two ends of an interval
 * and ask on which side of them the other number lies. The big integers have a fixed capacity;
 * outgrowing it sets a flag that makes the comparison answer 2, which neither test accepts.
 */
#include "exact_decimal.hpp"

#include <cmath>
#include <cstring>

// Limbs are stored lowest first, and zero has none.
BigUnsigned BigUnsigned::of(std::uint64_t value) {
  BigUnsigned big;
  while (value != 0) {
    big.limb[big.size++] = static_cast<std::uint32_t>(value);
    value >>= 32;
  }
  return big;
}

// The factor must not be zero: that would leave zero limbs on top, and compare_big goes by the
// number of limbs.
void BigUnsigned::multiply(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (int i = 0; i < size; ++i) {
    // The largest product plus the largest carry still fits in 64 bits.
    const std::uint64_t product = static_cast<std::uint64_t>(limb[i]) * factor + carry;
    limb[i] = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry == 0) return;
  if (size == capacity) {
    // The top carry is lost here, so the number is wrong from now on; the flag is copied along
    // with it and is never cleared in these functions.
    overflow = true;
    return;
  }
  limb[size++] = static_cast<std::uint32_t>(carry);
}

void BigUnsigned::add(std::uint32_t term) {
  std::uint64_t carry = term;
  for (int i = 0; i < size && carry != 0; ++i) {
    const std::uint64_t sum = static_cast<std::uint64_t>(limb[i]) + carry;
    limb[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
  if (carry == 0) return;
  if (size == capacity) {
    overflow = true;
    return;
  }
  limb[size++] = static_cast<std::uint32_t>(carry);
}

// The term must not exceed the number, as a borrow left after the top limb is dropped.
// rounded_once keeps to this: it subtracts 5 from a nonzero number already multiplied by 10.
void BigUnsigned::subtract(std::uint32_t term) {
  std::uint64_t borrow = term;
  for (int i = 0; i < size && borrow != 0; ++i) {
    const std::uint64_t value = limb[i];
    limb[i] = static_cast<std::uint32_t>(value - borrow);
    borrow = value < borrow ? 1 : 0;
  }
  while (size > 0 && limb[size - 1] == 0) --size;
}

void BigUnsigned::multiply_by_power_of_5(int n) {
  constexpr std::uint32_t five_to_13 = 1220703125;  // the largest power of 5 in 32 bits
  // For n = 30 this multiplies by 5^13 twice, and the remaining 5^4 = 625 goes in one more step.
  for (; n >= 13; n -= 13) multiply(five_to_13);
  std::uint32_t rest = 1;
  for (; n > 0; --n) rest *= 5;
  multiply(rest);
}

void BigUnsigned::shift_left(int bits) {
  if (size == 0 || bits <= 0) return;
  const int limbs = bits / 32, rest = bits % 32;
  const int top = size + limbs + (rest != 0 ? 1 : 0);
  if (top > capacity) {
    overflow = true;
    return;
  }
  // Runs from the top down because the shift is in place: each limb is built from limbs at its own
  // index or lower, which must not be overwritten yet.
  for (int i = top - 1; i >= 0; --i) {
    const int from = i - limbs;
    std::uint64_t value = from >= 0 && from < size ? static_cast<std::uint64_t>(limb[from]) << rest : 0;
    if (rest != 0 && from - 1 >= 0 && from - 1 < size) value |= static_cast<std::uint64_t>(limb[from - 1]) >> (32 - rest);
    limb[i] = static_cast<std::uint32_t>(value);
  }
  size = top;
  while (size > 0 && limb[size - 1] == 0) --size;
}

namespace {

int compare_big(const BigUnsigned& a, const BigUnsigned& b) {
  // Valid only while the top limb is nonzero, which is why subtract and shift_left strip zero
  // limbs.
  if (a.size != b.size) return a.size < b.size ? -1 : 1;
  for (int i = a.size - 1; i >= 0; --i)
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  return 0;
}

// A finite nonzero double's magnitude as mantissa * 2^exponent, the
// mantissa of 53 bits (fewer for subnormals).
void binary_of(double x, std::uint64_t& mantissa, int& exponent) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  mantissa = bits & ((UINT64_C(1) << 52) - 1);
  if (biased == 0) {
    // Subnormals have no implicit leading bit and share the exponent of the smallest normal
    // numbers, for which 1 - 1075 is -1074 too.
    exponent = -1074;
  } else {
    mantissa |= UINT64_C(1) << 52;
    // The bias 1023 plus the 52 fraction bits: 1.0 has biased exponent 1023 and becomes 2^52 *
    // 2^-52.
    exponent = biased - 1075;
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr int max_exact_digits = 42;

}  // namespace

// Returns -1, 0 or 1 as the decimal is below, equal to or above the binary number, and 2 when a
// side outgrew its capacity. For 5 * 10^-1 against 2^52 * 2^-53, the right side is multiplied by 5
// and the left shifted by 52 bits; both become 5 * 2^52, so the answer is 0.
int compare_decimal_binary(const BigUnsigned& digits, int place, std::uint64_t mantissa, int exponent) {
  // digits * 10^place against mantissa * 2^exponent: each side an integer
  // times a power of two, after moving the powers of 5 to one side.
  BigUnsigned a = digits, b = BigUnsigned::of(mantissa);
  int two_a, two_b;
  if (place >= 0) {
    a.multiply_by_power_of_5(place);
    two_a = place;
    two_b = exponent;
  } else {
    b.multiply_by_power_of_5(-place);
    two_a = 0;
    two_b = exponent - place;
  }
  // Only the side with the larger power of two is shifted, by the difference, so no negative power
  // is ever needed.
  if (two_a > two_b) {
    a.shift_left(two_a - two_b);
  } else {
    b.shift_left(two_b - two_a);
  }
  if (a.overflow || b.overflow) return 2;
  return compare_big(a, b);
}

bool read_exact_decimal(const char* begin, const char* end, ExactDecimal& decimal) {
  decimal = ExactDecimal();
  const char* p = begin;
  if (p < end && (*p == '+' || *p == '-')) decimal.negative = *p++ == '-';
  long place = 0;
  bool seen_point = false, any_digit = false;
  for (; p < end; ++p) {
    if (*p == '.' && !seen_point) {
      seen_point = true;
      continue;
    }
    if (!is_digit(*p)) break;
    any_digit = true;
    if (seen_point) --place;
    // Leading zeros are not significant, but those after the point have already lowered the place:
    // "0.0012" reads as 12, place -4, two significant digits. Trailing zeros do count.
    if (decimal.significant == 0 && *p == '0') continue;
    if (++decimal.significant > max_exact_digits) return false;
    decimal.digits.multiply(10);
    decimal.digits.add(static_cast<std::uint32_t>(*p - '0'));
  }
  if (!any_digit) return false;
  if (p < end) {
    if (*p != 'e' && *p != 'E' && *p != 'd' && *p != 'D') return false;
    ++p;
    bool minus = false;
    if (p < end && (*p == '+' || *p == '-')) minus = *p++ == '-';
    if (p == end) return false;
    long exponent = 0;
    for (; p < end; ++p) {
      if (!is_digit(*p)) return false;
      // Stops growing at six digits, so a long run of exponent digits cannot overflow.
      if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
    }
    place += minus ? -exponent : exponent;
  }
  if (place < -100000 || place > 100000) return false;
  decimal.place = static_cast<int>(place);
  return true;
}

bool rounded_once(const ExactDecimal& decimal, int unit_place, double x) {
  // The unit may not be coarser than the decimal's last place, or the decimal would not be a whole
  // number of tenths of it.
  if (!std::isfinite(x) || unit_place > decimal.place) return false;
  if (decimal.digits.is_zero() || x == 0) {
    // Zero printed: x within half a unit of it; x zero: the text zero.
    if (!decimal.digits.is_zero()) return false;
    if (x == 0) return true;
    std::uint64_t mantissa;
    int exponent;
    binary_of(std::fabs(x), mantissa, exponent);
    // Five at the place below the unit is half a unit; x passes when it is no larger than that.
    const int order = compare_decimal_binary(BigUnsigned::of(5), unit_place - 1, mantissa, exponent);
    return order == 0 || order == 1;
  }
  if (decimal.negative != (x < 0)) return false;
  std::uint64_t mantissa;
  int exponent;
  binary_of(std::fabs(x), mantissa, exponent);
  // The decimal in tenths of the unit, and half a unit either side of it.
  BigUnsigned low = decimal.digits;
  // Runs at least once, even when the places are equal, because the bounds are in tenths: 0.13
  // with unit place -2 becomes 130, with bounds 125 and 135 at place -3. So 0.125 passes for 0.13,
  // and also for 0.12, whose upper bound is 125.
  for (int i = unit_place; i < decimal.place + 1; ++i) low.multiply(10);
  BigUnsigned high = low;
  low.subtract(5);
  high.add(5);
  const int below = compare_decimal_binary(low, unit_place - 1, mantissa, exponent);
  const int above = compare_decimal_binary(high, unit_place - 1, mantissa, exponent);
  return (below == -1 || below == 0) && (above == 0 || above == 1);
}

bool reads_back(const ExactDecimal& decimal, double x) {
  if (!std::isfinite(x) || x == 0 || decimal.digits.is_zero() || decimal.negative != (x < 0)) return false;
  std::uint64_t mantissa;
  int exponent;
  binary_of(std::fabs(x), mantissa, exponent);
  // The midpoints to the neighbouring doubles; below a power of two the
  // lower neighbour is half as far.
  const bool power_of_two = mantissa == UINT64_C(1) << 52 && exponent > -1074;
  // For 1.0, mantissa 2^52 and exponent -52, the lower midpoint is (2^54 - 1) * 2^-54, that is 1 -
  // 2^-54, while the upper one is 1 + 2^-53.
  const std::uint64_t low = power_of_two ? 4 * mantissa - 1 : 2 * mantissa - 1;
  const int low_exponent = power_of_two ? exponent - 2 : exponent - 1;
  const int order_low = compare_decimal_binary(decimal.digits, decimal.place, low, low_exponent);
  const int order_high = compare_decimal_binary(decimal.digits, decimal.place, 2 * mantissa + 1, exponent - 1);
  if (order_low == 2 || order_high == 2) return false;
  // A tie reads as the double with the even significand.
  const bool even = (mantissa & 1) == 0;
  return (order_low == 1 || (order_low == 0 && even)) && (order_high == -1 || (order_high == 0 && even));
}
