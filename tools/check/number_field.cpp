/*
 * Turns a table's printed numbers into Field values and orders them by value, with no
 * floating-point rounding in between. read_field strips the sign, sorts out the non-finite words,
 * hands 0x text to read_hex and otherwise gathers digits, place and flags in one pass. A
 * hexadecimal field keeps a double's bits in digits, a decimal one an integer to be scaled by
 * 10^place, so the hexadecimal flag decides how digits is to be read. On an error the caller's
 * Field is left as it was.
 */
#include "number_field.hpp"

#include <cstring>

#include "decimal_rounding.hpp"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the text is folded to lower case, so word must be given in lower case.
bool equals_word(const char* begin, const char* end, const char* word) {
  const std::size_t length = std::strlen(word);
  if (static_cast<std::size_t>(end - begin) != length) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (lower(begin[i]) != word[i]) return false;
  return true;
}

bool is_non_finite_word(const char* begin, const char* end) {
  return equals_word(begin, end, "nan") || equals_word(begin, end, "inf") || equals_word(begin, end, "infinity") ||
         equals_word(begin, end, "nan(ind)") || equals_word(begin, end, "1.#inf") || equals_word(begin, end, "1.#qnan");
}

// Leading digits beyond these places name no double: above the largest,
// below the smallest subnormal. Places of zeros and of digits after the
// 17th reach further.
constexpr long max_leading_place = 308;
constexpr long min_leading_place = -324;
constexpr long max_place_magnitude = 800;

// The exponent after 'e' or 'p': an optional sign and at least one digit.
bool read_exponent(const char* p, const char* end, long& exponent) {
  bool minus = false;
  if (p < end && (*p == '+' || *p == '-')) minus = *p++ == '-';
  if (p == end) return false;
  exponent = 0;
  for (; p < end; ++p) {
    if (!is_digit(*p)) return false;
    // Growth stops at six digits, so the value stays within 999999 and cannot overflow, while the
    // loop goes on checking that the rest are digits.
    if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
  }
  if (minus) exponent = -exponent;
  return true;
}

FieldError read_hex(const char* p, const char* end, bool negative, Field& field) {
  std::uint64_t mantissa = 0;
  int shift = 0;  // binary places after the point kept in mantissa
  bool any_digit = false;
  bool lost = false;
  bool seen_point = false;
  for (; p < end && *p != 'p' && *p != 'P'; ++p) {
    if (*p == '.' && !seen_point) {
      seen_point = true;
      continue;
    }
    const int digit = hex_digit(*p);
    if (digit < 0) return FieldError::not_a_number;
    any_digit = true;
    // A mantissa of 57 bits or more takes no further digit. A nonzero digit after it would need
    // more than 53 significant bits, so no double is lost by refusing it; a dropped digit before
    // the point still counts as four binary places.
    if (mantissa >> 56 != 0) {
      lost = lost || digit != 0;
      if (!seen_point) shift -= 4;
      continue;
    }
    mantissa = mantissa << 4 | static_cast<std::uint64_t>(digit);
    if (seen_point) shift += 4;
  }
  long exponent;
  if (!any_digit || p == end || !read_exponent(p + 1, end, exponent)) return FieldError::not_a_number;
  if (lost) return FieldError::out_of_range;
  // value = mantissa * 2^(exponent - shift), which must be a double exactly.
  long binary = exponent - shift;
  std::uint64_t bits = 0;
  if (mantissa != 0) {
    // Makes the mantissa odd, so that its length is the number of bits the value really needs. For
    // 0x1.8p+1, mantissa 24 and binary -3 become 3 and 0, which is 3. Zero is kept out, as this
    // loop would not end on it.
    while ((mantissa & 1) == 0) {
      mantissa >>= 1;
      ++binary;
    }
    int length = 0;
    for (std::uint64_t m = mantissa; m != 0; m >>= 1) ++length;
    if (length > 53) return FieldError::out_of_range;
    // Leading bit at 2^(binary + length - 1).
    const long top = binary + length - 1;
    if (top > 1023) return FieldError::out_of_range;
    if (top >= -1022) {
      // Moves the leading bit to bit 52, where the mask below drops it: a normal double implies
      // that bit and does not store it.
      const std::uint64_t significand = mantissa << (52 - (length - 1));
      bits = static_cast<std::uint64_t>(top + 1023) << 52 | (significand & ((UINT64_C(1) << 52) - 1));
    } else {
      // Subnormals count in units of 2^-1074. The mantissa is odd, so a lower binary place cannot
      // be held exactly; otherwise the shifted mantissa stays below bit 52 and the exponent bits
      // remain zero.
      if (binary < -1074) return FieldError::out_of_range;
      bits = mantissa << (binary + 1074);
    }
  }
  if (negative) bits |= UINT64_C(1) << 63;
  field = {bits, 0, 0, 0, static_cast<std::uint8_t>(Field::hexadecimal | (negative ? Field::negative : 0))};
  return FieldError::none;
}

}  // namespace

bool starts_like_number(const char* begin, const char* end) {
  const char* p = begin;
  if (p < end && (*p == '+' || *p == '-')) ++p;
  if (p == end) return false;
  if (is_digit(*p) || (*p == '.' && p + 1 < end && is_digit(p[1]))) return true;
  // Three letters are enough here, so a longer word such as "info" counts as a start too;
  // read_field judges the whole text.
  return end - p >= 3 && (equals_word(p, p + 3, "nan") || equals_word(p, p + 3, "inf"));
}

FieldError read_field(const char* begin, const char* end, Field& field) {
  const char* p = begin;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // Must come before the digits are read, since "1.#inf" and "1.#qnan" begin like decimals.
  if (is_non_finite_word(p, end)) return FieldError::not_finite;
  if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return read_hex(p + 2, end, negative, field);

  std::uint64_t digits = 0;
  int kept = 0;         // significant digits in `digits`
  int significant = 0;  // significant digits printed
  long place = 0;       // place of the last digit kept, counted from 10^0
  int decimals = 0;
  bool seen_point = false, any_digit = false, truncated = false;
  for (; p < end; ++p) {
    const char c = *p;
    if (c == '.' && !seen_point) {
      seen_point = true;
      continue;
    }
    if (!is_digit(c)) break;
    any_digit = true;
    if (seen_point) ++decimals;
    // Leading zeros add no digit, but after the point they lower the place. For 0.0012 the two
    // zeros bring it to -2, and the digits 1 and 2 to -4: 12 * 10^-4.
    if (significant == 0 && c == '0') {
      if (seen_point) --place;
      continue;
    }
    ++significant;
    // Any 19 decimal digits fit in 64 bits, 20 may not. Later digits before the point raise the
    // place instead, so 12345678901234567890 keeps 19 digits with place 1, and is not truncated
    // because the dropped digit is 0.
    if (kept < 19) {
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++kept;
      if (seen_point) --place;
    } else {
      truncated = truncated || c != '0';
      if (!seen_point) ++place;
    }
  }
  if (!any_digit) return FieldError::not_a_number;
  long exponent = 0;
  bool with_exponent = false;
  if (p < end) {
    // A 'd' exponent, as Fortran prints it, is read like an 'e'.
    if (lower(*p) != 'e' && lower(*p) != 'd') return FieldError::not_a_number;
    if (!read_exponent(p + 1, end, exponent)) return FieldError::not_a_number;
    with_exponent = true;
  }
  place += exponent;
  if (digits == 0) {
    place = exponent - decimals;
  } else {
    const long lead = leading_exponent(digits, 0) + place;
    if (lead > max_leading_place || lead < min_leading_place) return FieldError::out_of_range;
  }
  // With at most 19 digits kept, a nonzero number that passed the test above has a place from -342
  // to 308, so this bound acts on zeros such as 0e900.
  if (place < -max_place_magnitude || place > max_place_magnitude) return FieldError::out_of_range;
  std::uint8_t flags = negative ? Field::negative : 0;
  if (with_exponent) flags |= Field::with_exponent;
  if (truncated) flags |= Field::truncated;
  if (seen_point) flags |= Field::point;
  // Both counts are capped to the width of their members; uncapped, 300 significant digits would
  // be stored as 44.
  field = {digits, static_cast<std::int32_t>(place), static_cast<std::uint16_t>(decimals > 65535 ? 65535 : decimals),
           static_cast<std::uint8_t>(significant > 255 ? 255 : significant), flags};
  return FieldError::none;
}

namespace {

// Orders doubles' bits as their values: equal values (+0 and -0) equal.
long long ordered(std::uint64_t bits) {
  const long long magnitude = static_cast<long long>(bits & ~(UINT64_C(1) << 63));
  return (bits >> 63) != 0 ? -magnitude : magnitude;
}

int compare_magnitudes(const Field& a, const Field& b) {
  // Zeros are settled first: the scaling loops below would never end on a zero.
  if (a.digits == 0 || b.digits == 0) return (a.digits != 0) - (b.digits != 0);
  const int lead_a = leading_exponent(a.digits, a.place), lead_b = leading_exponent(b.digits, b.place);
  if (lead_a != lead_b) return lead_a < lead_b ? -1 : 1;
  // Same leading place: the digits, brought to 19 each, decide.
  std::uint64_t x = a.digits, y = b.digits;
  while (x < UINT64_C(1000000000000000000)) x *= 10;
  while (y < UINT64_C(1000000000000000000)) y *= 10;
  if (x != y) return x < y ? -1 : 1;
  // With the same 19 digits, a truncated number has something nonzero after them and is the
  // larger; two truncated ones count as equal.
  return (a.is(Field::truncated) ? 1 : 0) - (b.is(Field::truncated) ? 1 : 0);
}

}  // namespace

int compare_fields(const Field& a, const Field& b) {
  // The usual case, one column's decimals: the digits at one place.
  if (a.place == b.place && ((a.flags | b.flags) & (Field::hexadecimal | Field::truncated)) == 0) {
    // A zero printed with a minus sign is not negative here, so -0.00 equals 0.00.
    const bool a_negative = a.is(Field::negative) && a.digits != 0;
    const bool b_negative = b.is(Field::negative) && b.digits != 0;
    if (a_negative != b_negative) return a_negative ? -1 : 1;
    const int magnitude = a.digits < b.digits ? -1 : a.digits > b.digits ? 1 : 0;
    return a_negative ? -magnitude : magnitude;
  }
  // Testing a alone relies on the caller's passing two fields of the same kind.
  if (a.is(Field::hexadecimal)) {
    const long long x = ordered(a.digits), y = ordered(b.digits);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  const bool a_negative = a.is(Field::negative) && a.digits != 0;
  const bool b_negative = b.is(Field::negative) && b.digits != 0;
  if (a_negative != b_negative) return a_negative ? -1 : 1;
  const int magnitude = compare_magnitudes(a, b);
  return a_negative ? -magnitude : magnitude;
}

double field_value(const Field& field) {
  if (field.is(Field::hexadecimal)) {
    double value;
    std::memcpy(&value, &field.digits, sizeof value);
    return value;
  }
  const DecimalValue value = normalised(field.digits, field.place, field.is(Field::negative));
  return nearest_double(value);
}
