// libFuzzer: any bytes as a table, through the whole check and every text
// of its verdict. A run named by the input's first line, when it starts
// with "@", exercises the named runs too: "@ euler rotation 600". An input
// of odd length is checked showing none of the run's digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/check/table_check.hpp"
#include "tools/check/verdict_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  CheckOptions options;
  options.plot_points = 50;
  options.no_reference = size % 2 == 1;
  std::string method, model;
  if (size > 1 && text[0] == '@') {
    const char* end = static_cast<const char*>(std::memchr(text, '\n', size));
    const std::string line(text + 1, end ? end : text + size);
    const std::size_t first = line.find(' ', 1), second = line.find(' ', first == std::string::npos ? first : first + 1);
    if (first != std::string::npos && second != std::string::npos) {
      method = line.substr(1, first - 1);
      model = line.substr(first + 1, second - first - 1);
      options.request.method = method.c_str();
      options.request.model = model.c_str();
      options.request.steps = std::strtol(line.c_str() + second + 1, nullptr, 10);
    }
  }
  const Verdict verdict = check_table(text, size, options);
  const std::string said = verdict_line("fuzz", verdict) + verdict_details(verdict) + csv_row("fuzz", verdict) +
                           plot_text(verdict) + lab_address(verdict);
  return said.empty() ? 1 : 0;
}
