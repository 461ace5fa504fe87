#pragma once

#include <cstdint>

// Powers of ten and five as 64-bit integers, for the exact conversions:
// they scale a double's significand by 10^q = 5^q * 2^q.

constexpr std::uint64_t integer_power(std::uint64_t base, int n) {
  std::uint64_t result = 1;
  for (int i = 0; i < n; ++i) result *= base;
  return result;
}

// For 0 <= n <= 19.
constexpr std::uint64_t pow10(int n) { return integer_power(10, n); }

// 10^0 to 10^19 as a table, for powers chosen at run time.
struct PowersOf10 {
  // 10^19 is the largest below 2^64.
  static constexpr int max = 19;
  std::uint64_t value[max + 1];
  constexpr PowersOf10() : value() {
    for (int j = 0; j <= max; ++j) value[j] = pow10(j);
  }
};
inline constexpr PowersOf10 powers_of_10;

// 5^0 to 5^27 as a table, for powers chosen at run time.
struct PowersOf5 {
  // 5^27 is the largest below 2^64.
  static constexpr int max = 27;
  std::uint64_t value[max + 1];
  constexpr PowersOf5() : value() {
    for (int j = 0; j <= max; ++j) value[j] = integer_power(5, j);
  }
};
inline constexpr PowersOf5 powers_of_5;

// For 0 <= n <= PowersOf5::max.
constexpr std::uint64_t pow5(int n) { return powers_of_5.value[n]; }
