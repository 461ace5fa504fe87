#include "payne_hanek.hpp"

#include <cstdint>
#include <cstring>

namespace {

// 2/pi = 0.a2f9836e 4e441529 ... in hexadecimal, 32 bits a word: enough
// words for the largest double's window (its first word is 30).
constexpr std::uint32_t two_over_pi[38] = {
    0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561,
    0xb7246e3a, 0x424dd2e0, 0x06492eea, 0x09d1921c, 0xfe1deb1c, 0xb129a73e, 0xe88235f5, 0x2ebb4484,
    0xe99c7026, 0xb45f7e41, 0x3991d639, 0x835339f4, 0x9c845f8b, 0xbdf9283b, 0x1ff897ff, 0xde05980f,
    0xef2f118b, 0x5a0a6d1f, 0x6d367ecf, 0x27cb09b7, 0x4f463f66, 0x9e5fea2d, 0x7527bac7, 0xebe5f17b,
    0x3d0739f7, 0x8a5292ea, 0x6bfb5fb1, 0x1f8d5d08, 0x56033046, 0xfc7b6bab};

constexpr int window_words = 8;
constexpr int product_words = window_words + 2;  // a 53-bit integer times 256 bits

// pi/2 as hi + lo: 1.5707963267948966192313216916397514...
constexpr DoubleDouble half_pi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

// The 32 bits of the product starting at bit `low` (bits below 0 are 0).
std::uint32_t bits_from(const std::uint32_t (&product)[product_words], int low) {
  if (low <= -32) return 0;
  if (low < 0) return product[0] << -low;
  const int word = low / 32;
  const int shift = low % 32;
  const std::uint64_t below = product[word];
  const std::uint64_t above = word + 1 < product_words ? product[word + 1] : 0;
  return static_cast<std::uint32_t>(((above << 32) | below) >> shift);
}

}  // namespace

QuarterTurns reduce_quarter_turns(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  // x = m 2^e, m a 53-bit integer.
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int e = static_cast<int>(bits >> 52) - 1075;
  // Words before `first` add m w 2^(e - 32(j + 1)), multiples of 4 quarter
  // turns: whole turns, left out.
  const int first = e >= 2 ? (e - 2) / 32 : 0;

  // product = m times the window, as 32-bit words, least significant first.
  std::uint32_t product[product_words] = {};
  const std::uint64_t m_low = m & 0xffffffffu;
  const std::uint64_t m_high = m >> 32;
  std::uint64_t carry = 0;
  for (int i = 0; i < window_words; ++i) {
    const std::uint64_t t = m_low * two_over_pi[first + window_words - 1 - i] + carry;
    product[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  product[window_words] = static_cast<std::uint32_t>(carry);
  carry = 0;
  for (int i = 0; i < window_words; ++i) {
    const std::uint64_t t =
        product[i + 1] + m_high * two_over_pi[first + window_words - 1 - i] + carry;
    product[i + 1] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  product[window_words + 1] = static_cast<std::uint32_t>(carry);

  // x 2/pi = product 2^-point: the two bits above the point are the
  // quarter, those below the fraction of a quarter turn (223 to 309 bits).
  const int point = 32 * (first + window_words) - e;
  int quarter = static_cast<int>(bits_from(product, point) & 3u);
  std::uint32_t fraction[product_words];
  for (int i = 0; i < product_words; ++i) fraction[i] = bits_from(product, point - 32 * (i + 1));
  // From half a quarter turn up, the next quarter and a negative rest:
  // 1 - fraction, in integers so that a fraction near 1 keeps its digits.
  const bool next_quarter = (fraction[0] & 0x80000000u) != 0;
  if (next_quarter) {
    quarter = (quarter + 1) & 3;
    std::uint64_t borrow = 1;
    for (int i = product_words - 1; i >= 0; --i) {
      const std::uint64_t t = static_cast<std::uint64_t>(static_cast<std::uint32_t>(~fraction[i])) + borrow;
      fraction[i] = static_cast<std::uint32_t>(t);
      borrow = t >> 32;
    }
  }
  // The fraction as a double-double, its smallest words first; each word
  // times its power of two is exact.
  double scale = 1.0;
  for (int i = 0; i < product_words; ++i) scale = scale * 0x1p-32;
  DoubleDouble turn = double_double(0.0);
  for (int i = product_words - 1; i >= 0; --i) {
    turn = turn + double_double(static_cast<double>(fraction[i]) * scale);
    scale = scale * 0x1p32;
  }
  const DoubleDouble rest = turn * half_pi;
  return {quarter, next_quarter ? -rest : rest};
}
