#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "text_files.hpp"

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

// Each listed row of a table, by its index among the table's rows.
struct ListedRow {
  int index;
  const char* text;
};

inline void expect_listed_rows(const std::vector<std::string>& rows, std::size_t first,
                               const std::vector<ListedRow>& listed) {
  for (const ListedRow& row : listed) {
    ASSERT_LT(first + static_cast<std::size_t>(row.index), rows.size());
    EXPECT_EQ(rows[first + static_cast<std::size_t>(row.index)], row.text) << "row " << row.index;
  }
}

// The listed rows of a run's console table (counted from its initial row,
// after the banner, the empty line and the header) and of its "1.txt".
inline void expect_listed_rows_of_run(int status, const std::string& console, const std::string& file,
                                      const std::vector<ListedRow>& console_rows,
                                      const std::vector<ListedRow>& file_rows) {
  EXPECT_EQ(status, 0);
  expect_listed_rows(lines_of(console), 3, console_rows);
  expect_listed_rows(lines_of(file), 0, file_rows);
}
