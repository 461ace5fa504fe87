#pragma once

#include <cstdint>

// 10^q for every q the exact conversion of a double to 17 digits needs, as
// 128-bit significands: 10^q = (significand + d) * 2^(floor(log2 10^q) - 127)
// with 2^127 <= significand < 2^128 and 0 <= d < 1, the exact value cut off
// after its first 128 bits (d = 0 for 0 <= q <= 55, where 5^q < 2^128).
// Worked out by the compiler from exact integers: 5^q for q >= 0, and
// floor(2^K / 5^n) for 10^-n = 5^-n * 2^-n, dividing by five n times over
// (floor(floor(a / b) / c) = floor(a / (b c)), so the quotients stay exact).
struct WideSignificand {
  std::uint64_t high;
  std::uint64_t low;
};

struct PowersOf10Wide {
  // A double's 17 digits from 10^16 up need 10^(16 - X) for X =
  // floor(log2(value) * log10(2)) and for X + 1: X from -324 (the smallest
  // subnormal, 4.9e-324) to 307 (the largest double, 1.8e308).
  static constexpr int min = 16 - 308;
  static constexpr int max = 16 + 324;
  WideSignificand value[max - min + 1];
  // floor(log2 10^q) for each, from the integers themselves.
  int binary_exponent[max - min + 1];

  constexpr PowersOf10Wide() : value(), binary_exponent() {
    // An unsigned integer of words 32 bits wide, lowest first: 5^340 has
    // 790 bits, and 2^K / 5^n keeps at least 128 + 64 bits for n up to 292
    // with K = 32 words' worth.
    constexpr int words = 32;
    std::uint32_t big[words] = {};

    // 5^q for q = 0 to max.
    big[0] = 1;
    for (int q = 0; q <= max; ++q) {
      if (q > 0) multiply_by_5(big, words);
      const int bits = bit_length(big, words);
      if (q >= min) {
        value[q - min] = top_128_bits(big, words, bits);
        binary_exponent[q - min] = bits - 1 + q;
      }
    }

    // floor(2^(32 words - 1) / 5^n) for n = 1 to -min: its top 128 bits
    // are those of 5^-n.
    for (int i = 0; i < words; ++i) big[i] = 0;
    big[words - 1] = std::uint32_t{1} << 31;
    for (int n = 1; n <= -min; ++n) {
      divide_by_5(big, words);
      const int bits = bit_length(big, words);
      value[-n - min] = top_128_bits(big, words, bits);
      // 2^(bits - 1) <= 2^(32 words - 1) / 5^n < 2^bits, so
      // floor(log2 5^-n) = bits - 32 words, and 10^-n has n less.
      binary_exponent[-n - min] = bits - 32 * words - n;
    }
  }

 private:
  static constexpr void multiply_by_5(std::uint32_t* big, int words) {
    std::uint64_t carry = 0;
    for (int i = 0; i < words; ++i) {
      const std::uint64_t product = std::uint64_t{big[i]} * 5 + carry;
      big[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
  }

  static constexpr void divide_by_5(std::uint32_t* big, int words) {
    std::uint64_t remainder = 0;
    for (int i = words - 1; i >= 0; --i) {
      const std::uint64_t dividend = (remainder << 32) | big[i];
      big[i] = static_cast<std::uint32_t>(dividend / 5);
      remainder = dividend % 5;
    }
  }

  static constexpr int bit_length(const std::uint32_t* big, int words) {
    for (int i = words - 1; i >= 0; --i) {
      if (big[i] == 0) continue;
      for (int bit = 31; bit >= 0; --bit) {
        if ((big[i] >> bit) & 1) return 32 * i + bit + 1;
      }
    }
    return 0;
  }

  // The 32 bits of the integer from bit `position` up (below bit 0 and
  // above its end, zeros).
  static constexpr std::uint64_t word_at(const std::uint32_t* big, int words, int position) {
    if (position <= -32 || position >= 32 * words) return 0;
    if (position < 0) return std::uint64_t{big[0]} << -position & 0xffffffff;
    const int index = position / 32, offset = position % 32;
    std::uint64_t word = big[index] >> offset;
    if (offset != 0 && index + 1 < words) word |= std::uint64_t{big[index + 1]} << (32 - offset) & 0xffffffff;
    return word;
  }

  static constexpr std::uint64_t bits_64_at(const std::uint32_t* big, int words, int position) {
    return word_at(big, words, position) | word_at(big, words, position + 32) << 32;
  }

  // The integer's first 128 bits from its leading one, zeros after its end.
  static constexpr WideSignificand top_128_bits(const std::uint32_t* big, int words, int bits) {
    return {bits_64_at(big, words, bits - 64), bits_64_at(big, words, bits - 128)};
  }
};

// The significands alone, for use at run time: 16 bytes a power.
struct SignificandsOf10 {
  WideSignificand value[PowersOf10Wide::max - PowersOf10Wide::min + 1];
  constexpr explicit SignificandsOf10(const PowersOf10Wide& powers) : value() {
    for (int i = 0; i <= PowersOf10Wide::max - PowersOf10Wide::min; ++i) value[i] = powers.value[i];
  }
};
