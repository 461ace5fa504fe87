#include "decimal_literal.hpp"

#include <cstdint>
#include <cstring>

#include "tools/check/exact_decimal.hpp"

namespace {

constexpr std::uint64_t infinity_bits = UINT64_C(0x7FF0000000000000);

// The positive double of these bits as mantissa * 2^exponent.
void binary_of_bits(std::uint64_t bits, std::uint64_t& mantissa, int& exponent) {
  const int field = static_cast<int>(bits >> 52);
  mantissa = bits & ((UINT64_C(1) << 52) - 1);
  if (field == 0) {
    exponent = -1074;
  } else {
    mantissa |= UINT64_C(1) << 52;
    exponent = field - 1075;
  }
}

// The decimal against the double of these bits: -1, 0, 1, or 2 when the
// comparison cannot be held.
int compare_with_bits(const ExactDecimal& decimal, std::uint64_t bits) {
  std::uint64_t mantissa;
  int exponent;
  binary_of_bits(bits, mantissa, exponent);
  return compare_decimal_binary(decimal.digits, decimal.place, mantissa, exponent);
}

double double_of_bits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

DecimalLiteral read_decimal_literal(const char* begin, const char* end, double& value) {
  if (begin == end || !(is_digit(*begin) || *begin == '.')) return DecimalLiteral::not_a_number;
  // The exact reader also takes Fortran's exponent letter; a system does not.
  for (const char* p = begin; p < end; ++p)
    if (*p == 'd' || *p == 'D') return DecimalLiteral::not_a_number;
  ExactDecimal decimal;
  if (!read_exact_decimal(begin, end, decimal)) {
    // The form is checked apart from the count, to tell the two apart.
    int significant = 0;
    bool leading = true;
    for (const char* p = begin; p < end && *p != 'e' && *p != 'E'; ++p) {
      if (!is_digit(*p)) continue;
      if (leading && *p == '0') continue;
      leading = false;
      ++significant;
    }
    return significant > max_literal_digits ? DecimalLiteral::too_many_digits : DecimalLiteral::not_a_number;
  }
  if (decimal.digits.is_zero()) {
    value = 0.0;
    return DecimalLiteral::read;
  }
  // The leading digit's place: beyond 10^308 no double is near, below
  // 10^-325 the value is under half the smallest subnormal (about
  // 2.5e-324) and reads as zero.
  const long leading = static_cast<long>(decimal.place) + decimal.significant - 1;
  if (leading > 308) return DecimalLiteral::too_large;
  if (leading < -325) {
    value = 0.0;
    return DecimalLiteral::read;
  }
  // Bisection over the positive doubles, whose bits are ordered as their
  // values: below <= decimal < above throughout, "above" the infinity at
  // first.
  std::uint64_t below = 0;
  std::uint64_t above = infinity_bits;
  while (above - below > 1) {
    const std::uint64_t middle = below + (above - below) / 2;
    const int order = compare_with_bits(decimal, middle);
    if (order == 2) return DecimalLiteral::too_large;
    if (order >= 0) {
      below = middle;
    } else {
      above = middle;
    }
  }
  if (compare_with_bits(decimal, below) == 0) {
    value = double_of_bits(below);
    return DecimalLiteral::read;
  }
  // Between two neighbours (or above the largest double): their midpoint
  // is (2 m + 1) 2^(e - 1) for the lower one's m 2^e, across a binade's
  // edge too.
  std::uint64_t mantissa;
  int exponent;
  binary_of_bits(below, mantissa, exponent);
  const int to_middle = compare_decimal_binary(decimal.digits, decimal.place, 2 * mantissa + 1, exponent - 1);
  if (to_middle == 2) return DecimalLiteral::too_large;
  const bool up = to_middle == 1 || (to_middle == 0 && (below & 1) != 0);
  if (up && above == infinity_bits) return DecimalLiteral::too_large;
  value = double_of_bits(up ? above : below);
  return DecimalLiteral::read;
}
