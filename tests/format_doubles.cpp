// format_doubles: for each line of standard input, a double's 64 bits in
// hexadecimal, the line "CONSOLE FILE": the double in the console's format,
// then in the file's. For a test that works out the texts on its own.
// format_doubles --counts prints the counts that test needs to know, as
// "decimal17_digits console_precision file_decimals".
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "harness/decimal17.hpp"
#include "number_texts.hpp"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--counts") == 0) {
    std::printf("%d %d %d\n", Decimal17::digits, console_precision, file_decimals);
    return std::fflush(stdout) != 0 ? 1 : 0;
  }
  if (argc != 1) {
    std::fputs("usage: format_doubles [--counts] <bits\n", stderr);
    return 2;
  }
  char line[64];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    std::uint64_t bits;
    if (std::sscanf(line, "%" SCNx64, &bits) != 1) {
      std::fprintf(stderr, "format_doubles: not 64 bits in hexadecimal: %s", line);
      return 2;
    }
    double value;
    std::memcpy(&value, &bits, sizeof value);
    std::printf("%s %s\n", console_text(value).c_str(), file_text(value).c_str());
  }
  return std::ferror(stdout) || std::fflush(stdout) != 0 ? 1 : 0;
}
