#include "fused_multiply_add.hpp"

#include <cstdint>
#include <cstring>

#include "harness/wide_product.hpp"

namespace {

constexpr int fraction_bits = 52;
constexpr int exponent_bias = 1023;
constexpr std::uint64_t sign_bit = UINT64_C(1) << 63;
constexpr std::uint64_t hidden_bit = UINT64_C(1) << fraction_bits;

// An unsigned 128-bit integer in two halves: the portable way, since
// 32-bit targets have no 128-bit type.
// A 128-bit integer as the harness's exact conversions keep one.
using Wide = WideProduct;

Wide shift_left(Wide x, int n) {
  if (n == 0) return x;
  if (n >= 64) return {x.low << (n - 64), 0};
  return {(x.high << n) | (x.low >> (64 - n)), x.low << n};
}

// x / 2^n truncated, with the lowest bit set when any bit shifted out was:
// the value's side of every rounding boundary above that bit is kept.
Wide shift_right_sticky(Wide x, int n) {
  if (n == 0) return x;
  if (n >= 128) return {0, (x.high | x.low) != 0 ? UINT64_C(1) : 0};
  Wide kept;
  bool lost;
  if (n >= 64) {
    kept = {0, n == 64 ? x.high : x.high >> (n - 64)};
    lost = x.low != 0 || (n > 64 && (x.high << (128 - n)) != 0);
  } else {
    kept = {x.high >> n, (x.low >> n) | (x.high << (64 - n))};
    lost = (x.low << (64 - n)) != 0;
  }
  if (lost) kept.low |= 1;
  return kept;
}

Wide add(Wide x, Wide y) {
  const std::uint64_t low = x.low + y.low;
  return {x.high + y.high + (low < x.low ? 1 : 0), low};
}

Wide subtract(Wide x, Wide y) {
  return {x.high - y.high - (x.low < y.low ? 1 : 0), x.low - y.low};
}

bool less(Wide x, Wide y) { return x.high < y.high || (x.high == y.high && x.low < y.low); }

int bit_length(Wide x) {
  int length = 0;
  for (std::uint64_t word = x.high != 0 ? x.high : x.low; word != 0; word >>= 1) ++length;
  return x.high != 0 ? length + 64 : length;
}

Wide shift_right(Wide x, int n) {
  if (n == 0) return x;
  if (n >= 128) return {0, 0};
  if (n >= 64) return {0, x.high >> (n - 64)};
  return {x.high >> n, (x.low >> n) | (x.high << (64 - n))};
}

// x / 2^n rounded to nearest, ties to even, for n > 0; the caller's
// quotient fits in 64 bits.
std::uint64_t round_shift_right(Wide x, int n) {
  // x is below 2^128, so below half of 2^n from n = 129 on.
  if (n > 128) return 0;
  const Wide quotient = shift_right(x, n);
  const Wide remainder = n >= 128 ? x : subtract(x, shift_left(quotient, n));
  const Wide half = shift_left({0, 1}, n - 1);
  const bool up = less(half, remainder) || (!less(remainder, half) && (quotient.low & 1) != 0);
  return quotient.low + (up ? 1 : 0);
}

struct Unpacked {
  bool negative;
  std::uint64_t significand;  // 2^52 <= significand < 2^53 for a nonzero value
  int exponent;               // value = significand * 2^exponent
};

// A finite nonzero double, normalised; subnormals shifted up.
Unpacked unpack(std::uint64_t bits) {
  Unpacked u{(bits & sign_bit) != 0, bits & (hidden_bit - 1), 0};
  const int biased = static_cast<int>((bits >> fraction_bits) & 0x7ff);
  if (biased == 0) {
    u.exponent = 1 - exponent_bias - fraction_bits;
    while (u.significand < hidden_bit) {
      u.significand <<= 1;
      --u.exponent;
    }
  } else {
    u.significand |= hidden_bit;
    u.exponent = biased - exponent_bias - fraction_bits;
  }
  return u;
}

double from_bits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::uint64_t bits_of(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// (negative ? -1 : 1) * x * 2^exponent rounded to a double; x nonzero.
double round_to_double(bool negative, Wide x, int exponent) {
  const std::uint64_t sign = negative ? sign_bit : 0;
  const int length = bit_length(x);
  // The value's leading bit is 2^top.
  const int top = exponent + length - 1;
  constexpr int min_exponent = 1 - exponent_bias;
  if (top >= min_exponent) {
    const int shift = length - (fraction_bits + 1);
    std::uint64_t m = shift > 0 ? round_shift_right(x, shift) : shift_left(x, -shift).low;
    int biased = top + exponent_bias;
    if (m == hidden_bit << 1) {
      m >>= 1;
      ++biased;
    }
    if (biased >= 0x7ff) return from_bits(sign | (UINT64_C(0x7ff) << fraction_bits));
    return from_bits(sign | (static_cast<std::uint64_t>(biased) << fraction_bits) | (m - hidden_bit));
  }
  // Below the normal range the last place is fixed, 2^-1074; a carry into
  // 2^52 makes the smallest normal, whose bits follow on.
  const int shift = (min_exponent - fraction_bits) - exponent;
  const std::uint64_t m = shift > 0 ? round_shift_right(x, shift) : shift_left(x, -shift).low;
  return from_bits(sign | m);
}

}  // namespace

double fused_multiply_add(double a, double b, double c) {
  const std::uint64_t a_bits = bits_of(a), b_bits = bits_of(b), c_bits = bits_of(c);
  const auto non_finite = [](std::uint64_t bits) { return ((bits >> fraction_bits) & 0x7ff) == 0x7ff; };
  const auto zero = [](std::uint64_t bits) { return (bits & ~sign_bit) == 0; };
  // An infinite or NaN factor, or a zero one, makes the product exact in
  // plain arithmetic, and one rounded addition is then all there is.
  if (non_finite(a_bits) || non_finite(b_bits) || zero(a_bits) || zero(b_bits)) return a * b + c;
  // A finite product and an infinite or NaN addend: the addend.
  if (non_finite(c_bits)) return c;

  const Unpacked x = unpack(a_bits), y = unpack(b_bits);
  const bool product_negative = x.negative != y.negative;
  // The exact product: below 2^106, at least 2^104.
  Wide product = wide_product(x.significand, y.significand);
  int product_exponent = x.exponent + y.exponent;
  if (zero(c_bits)) return round_to_double(product_negative, product, product_exponent);

  const Unpacked z = unpack(c_bits);
  // The addend's significand up to the same height as the product's.
  Wide addend = shift_left({0, z.significand}, 53);
  int addend_exponent = z.exponent - 53;

  // `larger` has the larger exponent. Within 21 places it moves left onto
  // the other's exponent, exactly (below 2^127, so the sum stays below
  // 2^128). Further apart it moves 21 places left, its low bits zero, and
  // the other right with a sticky bit: the sum keeps at least 74 places
  // below its rounding point, and is odd where anything was lost, so it
  // lies on the same side of every rounding boundary as the exact sum.
  bool larger_negative = product_negative, smaller_negative = z.negative;
  Wide larger = product, smaller = addend;
  int larger_exponent = product_exponent, smaller_exponent = addend_exponent;
  if (larger_exponent < smaller_exponent) {
    larger = addend;
    smaller = product;
    larger_negative = z.negative;
    smaller_negative = product_negative;
    larger_exponent = addend_exponent;
    smaller_exponent = product_exponent;
  }
  const int distance = larger_exponent - smaller_exponent;
  int exponent;
  if (distance <= 21) {
    larger = shift_left(larger, distance);
    exponent = smaller_exponent;
  } else {
    larger = shift_left(larger, 21);
    smaller = shift_right_sticky(smaller, distance - 21);
    exponent = larger_exponent - 21;
  }

  if (larger_negative == smaller_negative) return round_to_double(larger_negative, add(larger, smaller), exponent);
  if (less(larger, smaller)) return round_to_double(smaller_negative, subtract(smaller, larger), exponent);
  const Wide difference = subtract(larger, smaller);
  // An exact zero sum is +0 when rounding to nearest.
  if (difference.high == 0 && difference.low == 0) return 0.0;
  return round_to_double(larger_negative, difference, exponent);
}
