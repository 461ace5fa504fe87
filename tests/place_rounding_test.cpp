/*
 * Tests decimal rounding in three forms: texts cut at a number of decimals, integers, and doubles
 * already reduced to 17 digits. Text cases go through rounded_text, which also watches the output
 * buffer, and double cases through expect_placed, which compares digits and place separately. One
 * test takes its cases from the header's own comments, so the wording there is test input and must
 * keep the form the patterns expect.
 */
#include "harness/place_rounding.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Returns "" when round_at refuses the text by giving length 0, which is how the tables state a
// refusal. The '#' filling makes a missing terminator visible, since out[length] would otherwise
// hold '\0' by chance.
std::string rounded_text(const std::string& text, int decimals, Rounding rule) {
  char out[max_rounded_text];
  std::memset(out, '#', sizeof out);
  const std::size_t length = round_at(text.c_str(), decimals, out, rule);
  if (length != 0) {
    EXPECT_EQ(out[length], '\0') << text;
  }
  return std::string(out, length);
}

// An example without the optional rule argument leaves its regex group empty, and the empty name
// selects half away from zero.
Rounding rule_named(const std::string& name) {
  return name.find("toward_zero") != std::string::npos ? Rounding::toward_zero : Rounding::half_away_from_zero;
}

// The header states the rule by examples; each of them, read from the
// header itself, must hold.
TEST(PlaceRounding, TheHeadersExamplesHold) {
  std::ifstream file(PLACE_ROUNDING_HEADER);
  ASSERT_TRUE(file) << PLACE_ROUNDING_HEADER;
  std::stringstream header;
  header << file.rdbuf();
  const std::string text = header.str();
  // The delimiter re is needed because the pattern itself contains )" and would end a plain raw
  // string there. This pattern allows several blanks before the arrow, the integer one exactly
  // one.
  const std::regex text_example(R"re(round_at\("([^"]*)", (\d+)(, Rounding::toward_zero)?\)\s+-> "([^"]*)")re");
  const std::regex integer_example(R"re(round_off\((\d+), (\d+)(, toward_zero)?\) -> (\d+))re");
  int texts = 0, integers = 0;
  // The iterator refers to both text and pattern, so they must be named objects that outlive the
  // loop. The default-constructed end marks the end of the matches.
  for (std::sregex_iterator m(text.begin(), text.end(), text_example), end; m != end; ++m, ++texts) {
    const std::smatch& example = *m;
    EXPECT_EQ(rounded_text(example[1], std::stoi(example[2]), rule_named(example[3])), example[4].str())
        << example[0];
  }
  for (std::sregex_iterator m(text.begin(), text.end(), integer_example), end; m != end; ++m, ++integers) {
    const std::smatch& example = *m;
    EXPECT_EQ(round_off(std::stoull(example[1]), std::stoi(example[2]), rule_named(example[3])),
              std::stoull(example[4]))
        << example[0];
  }
  // Without these minimums, a header whose examples no longer matched the patterns would pass with
  // nothing checked.
  EXPECT_GE(texts, 13);
  EXPECT_GE(integers, 6);
}

struct TextCase {
  const char* text;
  int decimals;
  Rounding rule;
  const char* rounded;  // "" where the text is refused
};

constexpr Rounding away = Rounding::half_away_from_zero;
constexpr Rounding cut = Rounding::toward_zero;

TEST(PlaceRounding, RoundsTextsAtTheirPlace) {
  // Carries may lengthen the integer part: 99.95 to 1 decimal drops a 5, and 999 becomes 1000,
  // written 100.0. Nineteen nines are accepted, twenty digits refused. A minus sign stays even
  // when the digits become zero, as in "-0".
  const TextCase cases[] = {
      {"3.141592653589793238", 4, away, "3.1416"},
      {"3.141592653589793238", 4, cut, "3.1415"},
      {"3.141592653589793238", 15, away, "3.141592653589793"},
      {"3.141592653589793238", 18, away, "3.141592653589793238"},
      {"3.141592653589793238", 20, away, "3.14159265358979323800"},
      {"0.25", 1, away, "0.3"},
      {"0.25", 1, cut, "0.2"},
      {"-0.25", 1, away, "-0.3"},
      {"0.2499999", 1, away, "0.2"},
      {"0.995", 2, away, "1.00"},
      {"99.95", 1, away, "100.0"},
      {"999999999999999999.9", 0, away, "1000000000000000000"},
      {"9999999999999999999", 0, away, "9999999999999999999"},
      {"-0.5", 0, away, "-1"},
      {"-0.5", 0, cut, "-0"},
      {".5", 0, away, "1"},
      {"1.", 2, away, "1.00"},
      {"0", 3, away, "0.000"},
      {"007.50", 0, away, "8"},
      {"1e5", 2, away, ""},
      {"", 0, away, ""},
      {"-", 0, away, ""},
      {".", 0, away, ""},
      {"1.2.3", 1, away, ""},
      {"+1", 1, away, ""},
      {"12345678901234567890", 0, away, ""},
      {"1.5", -1, away, ""},
      {"1.5", max_rounded_decimals + 1, away, ""},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(rounded_text(c.text, c.decimals, c.rule), c.rounded)
        << c.text << " to " << c.decimals << (c.rule == cut ? " cut" : "");
  }
  // The longest text fits its bound.
  const std::string longest = rounded_text("-9999999999999999999", max_rounded_decimals, away);
  // The added 1 is the terminator. Equality makes the bound exact, so a buffer size that is too
  // large fails as well.
  EXPECT_EQ(longest.size() + 1, max_rounded_text);
}

struct DoubleCase {
  double value;
  int at;  // the place, or the significant digits
  Rounding rule;
  // The result stands for digits * 10^place: 1047 with place -5 is 0.01047.
  std::uint64_t digits;
  int place;
};

// Both parts must match, so an equal value scaled otherwise, such as 10 at place 0 for 100 at
// place -1, fails.
void expect_placed(const PlacedDigits& rounded, const DoubleCase& c, const char* how) {
  EXPECT_EQ(rounded.digits, c.digits) << how << " " << c.value << " at " << c.at;
  EXPECT_EQ(rounded.place, c.place) << how << " " << c.value << " at " << c.at;
}

// Doubles go through their 17 digits first: 0.1234565 is 0.12345649999...
// in binary, 1.2345650000000000e-1 in 17 digits, and a tie at 10^-6.
TEST(PlaceRounding, RoundsDoublesAtAPlace) {
  // A place finer than the 17th digit adds no zeros: 0.1 at -20 comes back with place -17. Above
  // the leading digit the result is 0 or 1: 5e16 is half of 10^17 and gives 1, 4.9e16 gives 0.
  const DoubleCase cases[] = {
      {0.1234565, -6, away, 123457, -6},
      {0.1234565, -6, cut, 123456, -6},
      {0.0078125, -6, away, 7813, -6},
      {2.5, 0, away, 3, 0},
      {0.004, -2, away, 0, -2},
      {0.005, -2, away, 1, -2},
      {9.9999996, -6, away, 10000000, -6},
      {0.1, -20, away, 10000000000000001, -17},
      {0.1, -17, away, 10000000000000001, -17},
      {0.1, -16, away, 1000000000000000, -16},
      {1e-30, 5, away, 0, 5},
      {5e16, 17, away, 1, 17},
      {4.9e16, 17, away, 0, 17},
      {1.0, 400, away, 0, 400},
      {0.0, -6, away, 0, -6},
  };
  for (const DoubleCase& c : cases) expect_placed(round_at_place(to_decimal17(c.value), c.at, c.rule), c, "place");
}

TEST(PlaceRounding, RoundsDoublesToSignificantDigits) {
  // The place follows from the leading digit: 0.0104... starts at 10^-2, so 4 digits end at 10^-5.
  // When a carry adds a digit, the count is kept and the place moves up: 9.9999 to 3 digits goes
  // from 999 to 1000 at -2, returned as 100 at -1.
  const DoubleCase cases[] = {
      {0.010471975511965976, 4, away, 1047, -5},
      {9.9999, 3, away, 100, -1},
      {9.9999, 3, cut, 999, -2},
      {1.000000005, 9, away, 100000001, -8},
      {12345678.25, 9, away, 123456783, -1},
      {999999999.5, 9, away, 100000000, 1},
      {0.5, 1, away, 5, -1},
      {0.96, 1, away, 1, 0},
      {0.1, 17, away, 10000000000000001, -17},
      {0.1, 16, away, 1000000000000000, -16},
      {0.019999, 2, cut, 19, -3},
  };
  for (const DoubleCase& c : cases) {
    expect_placed(round_to_significant(to_decimal17(c.value), c.at, c.rule), c, "significant");
  }
  // Zero has no leading digit to count from, so just its digits are checked, not its place.
  EXPECT_EQ(round_to_significant(to_decimal17(0.0), 9).digits, 0u);
}

}  // namespace
