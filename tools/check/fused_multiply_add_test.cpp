// The software fused multiply-add against the C library's fma (the
// processor's where it has one), bit for bit, over every kind of operand:
// this test alone calls fma, and runs natively only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "fused_multiply_add.hpp"

namespace {

std::uint64_t bits_of(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double from_bits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

struct Triple {
  double a, b, c;
};

// A double with random significand and sign and a binary exponent from
// `low` to `high` (normal range).
double random_normal(std::mt19937_64& random, int low, int high) {
  const std::uint64_t fraction = random() & ((UINT64_C(1) << 52) - 1);
  const auto exponent = static_cast<std::uint64_t>(low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1)) + 1023);
  return from_bits((random() & (UINT64_C(1) << 63)) | exponent << 52 | fraction);
}

// Families of operands, each aimed at one part of the arithmetic.
struct Family {
  const char* name;
  Triple (*make)(std::mt19937_64& random);
};

const Family families[] = {
    {"any_bits", [](std::mt19937_64& r) { return Triple{from_bits(r()), from_bits(r()), from_bits(r())}; }},
    // c within a few ulps of -a*b: the sum cancels to a few bits.
    {"cancellation",
     [](std::mt19937_64& r) {
       const double a = random_normal(r, -60, 60), b = random_normal(r, -60, 60);
       const double c = from_bits(bits_of(-(a * b)) + (r() % 9) - 4);
       return Triple{a, b, c};
     }},
    // Products and sums near and below the smallest normal.
    {"subnormal_results",
     [](std::mt19937_64& r) {
       return Triple{random_normal(r, -560, -500), random_normal(r, -560, -500), random_normal(r, -1080, -1000)};
     }},
    // Small integers and powers of two: exact ties at the rounding point.
    {"ties",
     [](std::mt19937_64& r) {
       const double a = static_cast<double>((r() >> 11) | 1), b = static_cast<double>((r() >> 40) | 1);
       return Triple{a, b, std::ldexp(static_cast<double>(r() >> 11), static_cast<int>(r() % 100) - 20) * (r() & 1 ? 1 : -1)};
     }},
    // Products near the overflow threshold, and addends far apart in size.
    {"far_apart",
     [](std::mt19937_64& r) {
       const double a = random_normal(r, -1022, 1023), b = random_normal(r, -1022, 1023);
       return Triple{a, b, std::ldexp(a * b, static_cast<int>(r() % 260) - 130) * (r() & 1 ? 1 : -1)};
     }},
    // Subnormal operands.
    {"subnormal_operands",
     [](std::mt19937_64& r) {
       return Triple{from_bits(r() & UINT64_C(0x801fffffffffffff)), from_bits(r() | UINT64_C(0x4000000000000000)),
                     from_bits(r() & UINT64_C(0x803fffffffffffff))};
     }},
};

void expect_same(const Triple& x) {
  const double want = std::fma(x.a, x.b, x.c);
  const double got = fused_multiply_add(x.a, x.b, x.c);
  const bool same = bits_of(want) == bits_of(got) || (std::isnan(want) && std::isnan(got));
  ASSERT_TRUE(same) << std::hexfloat << "fma(" << x.a << ", " << x.b << ", " << x.c << ") is " << want << ", not "
                    << got;
}

class FusedMultiplyAdd : public ::testing::TestWithParam<Family> {};

TEST_P(FusedMultiplyAdd, MatchesTheLibrarysFmaBitForBit) {
  std::mt19937_64 random(20260101);
  for (int i = 0; i < 1000000; ++i) expect_same(GetParam().make(random));
}

INSTANTIATE_TEST_SUITE_P(Operands, FusedMultiplyAdd, ::testing::ValuesIn(families),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

// Zeros of both signs, infinities, NaN, the extremes: every combination.
TEST(FusedMultiplyAdd, SpecialOperands) {
  const double inf = std::numeric_limits<double>::infinity();
  const double specials[] = {0.0, -0.0, inf, -inf, std::nan(""), 1.0, -1.0, 5e-324, -5e-324,
                             std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(), 1e-200, 1e200, 3.0};
  for (double a : specials)
    for (double b : specials)
      for (double c : specials) expect_same({a, b, c});
}

// One rounding, where a multiplication and an addition make two: the
// product 1 + 2^-52 + 2^-104 would round away its last bit first.
TEST(FusedMultiplyAdd, RoundsOnceNotTwice) {
  const double a = 1 + std::ldexp(1.0, -52);
  EXPECT_EQ(fused_multiply_add(a, a, -1.0), std::ldexp(1.0, -51) + std::ldexp(1.0, -104));
  EXPECT_EQ(a * a + -1.0, std::ldexp(1.0, -51));
}

}  // namespace
