#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "harness/decimal17.hpp"

// Decimal17 as text, "DDDDDDDDDDDDDDDDDeX": its 17 digits, leading zeros
// kept, and its exponent.
inline std::string digits_of(const Decimal17& decimal) {
  const std::string digits = std::to_string(decimal.significand);
  return std::string(Decimal17::digits - digits.size(), '0') + digits + "e" +
         std::to_string(decimal.exponent);
}

// The first 17 digits rounded half away from zero, read off the exact
// expansion that glibc's printf writes out in full.
inline std::string reference_decimal17(double value) {
  char exact[800];
  std::snprintf(exact, sizeof exact, "%.766e", std::fabs(value));
  std::string digits = std::string(1, exact[0]) + std::string(exact + 2, 16);
  int exponent = std::atoi(std::strchr(exact, 'e') + 1);
  if (exact[18] >= '5') {
    int i = 16;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits[0] = '1';
      ++exponent;
    }
  }
  return digits + "e" + std::to_string(exponent);
}
