// double-double-values: the double-double functions of typed systems
// (double_double_functions.hpp) at arguments read from standard input, one
// "NAME HI LO" (pow: "pow XHI XLO YHI YLO") a line, hexadecimal floats;
// each result "HI LO" on a line of standard output, for the test against
// mpmath (double_double_functions_test.py).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "double_double_functions.hpp"

int main() {
  char line[512];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    char name[16];
    double a = 0;
    double b = 0;
    double c = 0;
    double d = 0;
    char fields[4][64];
    const int count = std::sscanf(line, "%15s %63s %63s %63s %63s", name, fields[0], fields[1], fields[2], fields[3]);
    if (count < 3) {
      std::fprintf(stderr, "double-double-values: not NAME HI LO: %s", line);
      return 1;
    }
    a = std::strtod(fields[0], nullptr);
    b = std::strtod(fields[1], nullptr);
    const DoubleDouble x = {a, b};
    DoubleDouble r{};
    if (std::strcmp(name, "sin") == 0) {
      r = precise::sine(x);
    } else if (std::strcmp(name, "cos") == 0) {
      r = precise::cosine(x);
    } else if (std::strcmp(name, "tan") == 0) {
      r = precise::tangent(x);
    } else if (std::strcmp(name, "exp") == 0) {
      r = precise::exponential(x);
    } else if (std::strcmp(name, "log") == 0) {
      r = precise::natural_log(x);
    } else if (std::strcmp(name, "atan") == 0) {
      r = precise::arc_tangent(x);
    } else if (std::strcmp(name, "tanh") == 0) {
      r = precise::hyperbolic_tangent(x);
    } else if (std::strcmp(name, "sqrt") == 0) {
      r = precise::square_root(x);
    } else if (std::strcmp(name, "pow") == 0 && count == 5) {
      c = std::strtod(fields[2], nullptr);
      d = std::strtod(fields[3], nullptr);
      r = precise::real_power(x, {c, d});
    } else if (std::strcmp(name, "div") == 0 && count == 5) {
      c = std::strtod(fields[2], nullptr);
      d = std::strtod(fields[3], nullptr);
      r = precise::divide(x, {c, d});
    } else {
      std::fprintf(stderr, "double-double-values: no function %s\n", name);
      return 1;
    }
    std::printf("%a %a\n", r.hi, r.lo);
  }
  return 0;
}
