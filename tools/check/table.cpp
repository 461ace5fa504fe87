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
bool is_binary(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') || c == 0x7f;
}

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
      int own = 0;
      for (const TableRow& row : table.rows)
        if (row.field[c].significant > own) own = row.field[c].significant;
      table.format[c].own_digits = own > 0 ? own : 1;
      if (own > significant) significant = own;
    }
  }
  // The columns in %g or %e share one precision: the most digits any of
  // their fields shows (a %g field drops its trailing zeros).
  for (int c = 0; c < columns; ++c) {
    if (table.format[c].kind == ColumnFormat::Kind::hexadecimal || fixed[c]) continue;
    table.format[c] = {ColumnFormat::Kind::significant, significant > 0 ? significant : 1, table.format[c].own_digits};
  }
}

// The line of the first byte no text holds, or 0; the count of lines.
long binary_line(const char* text, std::size_t size, long& lines, unsigned char& byte) {
  lines = 1;
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != 0x7f) continue;
    if (c == '\n' || (c == '\r' && (i + 1 == size || text[i + 1] != '\n'))) ++lines;
    if (is_binary(c)) {
      byte = c;
      return lines;
    }
  }
  return 0;
}

// Reads the lines of a text into a table, one at a time.
class TableReader {
 public:
  TableReader(const char* text, Table& table, TableProblem& problem) : text_(text), table_(table), problem_(problem) {}

  // One line, without its line end; false, with the problem, when the
  // text is no table.
  bool read_line(long line, const char* begin, const char* end) {
    Token tokens[columns + 1];
    const int count = tokens_of(begin, end, tokens, columns + 1);
    if (count == 0) return true;
    if (!starts_like_number(tokens[0].begin, tokens[0].end)) return read_text(line, begin, end, tokens, count);
    if (has_decimal_comma(begin, end, count)) {
      return fail(line, "a decimal comma: write numbers with a decimal point, as 0.5");
    }
    if (count != columns && std::memchr(begin, ';', static_cast<std::size_t>(end - begin)) != nullptr) {
      return fail(line, "fields separated by ';': separate them with blanks, tabs or commas");
    }
    if (count != columns) {
      return fail(line, number(count) + (count == 1 ? " field" : " fields") + "; a row has 3: t, y0 and y1");
    }
    TableRow row;
    row.line = static_cast<std::uint32_t>(line);
    row.offset = static_cast<std::uint32_t>(begin - text_);
    for (int c = 0; c < columns; ++c)
      if (!read_column(line, c, tokens[c], row.field[c])) return false;
    if (!in_time_order(line, row.field[0], tokens[0])) return false;
    table_.rows.push_back(row);
    return true;
  }

  // After the last line: whether there were rows enough.
  bool finish() {
    if (table_.rows.empty()) {
      if (last_text_line_ == 0) return fail(0, "no rows: the file holds blank lines only");
      if (first_text_with_digits_ != 0) {
        return fail(first_text_with_digits_, "no row of three numbers can be read, from this line on: " +
                                                  first_text_with_digits_text_ +
                                                  "; a row is t, y0 and y1 separated by blanks, tabs or commas");
      }
      return fail(last_text_line_, std::string(table_.header ? "a header" : "text") + " and no rows of numbers");
    }
    if (table_.rows.size() == 1) {
      return fail(table_.rows[0].line, "one row only; a table needs the initial state and at least one more");
    }
    return true;
  }

 private:
  bool fail(long line, std::string what) {
    problem_ = {line, std::move(what)};
    return false;
  }

  // Before the rows, a banner and a header; after them, nothing.
  bool read_text(long line, const char* begin, const char* end, const Token* tokens, int count) {
    if (!table_.rows.empty()) return fail(line, "text after the rows: " + quoted(begin, end));
    if (last_text_line_ == 0) table_.banner.assign(begin, end);
    // Numbers in a line of text ("[0.0, 10000.0, 0.0]"): if no row follows,
    // it is the first line that could not be read.
    if (first_text_with_digits_ == 0 && !is_header(tokens, count))
      for (const char* p = begin; p < end && first_text_with_digits_ == 0; ++p)
        if (is_digit(*p)) {
          first_text_with_digits_ = line;
          first_text_with_digits_text_ = quoted(begin, end);
        }
    if (is_header(tokens, count)) table_.header = true;
    last_text_line_ = line;
    return true;
  }

  bool read_column(long line, int c, const Token& token, Field& field) {
    const FieldError error = read_field(token.begin, token.end, field);
    if (error != FieldError::none) return fail(line, std::string(column_name(c)) + " " + field_problem(error, token));
    if (field.significant > max_field_digits) {
      return fail(line, "row " + number(static_cast<long>(table_.rows.size())) + ", " + column_name(c) + ": " +
                            quoted(token.begin, token.end) + " has " +
                            (field.significant == 255 ? std::string("over 250") : number(field.significant)) +
                            " significant digits; a field may have at most " + number(max_field_digits));
    }
    const bool hexadecimal = field.is(Field::hexadecimal);
    if (!table_.rows.empty() && hexadecimal != table_.rows[0].field[c].is(Field::hexadecimal)) {
      return fail(line, std::string(column_name(c)) + " " + quoted(token.begin, token.end) +
                            (hexadecimal ? " is hexadecimal, the rows above decimal"
                                         : " is decimal, the rows above hexadecimal"));
    }
    return true;
  }

  // The first row at t = 0 (of either sign), each later one at no earlier t.
  bool in_time_order(long line, const Field& t, const Token& token) {
    if (table_.rows.empty()) {
      if (t.is(Field::hexadecimal) ? (t.digits << 1) == 0 : t.digits == 0) return true;
      return fail(line, "the first row is at t = " + quoted(token.begin, token.end) +
                            "; a table starts with the initial state, at t = 0");
    }
    if (compare_fields(t, table_.rows.back().field[0]) >= 0) return true;
    return fail(line, "t = " + quoted(token.begin, token.end) +
                          " comes after a later time: the rows must be in time order");
  }

  const char* text_;
  Table& table_;
  TableProblem& problem_;
  long last_text_line_ = 0;
  long first_text_with_digits_ = 0;
  std::string first_text_with_digits_text_;
};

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
  long lines;
  unsigned char byte = 0;
  if (const long line = binary_line(text, size, lines, byte)) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02x", byte);
    problem = {line, std::string("byte ") + hex + " is no text: a binary file, not a table"};
    return false;
  }
  // Room for a row a line, so that the rows are never moved; a row takes
  // five bytes at least ("0 0 0"), so blank lines take no room.
  const std::size_t most_rows = size / 5 + 1;
  table.rows.reserve(static_cast<std::size_t>(lines) < most_rows ? static_cast<std::size_t>(lines) : most_rows);

  TableReader reader(text, table, problem);
  const char* const end = text + size;
  const char* p = text;
  // A byte order mark is no part of the first line.
  if (size >= 3 && std::memcmp(p, "\xef\xbb\xbf", 3) == 0) p += 3;
  for (long line = 1; p < end; ++line) {
    const char* line_end = p;
    while (line_end < end && *line_end != '\n' && *line_end != '\r') ++line_end;
    if (!reader.read_line(line, p, line_end)) return false;
    p = line_end;
    if (p < end && *p == '\r') ++p;
    if (p < end && *p == '\n' && (p == line_end || p[-1] == '\r')) ++p;
  }
  if (!reader.finish()) return false;
  infer_formats(table);
  table.text = text;
  table.size = size;
  return true;
}

bool field_text(const Table& table, const TableRow& row, int column, const char*& begin, const char*& end) {
  if (table.text == nullptr || row.offset >= table.size) return false;
  const char* const line = table.text + row.offset;
  const char* line_end = line;
  while (line_end < table.text + table.size && *line_end != '\n' && *line_end != '\r') ++line_end;
  Token tokens[columns];
  if (tokens_of(line, line_end, tokens, columns) < columns) return false;
  begin = tokens[column].begin;
  end = tokens[column].end;
  return true;
}

std::string line_of(const char* text, std::size_t size, const TableRow& row) {
  const char* const begin = text + row.offset;
  const char* end = begin;
  while (end < text + size && *end != '\n' && *end != '\r') ++end;
  return std::string(begin, end);
}
