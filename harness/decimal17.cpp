#include "decimal17.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint64_t pow5(int j) {
  std::uint64_t p = 1;
  for (int i = 0; i < j; ++i) p *= 5;
  return p;
}

// A double m * 2^k (m odd) with k < 0 has the exact decimal expansion
// (m * 5^-k) * 10^k, and m * 5^-k is odd, so that expansion has exactly as
// many significant digits as m * 5^-k has digits, the last of them a 5.
// The 17-digit rounding is therefore a tie exactly when m * 5^-k has 18
// digits, which needs 5^-k < 10^18, i.e. -k <= 25. For k >= 0 the value is an
// integer with fewer than 18 significant digits or without a final 5.
bool is_tie_at_17_digits(double magnitude) {
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> 52) & 0x7ff;
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int k;
  if (biased == 0) {
    k = -1074;
  } else {
    m |= std::uint64_t{1} << 52;
    k = biased - 1075;
  }
  if (m == 0) return false;
  while ((m & 1) == 0) {
    m >>= 1;
    ++k;
  }
  if (k >= 0 || k < -25) return false;
  const std::uint64_t p = pow5(-k);
  const std::uint64_t lowest = (UINT64_C(100000000000000000) + p - 1) / p;
  const std::uint64_t highest = UINT64_C(999999999999999999) / p;
  return lowest <= m && m <= highest;
}

// Reads "d.ddd...de+XX" as written by to_chars in scientific form.
int read_scientific(const char* text, const char* end, char* digits, int count) {
  digits[0] = text[0];
  std::memcpy(digits + 1, text + 2, static_cast<std::size_t>(count - 1));
  const char* e = text + 1 + count;  // the 'e' after the last digit
  int exponent = 0;
  std::from_chars(e + 2, end, exponent);
  return e[1] == '-' ? -exponent : exponent;
}

}  // namespace

Decimal17 to_decimal17(double value) {
  const double magnitude = std::fabs(value);
  char text[32];
  Decimal17 result;
  if (!is_tie_at_17_digits(magnitude)) {
    // Away from ties the correctly rounded digits are those of any rounding
    // to nearest, whatever it does with ties.
    const auto end = std::to_chars(text, text + sizeof text, magnitude,
                                   std::chars_format::scientific, Decimal17::count - 1);
    result.exponent = read_scientific(text, end.ptr, result.digits, Decimal17::count);
    return result;
  }
  // A tie: the 18 digits are exact; drop the final 5 and round up.
  const auto end = std::to_chars(text, text + sizeof text, magnitude,
                                 std::chars_format::scientific, Decimal17::count);
  char digits18[Decimal17::count + 1];
  result.exponent = read_scientific(text, end.ptr, digits18, Decimal17::count + 1);
  std::memcpy(result.digits, digits18, Decimal17::count);
  int i = Decimal17::count - 1;
  while (i >= 0 && result.digits[i] == '9') result.digits[i--] = '0';
  if (i >= 0) {
    ++result.digits[i];
  } else {
    result.digits[0] = '1';
    ++result.exponent;
  }
  return result;
}
