#pragma once

#include <cstdlib>
#include <string>

// One table row, t, y0 and y1, read back from either stream.
struct Row {
  double t, y0, y1;
};

inline Row parse_row(const std::string& line) {
  char* end;
  Row row;
  row.t = std::strtod(line.c_str(), &end);
  row.y0 = std::strtod(end, &end);
  row.y1 = std::strtod(end, &end);
  return row;
}
