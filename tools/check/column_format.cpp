#include "column_format.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "decimal_rounding.hpp"
#include "exact_decimal.hpp"
#include "harness/decimal17.hpp"
#include "harness/place_rounding.hpp"
#include "harness/powers.hpp"
#include "tools/hex_float.hpp"

namespace {

std::uint64_t bits_of(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The run's value as the column prints it; for significant columns the
// place of its last digit too.
DecimalValue printed(double value, const ColumnFormat& format, int* last_place) {
  if (format.kind == ColumnFormat::Kind::fixed) {
    if (last_place) *last_place = -format.digits;
    return round_at_place(value, -format.digits);
  }
  return round_to_significant(value, format.digits, last_place);
}

// digits * 10^shift as an exact integer, if it is one below 2^63.
bool scaled_exactly(std::uint64_t digits, int shift, std::uint64_t& scaled) {
  if (digits == 0) {
    scaled = 0;
    return true;
  }
  if (shift > 19) return false;
  const std::uint64_t factor = powers_of_10.value[shift];
  if (digits > (UINT64_C(1) << 63) / factor) return false;
  scaled = digits * factor;
  return scaled < (UINT64_C(1) << 63);
}

// Through signed integers: an i386 build converts unsigned 64-bit ones
// with x87 arithmetic.
double approximately(std::uint64_t digits, int shift) {
  const auto half = static_cast<std::int64_t>(digits / 2);
  return (2 * static_cast<double>(half) + static_cast<double>(digits % 2)) * std::pow(10.0, shift);
}

// (a - b) / 10^unit, where both places are at or above the unit.
double difference_in_units(const DecimalValue& a, const DecimalValue& b, int unit) {
  std::uint64_t x, y;
  const double sign_a = a.negative ? -1.0 : 1.0, sign_b = b.negative ? -1.0 : 1.0;
  if (scaled_exactly(a.digits, a.exponent - unit, x) && scaled_exactly(b.digits, b.exponent - unit, y)) {
    const long long signed_x = a.negative ? -static_cast<long long>(x) : static_cast<long long>(x);
    const long long signed_y = b.negative ? -static_cast<long long>(y) : static_cast<long long>(y);
    const bool same_sign = (signed_x >= 0) == (signed_y >= 0);
    if (same_sign) return static_cast<double>(signed_x - signed_y);
    return static_cast<double>(signed_x) - static_cast<double>(signed_y);
  }
  return sign_a * approximately(a.digits, a.exponent - unit) - sign_b * approximately(b.digits, b.exponent - unit);
}

long long ordered(std::uint64_t bits) {
  const long long magnitude = static_cast<long long>(bits & ~(UINT64_C(1) << 63));
  return (bits >> 63) != 0 ? -magnitude : magnitude;
}

}  // namespace

bool same_as_printed(double value, const Field& field, const ColumnFormat& format) {
  if (format.kind == ColumnFormat::Kind::hexadecimal) return bits_of(value) == field.digits;
  if (format.kind == ColumnFormat::Kind::fixed && !field.is(Field::truncated) && field.place == -format.digits &&
      std::isfinite(value)) {
    // The usual case, "1.txt" and its kind: both as whole units of the
    // last place, neither normalised.
    const PlacedDigits units = round_at_place(to_decimal17(value), field.place);
    if (units.place == field.place) return units.digits == field.digits && (value < 0) == field.is(Field::negative);
  }
  return match_field(value, field, format).same;
}

namespace {

// Whether the field may be within a unit and a half of 10^unit_place of the
// value, judged in doubles with room for their rounding: most fields that
// differ are told apart without the exact arithmetic.
bool may_be_near(double value, const Field& field, int unit_place) {
  const double magnitude = std::fabs(value);
  if (unit_place < -280 || unit_place > 280 || field.place < -280 || field.place > 280 ||
      (magnitude != 0 && (magnitude < 1e-280 || magnitude > 1e280)))
    return true;
  const double printed = (field.is(Field::negative) ? -1.0 : 1.0) * approximately(field.digits, field.place);
  const double unit = std::pow(10.0, unit_place);
  const double room = 1.5 * unit + 0x1p-40 * (magnitude + std::fabs(printed));
  return std::fabs(printed - value) <= room;
}

// The place of the last digit of a significant field printed with
// `digits` digits (trailing zeros dropped, as %g does).
int significant_unit(const Field& field, int digits) {
  return leading_exponent(field.digits, field.place) - (digits - 1);
}

}  // namespace

std::uint8_t printing_of(double value, const Table& table, const TableRow& row, int column) {
  const Field& field = row.field[column];
  const ColumnFormat& format = table.format[column];
  if (same_as_printed(value, field, format)) return Printing::programs;
  if (format.kind == ColumnFormat::Kind::hexadecimal || !std::isfinite(value)) return Printing::differs;
  const bool truncated = field.is(Field::truncated);
  const bool zero = field.digits == 0 && !truncated;
  const int digits = format.own_digits > 0 ? format.own_digits : format.digits;
  if (zero) {
    // %g prints zero for zero alone; a fixed column for any value within
    // half a unit of it. Either way the programs' text is then a zero too,
    // of the other sign, or the value lies on a tie.
    const bool near = format.kind == ColumnFormat::Kind::fixed
                          ? rounded_once({BigUnsigned(), field.place, 0, field.is(Field::negative)}, field.place, value)
                          : value == 0;
    if (!near) return Printing::differs;
    const DecimalValue programs = printed(value, format, nullptr);
    if (programs.digits != 0) return Printing::rounded_once;
    return field.is(Field::negative) ? Printing::minus_zero : Printing::plus_zero;
  }
  if (value == 0) return Printing::differs;
  const int unit_place = format.kind == ColumnFormat::Kind::fixed ? field.place : significant_unit(field, digits);
  if (!may_be_near(value, field, unit_place)) return Printing::differs;
  ExactDecimal decimal;
  if (truncated) {
    const char *begin, *end;
    if (!field_text(table, row, column, begin, end) || !read_exact_decimal(begin, end, decimal)) return Printing::differs;
  } else {
    decimal.digits = BigUnsigned::of(field.digits);
    decimal.place = field.place;
    decimal.significant = field.significant;
    decimal.negative = field.is(Field::negative);
  }
  const int unit = format.kind == ColumnFormat::Kind::fixed ? decimal.place
                                                            : (unit_place < decimal.place ? unit_place : decimal.place);
  if (rounded_once(decimal, unit, value)) return Printing::rounded_once;
  const int precision = format.kind == ColumnFormat::Kind::fixed ? decimal.significant : digits;
  if (precision >= 15 && precision <= 17 && reads_back(decimal, value)) return Printing::reads_back;
  return Printing::differs;
}

FieldMatch match_field(double value, const Field& field, const ColumnFormat& format) {
  if (format.kind == ColumnFormat::Kind::hexadecimal) {
    const long long run = ordered(bits_of(value)), table = ordered(field.digits);
    if (!std::isfinite(value)) return {false, INFINITY};
    // Apart by less than 2^63 when on one side of zero: exact in integers.
    const bool one_side = (table >= 0) == (run >= 0);
    const double ulps = one_side ? static_cast<double>(table - run) : static_cast<double>(table) - static_cast<double>(run);
    return {bits_of(value) == field.digits, ulps};
  }
  int run_place = 0;
  const DecimalValue run = printed(value, format, &run_place);
  if (!run.finite) return {false, INFINITY};
  const DecimalValue table = normalised(field.digits, field.place, field.is(Field::negative));
  const bool same = !field.is(Field::truncated) && table.digits == run.digits && table.exponent == run.exponent &&
                    table.negative == run.negative;
  int unit = run_place;
  if (format.kind == ColumnFormat::Kind::significant) {
    const int table_place =
        table.digits == 0 ? 1 - format.digits : leading_exponent(table.digits, table.exponent) - (format.digits - 1);
    if (table_place < unit) unit = table_place;
  }
  if (field.place < unit) unit = field.place;
  return {same, difference_in_units(table, run, unit)};
}

double rounded_as_printed(double value, const ColumnFormat& format) {
  if (format.kind == ColumnFormat::Kind::hexadecimal) return value;
  return nearest_double(printed(value, format, nullptr));
}

std::size_t format_as_column(double value, const ColumnFormat& format, char* out) {
  if (format.kind == ColumnFormat::Kind::hexadecimal) return format_hex_float(value, out);
  const DecimalValue decimal = printed(value, format, nullptr);
  if (!decimal.finite) return format_decimal17(value, out);
  char digits[24];
  const int count = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(decimal.digits));
  char* p = out;
  if (decimal.negative) *p++ = '-';
  // Fixed columns show their decimals; the others drop trailing zeros, as
  // %g does, and take an exponent outside 10^-5 ... 10^(digits + 1).
  const int decimals_shown = format.kind == ColumnFormat::Kind::fixed ? format.digits
                                                                     : (decimal.exponent < 0 ? -decimal.exponent : 0);
  const int lead = decimal.digits == 0 ? 0 : decimal.exponent + count - 1;
  const bool exponent_form = format.kind == ColumnFormat::Kind::significant && decimal.digits != 0 &&
                             (lead < -5 || lead > format.digits + 1);
  if (exponent_form || decimals_shown > 60 || lead > 60) {
    *p++ = digits[0];
    if (count > 1) {
      *p++ = '.';
      std::memcpy(p, digits + 1, static_cast<std::size_t>(count - 1));
      p += count - 1;
    }
    return static_cast<std::size_t>(p - out) + static_cast<std::size_t>(std::snprintf(p, 8, "e%+03d", lead));
  }
  // Plain: the digits placed around the point, zeros filled in.
  for (int place = lead > 0 ? lead : 0; place >= -decimals_shown; --place) {
    const int index = decimal.exponent + count - 1 - place;  // into digits, from the left
    *p++ = index >= 0 && index < count ? digits[index] : '0';
    if (place == 0 && decimals_shown > 0) *p++ = '.';
  }
  return static_cast<std::size_t>(p - out);
}

std::string describe(const ColumnFormat& format) {
  switch (format.kind) {
    case ColumnFormat::Kind::fixed:
      return std::to_string(format.digits) + (format.digits == 1 ? " decimal" : " decimals");
    case ColumnFormat::Kind::significant:
      return std::to_string(format.digits) + (format.digits == 1 ? " significant digit" : " significant digits");
    default:
      return "hexadecimal floats";
  }
}
