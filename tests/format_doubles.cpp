// format_doubles: for each line of standard input, a double's 64 bits in
// hexadecimal, the line "CONSOLE FILE": the double in the console's format,
// then in the file's. For a test that works out the texts on its own.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "harness/number_format.hpp"

int main() {
  char line[64];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    std::uint64_t bits;
    if (std::sscanf(line, "%" SCNx64, &bits) != 1) {
      std::fprintf(stderr, "format_doubles: not 64 bits in hexadecimal: %s", line);
      return 2;
    }
    double value;
    std::memcpy(&value, &bits, sizeof value);
    char general[max_number_text];
    char fixed[max_number_text];
    std::printf("%.*s %.*s\n", static_cast<int>(format_general(value, general)), general,
                static_cast<int>(format_fixed(value, fixed)), fixed);
  }
  return std::ferror(stdout) || std::fflush(stdout) != 0 ? 1 : 0;
}
