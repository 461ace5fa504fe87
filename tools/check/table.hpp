#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "number_field.hpp"

// A table of states as text, read: the rows of t, y0 and y1 with the
// format each column is printed in. What may come before the rows: a
// banner line and a header ("t y0 y1"), as the programs' console shows,
// or any lines of text; blank lines anywhere. Fields are separated by
// blanks, tabs or commas; lines end in LF, CR LF or CR.

// How a column is printed, found from all of its fields.
struct ColumnFormat {
  enum class Kind : std::uint8_t {
    fixed,        // every field plain, with `digits` decimals
    significant,  // `digits` significant digits, as %g or %e print them
    hexadecimal,  // every bit, as hexadecimal floats
  };
  Kind kind;
  int digits;
  // Significant columns: the most digits a field of this column shows (the
  // columns share `digits`, the most of any); 0 when not known.
  int own_digits = 0;
};

constexpr int columns = 3;

struct TableRow {
  Field field[columns];
  std::uint32_t line;    // counted from 1
  std::uint32_t offset;  // where the line starts in the text
};

// The row's line as the text has it, without its line end.
std::string line_of(const char* text, std::size_t size, const TableRow& row);

struct Table {
  std::vector<TableRow> rows;
  ColumnFormat format[columns];
  std::string banner;  // the first line of text before the rows ("" if none)
  bool header = false;
  // The text the rows were read from, while it is held.
  const char* text = nullptr;
  std::size_t size = 0;
};

// A field's text in the table's text; false when the text is not held.
bool field_text(const Table& table, const TableRow& row, int column, const char*& begin, const char*& end);

// More significant digits than this in a field are refused: no printing of
// a double needs them.
constexpr int max_field_digits = 40;

// Why a text is no table: the line (counted from 1; 0 for the text as a
// whole) and what is wrong there.
struct TableProblem {
  long line;
  std::string what;
};

// Reads `text` into `table`; false, with the problem, when it is no table.
bool read_table(const char* text, std::size_t size, Table& table, TableProblem& problem);
