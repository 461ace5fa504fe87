#pragma once

#include <functional>
#include <string>

#include "run_walks.hpp"

// A run's rows written out as the tables the programs and tools print, for
// the checker's tests and benchmark: the rows come from a walk (the exact
// run's, or a variant's) over a layout of `rows` rows.
enum class TableForm {
  console,  // the banner, an empty line, the header, rows in 9 significant digits
  file,     // "1.txt": rows of three right-adjusted fields, 6 decimals
  states,   // slopes-runs states: hexadecimal floats
};

std::string table_text(TableForm form, const std::function<void(RowSink&)>& walk, const char* banner = "");
