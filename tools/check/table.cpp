#include "table.hpp"

#include <cstdio>
#include <cstring>

namespace {

struct Separators {
  bool is[256] = {};
  constexpr Separators() {
    for (const unsigned char c : {' ', '\t', ',', '\v', '\f'}) is[c] = true;
  }
};
constexpr Separators separators;

bool is_separator(char c) { return separators.is[static_cast<unsigned char>(c)]; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A field as a message quotes it: printable ASCII, at most 24 characters.
std::string quoted(const char* begin, const char* end) {
  std::string text = "'";
  for (const char* p = begin; p < end; ++p) {
    if (p - begin == 24) {
      text += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c < 0x7f) {
      text += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      text += escaped;
    }
  }
  return text + "'";
}

std::string number(long value) { return std::to_string(value); }

struct Token {
  const char* begin;
  const char* end;
};

// Splits a line at runs of separators; at most `room` tokens are kept, all
// are counted.
int tokens_of(const char* p, const char* end, Token* tokens, int room) {
  int count = 0;
  while (p < end) {
    while (p < end && is_separator(*p)) ++p;
    if (p == end) break;
    const char* start = p;
    while (p < end && !is_separator(*p)) ++p;
    if (count < room) tokens[count] = {start, p};
    ++count;
  }
  return count;
}

// "0,5" with the comma a decimal point: the line's blank-separated words
// hold a comma between digits, and its fields by every separator do not
// come to three, or a semicolon separates them.
bool has_decimal_comma(const char* begin, const char* end, int fields) {
  bool digit_comma_digit = false, semicolon = false;
  for (const char* p = begin; p < end; ++p) {
    if (*p == ';') semicolon = true;
    if (*p == ',' && p > begin && p + 1 < end && is_digit(p[-1]) && is_digit(p[1])) digit_comma_digit = true;
  }
  if (!digit_comma_digit) return false;
  if (semicolon) return true;
  int words = 0;
  for (const char* p = begin; p < end;) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p == end) break;
    ++words;
    while (p < end && *p != ' ' && *p != '\t') ++p;
  }
  return fields != columns && words == columns;
}

bool is_header(const Token* tokens, int count) {
  static const char* const labels[columns] = {"t", "y0", "y1"};
  if (count != columns) return false;
  for (int i = 0; i < columns; ++i) {
    const std::string word(tokens[i].begin, tokens[i].end);
    if (word != labels[i]) return false;
  }
  return true;
}

const char* column_name(int column) {
  static const char* const names[columns] = {"t", "y0", "y1"};
  return names[column];
}

std::string field_problem(FieldError error, const Token& token) {
  const std::string text = quoted(token.begin, token.end);
  switch (error) {
    case FieldError::not_finite:
      return text + " is not a finite number";
    case FieldError::out_of_range:
      return text + " is beyond the range of doubles";
    default:
      return text + " is not a number";
  }
}

// A byte no text holds: a control character other than tab, line ends,
// vertical tab and form feed.
bool is_binary(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') || c == 0x7f; }

// A column is in fixed notation when its fields all have one count of
// decimals, but for the initial state's when written as a whole number
// without a point (typed by hand: "0 10000 0").
void infer_formats(Table& table) {
  int significant = 0;
  bool fixed[columns];
  for (int c = 0; c < columns; ++c) {
    const Field& first = table.rows[0].field[c];
    fixed[c] = !first.is(Field::hexadecimal);
    int decimals = -1;
    for (const TableRow& row : table.rows) {
      const Field& field = row.field[c];
      if (field.is(Field::with_exponent)) fixed[c] = false;
      if (&row == &table.rows[0] && field.decimals == 0 && !field.is(Field::point)) continue;
      if (decimals >= 0 && field.decimals != decimals) fixed[c] = false;
      decimals = field.decimals;
    }
    if (first.is(Field::hexadecimal)) {
      table.format[c] = {ColumnFormat::Kind::hexadecimal, 0};
    } else if (fixed[c] && decimals >= 0) {
      table.format[c] = {ColumnFormat::Kind::fixed, decimals};
    } else {
      fixed[c] = false;
      for (const TableRow& row : table.rows)
        if (row.field[c].significant > significant) significant = row.field[c].significant;
    }
  }
  // The columns in %g or %e share one precision: the most digits any of
  // their fields shows (a %g field drops its trailing zeros).
  for (int c = 0; c < columns; ++c) {
    if (table.format[c].kind == ColumnFormat::Kind::hexadecimal || fixed[c]) continue;
    table.format[c] = {ColumnFormat::Kind::significant, significant > 0 ? significant : 1};
  }
}

}  // namespace

bool read_table(const char* text, std::size_t size, Table& table, TableProblem& problem) {
  table = Table();
  if (size > UINT32_MAX) {
    problem = {0, "4 GiB or more: too big for a table"};
    return false;
  }
  if (size == 0) {
    problem = {0, "the file is empty"};
    return false;
  }
  long line = 1;
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != 0x7f) continue;
    if (c == '\n' || (c == '\r' && (i + 1 == size || text[i + 1] != '\n'))) ++line;
    if (is_binary(c)) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02x", c);
      problem = {line, std::string("byte ") + byte + " is no text: a binary file, not a table"};
      return false;
    }
  }

  // Room for a row a line, so that the rows are never moved.
  table.rows.reserve(static_cast<std::size_t>(line));
  const char* const end = text + size;
  const char* p = text;
  // A byte order mark is no part of the first line.
  if (size >= 3 && static_cast<unsigned char>(p[0]) == 0xef && static_cast<unsigned char>(p[1]) == 0xbb &&
      static_cast<unsigned char>(p[2]) == 0xbf)
    p += 3;
  line = 0;
  long last_text_line = 0;
  while (p < end) {
    ++line;
    const char* line_end = p;
    while (line_end < end && *line_end != '\n' && *line_end != '\r') ++line_end;
    const char* next = line_end;
    if (next < end && *next == '\r') ++next;
    if (next < end && *next == '\n' && (next == line_end || next[-1] == '\r')) ++next;
    const char* const begin = p;
    p = next;

    Token tokens[columns + 1];
    const int count = tokens_of(begin, line_end, tokens, columns + 1);
    if (count == 0) continue;
    if (!starts_like_number(tokens[0].begin, tokens[0].end)) {
      if (!table.rows.empty()) {
        problem = {line, "text after the rows: " + quoted(begin, line_end)};
        return false;
      }
      if (last_text_line == 0) table.banner.assign(begin, line_end);
      if (is_header(tokens, count)) table.header = true;
      last_text_line = line;
      continue;
    }
    if (has_decimal_comma(begin, line_end, count)) {
      problem = {line, "a decimal comma: write numbers with a decimal point, as 0.5"};
      return false;
    }
    if (count != columns && std::memchr(begin, ';', static_cast<std::size_t>(line_end - begin)) != nullptr) {
      problem = {line, "fields separated by ';': separate them with blanks, tabs or commas"};
      return false;
    }
    if (count != columns) {
      problem = {line, number(count) + (count == 1 ? " field" : " fields") + "; a row has 3: t, y0 and y1"};
      return false;
    }
    TableRow row;
    for (int c = 0; c < columns; ++c) {
      const FieldError error = read_field(tokens[c].begin, tokens[c].end, row.field[c]);
      if (error != FieldError::none) {
        problem = {line, std::string(column_name(c)) + " " + field_problem(error, tokens[c])};
        return false;
      }
      if (!table.rows.empty() &&
          row.field[c].is(Field::hexadecimal) != table.rows[0].field[c].is(Field::hexadecimal)) {
        problem = {line, std::string(column_name(c)) + " " + quoted(tokens[c].begin, tokens[c].end) +
                             (row.field[c].is(Field::hexadecimal) ? " is hexadecimal, the rows above decimal"
                                                                  : " is decimal, the rows above hexadecimal")};
        return false;
      }
    }
    row.line = static_cast<std::uint32_t>(line);
    row.offset = static_cast<std::uint32_t>(begin - text);
    if (table.rows.empty()) {
      const Field& t = row.field[0];
      if (!(t.is(Field::hexadecimal) ? (t.digits << 1) == 0 : t.digits == 0)) {
        problem = {line, "the first row is at t = " + quoted(tokens[0].begin, tokens[0].end) +
                             "; a table starts with the initial state, at t = 0"};
        return false;
      }
    } else if (compare_fields(row.field[0], table.rows.back().field[0]) < 0) {
      problem = {line, "t = " + quoted(tokens[0].begin, tokens[0].end) +
                           " comes after a later time: the rows must be in time order"};
      return false;
    }
    table.rows.push_back(row);
  }

  if (table.rows.empty()) {
    if (last_text_line == 0) {
      problem = {0, "no rows: the file holds blank lines only"};
    } else {
      problem = {last_text_line, std::string(table.header ? "a header" : "text") + " and no rows of numbers"};
    }
    return false;
  }
  if (table.rows.size() == 1) {
    problem = {static_cast<long>(table.rows[0].line),
               "one row only; a table needs the initial state and at least one more"};
    return false;
  }
  infer_formats(table);
  return true;
}

std::string line_of(const char* text, std::size_t size, const TableRow& row) {
  const char* const begin = text + row.offset;
  const char* end = begin;
  while (end < text + size && *end != '\n' && *end != '\r') ++end;
  return std::string(begin, end);
}
