#pragma once

#include <cstdint>

#if defined(_MSC_VER) && defined(_M_X64) && !defined(__clang__)
#include <intrin.h>
#endif

// The full product of two 64-bit integers, its high and low 64 bits: what
// the exact conversions scale a significand by a power of five with.
struct WideProduct {
  std::uint64_t high;
  std::uint64_t low;
};

// Four products of 32-bit halves where the target has no 128-bit integers
// (i386, 32-bit ARM), and in WebAssembly, whose 128-bit integers are a call
// into the runtime that costs more than the four products inline.
// WIDE_PRODUCT_PORTABLE tests that path on a 64-bit build.
inline WideProduct wide_product(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__) && !defined(__wasm__) && !defined(WIDE_PRODUCT_PORTABLE)
  __extension__ typedef unsigned __int128 uint128;
  const uint128 product = static_cast<uint128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#elif defined(_MSC_VER) && defined(_M_X64) && !defined(__clang__) && !defined(WIDE_PRODUCT_PORTABLE)
  std::uint64_t high;
  const std::uint64_t low = _umul128(a, b, &high);
  return {high, low};
#else
  const std::uint64_t a_lo = a & 0xffffffff, a_hi = a >> 32;
  const std::uint64_t b_lo = b & 0xffffffff, b_hi = b >> 32;
  const std::uint64_t lo_lo = a_lo * b_lo, hi_lo = a_hi * b_lo;
  const std::uint64_t lo_hi = a_lo * b_hi, hi_hi = a_hi * b_hi;
  const std::uint64_t middle = (lo_lo >> 32) + (hi_lo & 0xffffffff) + (lo_hi & 0xffffffff);
  return {hi_hi + (hi_lo >> 32) + (lo_hi >> 32) + (middle >> 32), (middle << 32) | (lo_lo & 0xffffffff)};
#endif
}
