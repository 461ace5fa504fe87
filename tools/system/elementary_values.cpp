// elementary-values [COUNT]: the elementary functions' bits for a fixed set
// of arguments, one line each: "NAME ARGUMENT_BITS [ARGUMENT_BITS] RESULT_BITS"
// in hexadecimal. The arguments are the hard cases below and COUNT random
// ones a function (1000 unless given) from a fixed generator, so that every
// host prints the same lines: the oracle test checks them against mpmath,
// the cross-host checks against the kept ones.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "elementary.hpp"

namespace {

std::uint64_t bits_of(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

double from_bits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// splitmix64: the same sequence on every host.
struct RandomBits {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1), 53 bits.
  double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
  // Uniform in [low, high).
  double between(double low, double high) { return low + (high - low) * unit(); }
  // A double of either sign with a random significand and a binary exponent
  // uniform in [low, high]: every scale alike.
  double any_scale(int low, int high) {
    const std::uint64_t span = static_cast<std::uint64_t>(high - low + 1);
    const std::uint64_t exponent = static_cast<std::uint64_t>(low + 1023) + next() % span;
    const std::uint64_t sign = next() & (std::uint64_t{1} << 63);
    return from_bits(sign | (exponent << 52) | (next() >> 12));
  }
};

double neighbour(double x, int steps) { return from_bits(bits_of(x) + static_cast<std::int64_t>(steps)); }

void print(const char* name, double x, double value) {
  std::printf("%s %016" PRIx64 " %016" PRIx64 "\n", name, bits_of(x), bits_of(value));
}

// name(x) for x and its neighbours up to `steps` away on either side.
void print_around(const char* name, double (*function)(double), double x, int steps) {
  for (int step = -steps; step <= steps; ++step) {
    const double argument = neighbour(x, step);
    print(name, argument, function(argument));
  }
}

void print(const char* name, double x, double y, double value) {
  std::printf("%s %016" PRIx64 " %016" PRIx64 " %016" PRIx64 "\n", name, bits_of(x), bits_of(y),
              bits_of(value));
}

using Function = double (*)(double);

struct Named {
  const char* name;
  Function function;
};

constexpr Named circle_functions[] = {
    {"sin", elementary::sine}, {"cos", elementary::cosine}, {"tan", elementary::tangent}};

void circle_cases(RandomBits& random, int count) {
  for (const Named& f : circle_functions) {
    // Doubles nearest multiples of pi/2 and their neighbours, small and huge
    // ones, and the double nearest a multiple of pi/2 of all.
    const double half_pi = 0x1.921fb54442d18p+0;
    for (int k = 1; k <= 64; ++k) print_around(f.name, f.function, k * half_pi, 2);
    const double hard[] = {0x1.6ac5b262ca1ffp+849, 0x1.8a5b5ee9b7e8ep+1023, 0x1.fffffffffffffp+1023,
                           0x1.921fb54442d18p+52, 0x1.921fb54442d18p+100, 0x1p-1074, 0x1p-26,
                           0x1.fffffffffffffp-27, 0x1p-27, 0x1.921fb54442d18p-1,
                           0x1.921fb54442d19p-1, 355.0, 103993.0, 0x1.6b01ec5417056p-7};
    for (double x : hard) {
      print(f.name, x, f.function(x));
      print(f.name, -x, f.function(-x));
    }
    for (int i = 0; i < count; ++i) {
      const double x = i % 2 == 0 ? random.between(-10.0, 10.0) : random.any_scale(-30, 1023);
      print(f.name, x, f.function(x));
    }
  }
}

void exponential_cases(RandomBits& random, int count) {
  // Around the thresholds: the largest finite result, the smallest normal
  // and subnormal ones; and arguments of every small scale.
  const double thresholds[] = {0x1.62e42fefa39efp+9, -0x1.6232bdd7abcd2p+9, -0x1.74910d52d3051p+9,
                               -0x1.74910d52d3052p+9, -0x1.74385446d71c3p+9, 0x1p-54, -0x1p-54,
                               0x1p-53, -0x1p-53, 0x1p-1000, 1.0, -1.0, 0.5};
  for (double x : thresholds) print_around("exp", elementary::exponential, x, 3);
  // Results just below the smallest normal double, where s 2^k has a bit
  // beyond the subnormal grid: a tie there half the time, which the low
  // part must break.
  for (int i = 0; i < 100; ++i) {
    const double x = random.between(-709.09, -708.39);
    print("exp", x, elementary::exponential(x));
  }
  for (int i = 0; i < count; ++i) {
    const double x = i % 2 == 0 ? random.between(-745.2, 709.8) : random.any_scale(-60, 9);
    print("exp", x, elementary::exponential(x));
  }
}

void log_cases(RandomBits& random, int count) {
  // Next to 1, where ln x is small; the smallest and largest doubles.
  print_around("log", elementary::natural_log, 1.0, 40);
  const double hard[] = {0x1p-1074, 0x1.fffffffffffffp-1023, 0x1p-1022, 0x1.fffffffffffffp+1023,
                         0x1.6a09e667f3bccp+0, 0x1.6a09e667f3bcdp+0, 0x1.6a09e667f3bcep+0, 2.0, 0.5, 10.0};
  for (double x : hard) print("log", x, elementary::natural_log(x));
  for (int i = 0; i < count; ++i) {
    double x;
    if (i % 3 == 0) {
      x = random.any_scale(-1074 + 52, 1023);
    } else if (i % 3 == 1) {
      x = from_bits(random.next() >> 12);  // subnormal
    } else {
      x = 1.0 + random.any_scale(-60, -2);
    }
    if (x < 0.0) x = -x;
    if (x == 0.0) x = 0x1p-1074;
    print("log", x, elementary::natural_log(x));
  }
}

void atan_cases(RandomBits& random, int count) {
  const double hard[] = {1.0, 0x1.fffffffffffffp-1, 0x1.0000000000001p+0, 0x1p54, 0x1.fffffffffffffp+53,
                         0x1p-27, 0x1.fffffffffffffp-28, 0x1p-1074, 0x1.fffffffffffffp+1023, 0.0625, 0.1875};
  for (double x : hard) {
    print("atan", x, elementary::arc_tangent(x));
    print("atan", -x, elementary::arc_tangent(-x));
  }
  for (int i = 0; i < count; ++i) {
    const double x = i % 2 == 0 ? random.between(-4.0, 4.0) : random.any_scale(-40, 80);
    print("atan", x, elementary::arc_tangent(x));
  }
}

void tanh_cases(RandomBits& random, int count) {
  const double hard[] = {0x1p-27, 0x1.fffffffffffffp-28, 0x1p-26, 20.0, 0x1.3ffffffffffffp+4, 19.0, 0.35,
                         0x1p-1074};
  for (double x : hard) {
    print("tanh", x, elementary::hyperbolic_tangent(x));
    print("tanh", -x, elementary::hyperbolic_tangent(-x));
  }
  for (int i = 0; i < count; ++i) {
    const double x = i % 2 == 0 ? random.between(-21.0, 21.0) : random.any_scale(-40, 4);
    print("tanh", x, elementary::hyperbolic_tangent(x));
  }
}

void power_cases(RandomBits& random, int count) {
  // Powers whose result spans the doubles, tiny and huge bases, bases next
  // to 1 with large exponents, negative bases with whole exponents.
  for (int i = 0; i < count; ++i) {
    double x;
    double y;
    if (i % 4 == 0) {
      x = random.any_scale(-1022, 1023);
      if (x < 0.0) x = -x;
      // y ln x within about [-745, 709].
      const double log_x = elementary::natural_log(x);
      y = random.between(-745.0, 709.0) / log_x;
    } else if (i % 4 == 1) {
      x = random.between(0.0, 20.0);
      y = random.between(-20.0, 20.0);
    } else if (i % 4 == 2) {
      x = 1.0 + random.any_scale(-53, -10);
      y = random.any_scale(0, 60);
    } else {
      x = -random.between(0.0, 10.0);
      y = static_cast<double>(static_cast<int>(random.between(-30.0, 30.0)));
    }
    print("pow", x, y, elementary::real_power(x, y));
  }
}

}  // namespace

int main(int argc, char** argv) {
  int count = 1000;
  if (argc > 2 || (argc == 2 && (count = std::atoi(argv[1])) <= 0)) {
    std::fprintf(stderr,
                 "usage: elementary-values [COUNT]: COUNT random arguments a function, 1000 unless given\n");
    return 2;
  }
  RandomBits random{0x5eed0fe1e3e47a1bu};
  circle_cases(random, count);
  exponential_cases(random, count);
  log_cases(random, count);
  atan_cases(random, count);
  tanh_cases(random, count);
  power_cases(random, count);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::perror("elementary-values: standard output");
    return 1;
  }
  return 0;
}
