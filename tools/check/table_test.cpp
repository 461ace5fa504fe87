// Reading tables: the forms and separators, the formats found, each
// field's digits; and the rounding at any place, which at 6 decimals and 9
// significant digits must be the programs' formats to the digit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "column_format.hpp"
#include "decimal_rounding.hpp"
#include "exact_decimal.hpp"
#include "harness/number_format.hpp"
#include "tests/number_texts.hpp"
#include "table.hpp"

namespace {

using Kind = ColumnFormat::Kind;

struct Readable {
  const char* name;
  const char* text;
  long rows;
  ColumnFormat t, y;  // the formats found for t and for y0 and y1
  const char* banner;
};

const Readable readable[] = {
    {"file_rows_crlf", "            0.000000        10000.000000            0.000000\r\n"
                       "            0.010472        10000.000000          104.719755\r\n",
     2, {Kind::fixed, 6}, {Kind::fixed, 6}, ""},
    {"console", "Programma C++ PROSTOI METOD EILERA \n\nt                   y0                  y1                  \n"
                "0                   10000               0                   \n"
                "0.314159265         9526.25697          3095.14758          \n"
                "6.28318531          10334.4394          -2.37341785         \n",
     3, {Kind::significant, 9}, {Kind::significant, 9}, "Programma C++ PROSTOI METOD EILERA "},
    {"commas_and_tabs", "t,y0,y1\n0,\t10000.00,\t0.00\n0.0105, 10000.00, 104.72\n", 2, {Kind::fixed, 4},
     {Kind::fixed, 2}, "t,y0,y1"},
    {"exponents", "0.000000e+00 1.000000e+04 0.000000e+00\n1.047198e-02 1.000000e+04 1.047198e+02\n", 2,
     {Kind::significant, 7}, {Kind::significant, 7}, ""},
    {"hexadecimal", "0x0.0000000000000p+0 0x1.3880000000000p+13 0x0.0000000000000p+0\n"
                    "0x1.57254c2c98977p-7 0x1.3880000000000p+13 -0x1.a2e1077c7044ep+6\n",
     2, {Kind::hexadecimal, 0}, {Kind::hexadecimal, 0}, ""},
    {"old_mac_line_ends_no_last_end", "0 1 2\r0.5 1.5 2.5", 2, {Kind::fixed, 1}, {Kind::fixed, 1}, ""},
    {"general_notation", "0 1 2\n0.5 1.5 2.5\n1 15 25\n", 3, {Kind::significant, 2}, {Kind::significant, 2}, ""},
};

class Reads : public ::testing::TestWithParam<Readable> {};

TEST_P(Reads, RowsAndFormats) {
  const Readable& c = GetParam();
  Table table;
  TableProblem problem;
  ASSERT_TRUE(read_table(c.text, std::strlen(c.text), table, problem)) << problem.line << ": " << problem.what;
  EXPECT_EQ(static_cast<long>(table.rows.size()), c.rows);
  EXPECT_EQ(table.format[0].kind, c.t.kind);
  EXPECT_EQ(table.format[0].digits, c.t.digits);
  for (int column : {1, 2}) {
    EXPECT_EQ(table.format[column].kind, c.y.kind);
    EXPECT_EQ(table.format[column].digits, c.y.digits);
  }
  EXPECT_EQ(table.banner, c.banner);
}

INSTANTIATE_TEST_SUITE_P(Forms, Reads, ::testing::ValuesIn(readable),
                         [](const ::testing::TestParamInfo<Readable>& info) { return std::string(info.param.name); });

struct Parsed {
  const char* text;
  FieldError error;
  std::uint64_t digits;
  int place;
  int significant;
};

// The digits from the first nonzero one and the place of the last.
const Parsed parsed[] = {
    {"10000.000000", FieldError::none, UINT64_C(10000000000), -6, 11},
    {"-0.000000", FieldError::none, 0, -6, 0},
    {"0.025", FieldError::none, 25, -3, 2},
    {"+1.5e-005", FieldError::none, 15, -6, 2},
    {"2.5D3", FieldError::none, 25, 2, 2},
    {"12345678901234567890123", FieldError::none, UINT64_C(1234567890123456789), 4, 23},
    {"1e309", FieldError::out_of_range, 0, 0, 0},
    {"1e-325", FieldError::out_of_range, 0, 0, 0},
    {"1.5e308", FieldError::none, 15, 307, 2},
    {"0x1.0000000000000000001p+0", FieldError::out_of_range, 0, 0, 0},
    {"NaN", FieldError::not_finite, 0, 0, 0},
    {"-Infinity", FieldError::not_finite, 0, 0, 0},
    {"1.2.3", FieldError::not_a_number, 0, 0, 0},
    {"12abc", FieldError::not_a_number, 0, 0, 0},
    {"1e", FieldError::not_a_number, 0, 0, 0},
    {".", FieldError::not_a_number, 0, 0, 0},
};

TEST(Fields, DigitsAndPlaces) {
  for (const Parsed& c : parsed) {
    Field field{};
    EXPECT_EQ(read_field(c.text, c.text + std::strlen(c.text), field), c.error) << c.text;
    if (c.error != FieldError::none) continue;
    EXPECT_EQ(field.digits, c.digits) << c.text;
    EXPECT_EQ(field.place, c.place) << c.text;
    EXPECT_EQ(field.significant, c.significant) << c.text;
  }
}

TEST(Fields, HexadecimalFloatsExactly) {
  for (const char* text : {"0x1.57254c2c98977p-7", "-0x0.0000000000001p-1022", "0x1.fffffffffffffp+1023", "0x1p-1074",
                           "-0x0.0000000000000p+0", "0x3.8p+1"}) {
    Field field{};
    ASSERT_EQ(read_field(text, text + std::strlen(text), field), FieldError::none) << text;
    const double value = field_value(field);
    EXPECT_EQ(std::memcmp(&value, &field.digits, sizeof value), 0) << text;
    const double want = std::strtod(text, nullptr);
    EXPECT_EQ(std::memcmp(&value, &want, sizeof value), 0) << text;
  }
}

// The value of a harness text, as the checker reads it.
DecimalValue read_back(const char* text, std::size_t length) {
  Field field{};
  EXPECT_EQ(read_field(text, text + length, field), FieldError::none) << std::string(text, length);
  return normalised(field.digits, field.place, field.is(Field::negative));
}

void expect_same_value(const DecimalValue& a, const DecimalValue& b, double value) {
  EXPECT_TRUE(a.digits == b.digits && a.exponent == b.exponent && a.negative == b.negative)
      << std::hexfloat << value << ": " << a.digits << "e" << a.exponent << " against " << b.digits << "e" << b.exponent;
}

// Printed values, random bits, and near-ties at the sixth decimal and the
// ninth digit.
std::vector<double> doubles() {
  std::vector<double> values = {0.0, -0.0, 1e-9, -1e-9, 0.0000005, -0.0000005, 0.1234565, 104.71975511965977,
                                9.9999999996, 999999999.5, 1.25e12, 10334.439353, -2.37341785, 0.0078125};
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value) && std::fabs(value) < 1e15 && std::fabs(value) > 1e-15) values.push_back(value);
    const double tie = std::ldexp(static_cast<double>(random() % 2000000001) + 0.5, -20) * (i % 2 ? 1 : -1);
    values.push_back(tie);
    values.push_back(std::nextafter(tie, 0.0));
  }
  return values;
}

TEST(DecimalRounding, SixDecimalsAndNineDigitsAreTheProgramsFormats) {
  for (const double value : doubles()) {
    char text[max_number_text];
    const std::string file = file_text(value);
    std::memcpy(text, file.data(), file.size());
    expect_same_value(round_at_place(value, -file_decimals), read_back(text, file.size()), value);
    expect_same_value(round_to_significant(value, console_precision), read_back(text, format_general(value, text)),
                      value);
    char column[max_column_text];
    const ColumnFormat fixed{ColumnFormat::Kind::fixed, file_decimals};
    ASSERT_EQ(std::string(column, format_as_column(value, fixed, column)), file);
  }
}

// Another count of digits, by the same rule: 17 digits rounded half away
// from zero, then half away from zero at the printed place.
TEST(DecimalRounding, OtherDigitCountsBySameRule) {
  // The 17 digits of 0.1234565 make a tie at the sixth decimal.
  expect_same_value(round_at_place(0.1234565, -6), {123457, -6, false, true}, 0.1234565);
  expect_same_value(round_at_place(2.5, 0), {3, 0, false, true}, 2.5);
  expect_same_value(round_at_place(-2.5, 0), {3, 0, true, true}, -2.5);
  expect_same_value(round_at_place(-0.004, -2), {0, 0, true, true}, -0.004);
  expect_same_value(round_to_significant(0.010471975511965976, 4), {1047, -5, false, true}, 0.01047);
  expect_same_value(round_to_significant(9.9999, 3), {1, 1, false, true}, 9.9999);
  // Beyond the 17th digit, zeros.
  expect_same_value(round_at_place(0.1, -20), {10000000000000001, -17, false, true}, 0.1);
}

TEST(DecimalRounding, NearestDoubleOfADecimal) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 20000; ++i) {
    const DecimalValue value = normalised(random() % UINT64_C(100000000000000000), static_cast<int>(random() % 60) - 40,
                                          (random() & 1) != 0);
    char text[64];
    std::snprintf(text, sizeof text, "%s%llue%d", value.negative ? "-" : "", static_cast<unsigned long long>(value.digits),
                  value.exponent);
    EXPECT_EQ(nearest_double(value), std::strtod(text, nullptr)) << text;
  }
}

// Held exactly against a double: a text reads back as it exactly when the C
// library's correctly rounded strtod says so, and is a rounding of it at
// its last place exactly when printf's correctly rounded %.*e makes it or
// the value lies on a tie.
ExactDecimal exact(const char* text) {
  ExactDecimal decimal;
  EXPECT_TRUE(read_exact_decimal(text, text + std::strlen(text), decimal)) << text;
  return decimal;
}

TEST(ExactDecimal, ReadsBackAsStrtodDoes) {
  std::mt19937_64 random(5);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = random() >> 1;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x) || x == 0) continue;
    char text[64];
    std::snprintf(text, sizeof text, "%.16e", x);
    // The 17-digit text and texts a few units of its last digit away.
    const std::string mantissa(text, std::strchr(text, 'e'));
    const std::string exponent(std::strchr(text, 'e'));
    long long digits = std::atoll((mantissa.substr(0, 1) + mantissa.substr(2)).c_str());
    for (long long delta = -3; delta <= 3; ++delta) {
      char near[64];
      std::snprintf(near, sizeof near, "%lld%s", digits + delta, exponent.c_str());
      // As digits * 10^(exponent - 16).
      ExactDecimal decimal = exact(near);
      decimal.place -= 16;
      char with_point[80];
      std::snprintf(with_point, sizeof with_point, "%llde%d", digits + delta, decimal.place);
      EXPECT_EQ(reads_back(decimal, x), std::strtod(with_point, nullptr) == x) << with_point << " " << std::hexfloat << x;
    }
  }
  // A power of two: the neighbour below is half as far.
  EXPECT_TRUE(reads_back(exact("1.00000000000000003"), 1.0));
  EXPECT_FALSE(reads_back(exact("0.99999999999999994"), 1.0));
  EXPECT_TRUE(reads_back(exact("0.99999999999999995"), 1.0));
  EXPECT_FALSE(reads_back(exact("1.00000000000000012"), 1.0));
  EXPECT_TRUE(reads_back(exact("5e-324"), 0x1p-1074));
  EXPECT_TRUE(reads_back(exact("1.7976931348623157e308"), 1.7976931348623157e308));
}

TEST(ExactDecimal, RoundedOnceAsPrintfRounds) {
  std::mt19937_64 random(9);
  for (int i = 0; i < 20000; ++i) {
    const double x = std::ldexp(static_cast<double>(random() % (UINT64_C(1) << 53)), static_cast<int>(random() % 60) - 70);
    const int decimals = 1 + static_cast<int>(random() % 25);
    char text[128];
    std::snprintf(text, sizeof text, "%.*f", decimals, x);
    EXPECT_TRUE(rounded_once(exact(text), -decimals, x)) << text << " " << std::hexfloat << x;
    // One unit off is no rounding of x unless x lies on a tie.
    ExactDecimal off = exact(text);
    off.digits.add(1);
    char tie[160];
    std::snprintf(tie, sizeof tie, "%.*f", decimals + 1, x);
    const bool on_tie = std::string(tie).back() == '5' && std::strtod(tie, nullptr) == x;
    if (!on_tie) {
      EXPECT_FALSE(rounded_once(off, -decimals, x)) << text << "+1 " << std::hexfloat << x;
    }
  }
  // Ties either way; zeros of either sign; digits beyond the 17th.
  EXPECT_TRUE(rounded_once(exact("0.5"), -1, 0.5));
  EXPECT_TRUE(rounded_once(exact("1"), 0, 0.5));
  EXPECT_TRUE(rounded_once(exact("0"), 0, 0.5));
  EXPECT_FALSE(rounded_once(exact("-1"), 0, 0.5));
  EXPECT_TRUE(rounded_once(exact("-0.000"), -3, -0.0004));
  EXPECT_FALSE(rounded_once(exact("0.000"), -3, 0.0006));
  EXPECT_FALSE(rounded_once(exact("1.000000000000000000000000000000000000001"), -39, 1.0));
  EXPECT_TRUE(rounded_once(exact("1.000000000000000000000000000000000000000"), -39, 1.0));
  EXPECT_TRUE(rounded_once(exact("0.1000000000000000055511151231257827"), -34, 0.1));
  EXPECT_FALSE(rounded_once(exact("0.1000000000000000055511151231257826"), -34, 0.1));
}

}  // namespace
