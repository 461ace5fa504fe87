// Typed systems: their numbers and order of evaluation to the bit, every
// message of a text that is no system, the programs' runs typed as text
// against their kept rows, and a run that stops being finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "decimal_literal.hpp"
#include "elementary_calls.hpp"
#include "system_text.hpp"
#include "tools/program_list.hpp"
#include "tools/state_text.hpp"
#include "typed_run.hpp"

namespace {

std::uint64_t bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

std::string compile_error(const std::string& text) {
  static SystemProgram program;
  SystemError error;
  if (compile_system(text.data(), text.size(), program, error)) return "compiled";
  return error.message;
}

// The decimals as the system reads them, against hexadecimal literals
// (exact in the source): ties to even at 2^53 + 1, just past a tie, the
// smallest subnormal and half of it, the largest double and just past its
// rounding edge.
struct Literal {
  const char* text;
  DecimalLiteral result;
  double value;
};

const Literal literals[] = {
    {"0.1", DecimalLiteral::read, 0x1.999999999999ap-4},
    {"6.283185307179586", DecimalLiteral::read, 0x1.921fb54442d18p+2},
    {"0.0025", DecimalLiteral::read, 0x1.47ae147ae147bp-9},
    {".5e1", DecimalLiteral::read, 5},
    {"9007199254740993", DecimalLiteral::read, 0x1p+53},
    {"9007199254740995", DecimalLiteral::read, 0x1.0000000000002p+53},
    {"9007199254740993.00000000000000000001", DecimalLiteral::read, 0x1.0000000000001p+53},
    {"4.9406564584124654e-324", DecimalLiteral::read, 0x0.0000000000001p-1022},
    {"2.4703282292062327e-324", DecimalLiteral::read, 0},
    {"2.4703282292062328e-324", DecimalLiteral::read, 0x0.0000000000001p-1022},
    {"1.7976931348623157e308", DecimalLiteral::read, 0x1.fffffffffffffp+1023},
    {"1.7976931348623158e308", DecimalLiteral::read, 0x1.fffffffffffffp+1023},
    {"1.7976931348623159e308", DecimalLiteral::too_large, 0},
    {"1e400", DecimalLiteral::too_large, 0},
    {"1e-400", DecimalLiteral::read, 0},
    {"0.000", DecimalLiteral::read, 0},
    {"1234567890123456789012345678901234567890123", DecimalLiteral::too_many_digits, 0},
    {"1d5", DecimalLiteral::not_a_number, 0},
};

class DecimalLiteralRead : public ::testing::TestWithParam<Literal> {};

TEST_P(DecimalLiteralRead, IsTheNearestDoubleTiesToEven) {
  double value = -1;
  const Literal& literal = GetParam();
  const DecimalLiteral result = read_decimal_literal(literal.text, literal.text + std::strlen(literal.text), value);
  ASSERT_EQ(result, literal.result);
  if (result == DecimalLiteral::read) {
    EXPECT_EQ(bits(value), bits(literal.value)) << value;
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, DecimalLiteralRead, ::testing::ValuesIn(literals));

// y0' = EXPR at (y0, y1) against its value worked out by hand in the
// order the text gives, each where another order gives other bits
// (checked here too, so that the case can tell them apart).
struct Order {
  const char* expression;
  double y0, y1;
  double expected;
  double other_order;
};

const Order orders[] = {
    {"y0 + y1 + 1", 1e16, 1, 0x1.1c37937e08000p+53, 0x1.1c37937e08001p+53},
    {"y0 * y1 * 0.1", 1.1, 1.4, 0x1.3b645a1cac084p-3, 0x1.3b645a1cac083p-3},
    {"y0^4", 1.1, 0, 0x1.76cf41f212d7ap+0, 0x1.76cf41f212d79p+0},
    {"-(0.15*y1 + 2*y0 + 0.2*y0*y0*y0)/0.01", 1.7, 2.3, -0x1.d8c28f5c28f5dp+8, -0x1.d8c28f5c28f5cp+8},
    {"1 - 2 - 3", 0, 0, -4, 2},
    {"8 / 4 / 2", 0, 0, 1, 4},
    {"-y0^2", 3, 0, -9, 9},
    {"y0^-2", 3, 0, 0x1.c71c71c71c71cp-4, 9},
    {"2 * 3 + 4 * 5", 0, 0, 26, 70},
    {"min(y0, y1) - max(y0, y1)", 2, 5, -3, 3},
    {"abs(-y0) + sqrt(y1)", 2, 9, 5, -1},
    {"k * t + k", 0, 0, 0.5, 0},  // t = 0, k = 0.5 defined after the equation
};

class ParseOrder : public ::testing::TestWithParam<Order> {};

TEST_P(ParseOrder, EvaluatesInTheOrderWritten) {
  const Order& order = GetParam();
  const std::string text = std::string("y0' = ") + order.expression + "; y1' = 0; k = 0.5";
  static SystemProgram program;
  SystemError error;
  ASSERT_TRUE(compile_system(text.data(), text.size(), program, error)) << error.message;
  State slopes;
  program.slopes(0, State{order.y0, order.y1}, slopes);
  EXPECT_EQ(bits(slopes[0]), bits(order.expected)) << slopes[0];
  EXPECT_NE(bits(order.expected), bits(order.other_order));
}

INSTANTIATE_TEST_SUITE_P(Expressions, ParseOrder, ::testing::ValuesIn(orders));

// The elementary functions are the project's own: the same bits as
// elementary.hpp's, in the order written.
TEST(ParseOrder, CallsTheProjectsElementaryFunctions) {
  const std::string text = "g = 9.81; y0' = y1; y1' = -g*sin(y0) + exp(-t)*y1^0.5";
  static SystemProgram program;
  SystemError error;
  ASSERT_TRUE(compile_system(text.data(), text.size(), program, error)) << error.message;
  State slopes;
  program.slopes(0.25, State{1, 2}, slopes);
  EXPECT_EQ(slopes[0], 2);
  EXPECT_EQ(bits(slopes[1]), bits(-9.81 * elementary_function(Op::sin, 1) +
                                   elementary_function(Op::exp, -0.25) * elementary_real_power(2, 0.5)));
}

struct BadText {
  std::string text;
  const char* message;
};

std::string nested(int levels) { return "y0' = " + std::string(levels, '(') + "1" + std::string(levels, ')'); }

const BadText bad_texts[] = {
    {"y1' = y0 +* 2", "column 11: a number, a name or ( expected after +"},
    {"k = 1; y0' = y1; y1' = -k*y0 + c",
     "column 32: unknown name c; the names known here are t, y0, y1, k"},
    {"y0' = y0 + y1", "column 12: unknown name y1; the names known here are t, y0"},
    {"k = m; m = 1; y0' = k",
     "column 5: unknown name m; a parameter's value may use numbers and the parameters defined before it: none"},
    {"a = 1; b = a + t; y0' = b",
     "column 16: unknown name t; a parameter's value may use numbers and the parameters defined before it: a"},
    {std::string("y0' = 1") + std::string(1994, ' '), "the system has 2001 characters; at most 2000"},
    {nested(65), "column 71: more than 64 levels of nesting"},
    {"y0' = " + std::string(65, '-') + "1", "column 71: more than 64 levels of nesting"},
    {"y1' = y0", "no equation for y0': the system needs y0' = ..."},
    {"", "no equation for y0': the system needs y0' = ..."},
    {"y0' = 1; y0' = 2", "column 10: a second equation for y0'"},
    {"k = 1; k = 2; y0' = k", "column 8: parameter k is defined twice"},
    {"k = 1\ny0' = k +", "line 2, column 10: a number, a name or ( expected after +"},
    {"y0' = 1;\n\n  y1' = (y0", "line 3, column 12: an operator or ) expected after y0"},
    {"y0' = sin y0", "column 11: ( expected after sin"},
    {"y0' = sine(y0)",
     "column 7: unknown function sine; the functions are sqrt, abs, min, max, sin, cos, tan, exp, log, atan, tanh"},
    {"y0' = min(y0)", "column 13: , (a second argument) expected after y0"},
    {"y0' = sin(y0, 1)", "column 13: ) (one argument only) expected after y0"},
    {"y0' = y0)", "column 9: an operator, ; or the end of the line expected after y0"},
    {"y0' = y0 # 2", "column 10: an operator, ; or the end of the line expected after y0"},
    {"y0' y0", "column 5: = expected after y0'"},
    {"z' = 1", "column 1: only y0' and y1' have equations, not z'"},
    {"3 = y0", "column 1: an equation (y0' = ..., y1' = ...) or a parameter (k = ...) expected"},
    {"t = 1; y0' = t", "column 1: t is the system's own name, not a parameter's"},
    {"k = 1/0; y0' = k", "column 1: parameter k is not finite"},
    {"y0' = 1e400", "column 7: 1e400 is beyond the largest double"},
    {"y0' = 1234567890123456789012345678901234567890123", "column 7: a number has at most 42 significant digits"},
};

class BadSystemText : public ::testing::TestWithParam<BadText> {};

TEST_P(BadSystemText, IsRefusedWithItsMessage) { EXPECT_EQ(compile_error(GetParam().text), GetParam().message); }

INSTANTIATE_TEST_SUITE_P(Texts, BadSystemText, ::testing::ValuesIn(bad_texts));

// The limits themselves are allowed: 64 levels, and 2000 characters
// counted as characters, not bytes ("é" is two).
TEST(SystemTextLimits, AreInclusive) {
  EXPECT_EQ(compile_error(nested(64)), "compiled");
  EXPECT_EQ(compile_error("y0' = " + std::string(64, '-') + "1"), "compiled");
  std::string accents;
  for (int i = 0; i < 2000; ++i) accents += "\xc3\xa9";
  EXPECT_EQ(compile_error("y0' = " + accents.substr(0, 2 * 1994)),
            "column 7: a number, a name or ( expected after =");
  EXPECT_EQ(compile_error("y0' = " + accents.substr(0, 2 * 1995)), "the system has 2001 characters; at most 2000");
  // Bytes that continue no character count one in four.
  EXPECT_EQ(compile_error("y0' = 1" + std::string(20000, '\x80')), "the system has 5007 characters; at most 2000");
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A typed system's run as every state's "1.txt" row (or, `in_hex`, every
// bit of it as slopes-runs states prints), and how it ended.
std::string typed_rows(const char* method, const char* text, State start, double t0, double t1, long steps,
                       TypedRunEnd* end = nullptr, bool in_hex = false) {
  static SystemProgram program;
  SystemError error;
  if (!compile_system(text, std::strlen(text), program, error)) return error.message;
  const TypedRun run{&program, typed_stepper(method), start, t0, typed_step_size(t0, t1, steps), steps};
  std::string rows;
  const TypedRunEnd ended = walk_typed_run(run, [&rows, in_hex](long, double t, const State& y) {
    char line[max_file_row_text + max_hex_state_text];
    rows.append(line, in_hex ? format_hex_state(t, y, line) : format_file_row(t, y, line));
  });
  if (end) *end = ended;
  return rows;
}

// The programs' runs typed as text: the rotation from (10000, 0) over one
// period, 2 pi as its double, in 600 steps ((2 pi - 0) / 600 is the
// rotation programs' (2 * pi) / 600, and 0 + h is h, so the times are
// theirs); the cubic oscillator from (10, 0) over 0 ... 0.5 in 200 steps
// ((0.5 - 0) / 200 is the double nearest 0.0025, fourslope's step). Each
// equation's order is the model's own, so the slopes are its bits.
struct ProgramRun {
  const char* program;
  const char* method;
  const char* text;
  State start;
  double t1;
  long steps;
};

void PrintTo(const ProgramRun& run, std::ostream* out) { *out << run.program; }

const char* const rotation_text = "y0' = -y1; y1' = y0";
const ProgramRun program_runs[] = {
    {"oneslope", "euler", rotation_text, {10000, 0}, 6.283185307179586, 600},
    {"twoslope", "modified-euler", rotation_text, {10000, 0}, 6.283185307179586, 600},
    {"fourslope", "runge-kutta", "y0' = y1; y1' = -(0.15*y1 + 2*y0 + 0.2*y0*y0*y0)/0.01", {10, 0}, 0.5, 200},
};

class TypedProgramRun : public ::testing::TestWithParam<ProgramRun> {};

TEST_P(TypedProgramRun, IsTheProgramsKeptRowsByteForByte) {
  const ProgramRun& run = GetParam();
  TypedRunEnd end;
  const std::string rows = typed_rows(run.method, run.text, run.start, 0, run.t1, run.steps, &end);
  EXPECT_TRUE(end.complete);
  EXPECT_EQ(rows, read_file(std::string(EXPECTED_OUTPUTS) + "/" + run.program + "/1.txt"));
}

// Every bit of every state, t's too: the rows' six decimals would hide a
// step one ulp off.
TEST_P(TypedProgramRun, IsEveryBitOfTheProgramsKeptStates) {
  const ProgramRun& run = GetParam();
  const std::string states = typed_rows(run.method, run.text, run.start, 0, run.t1, run.steps, nullptr, true);
  EXPECT_EQ(states, read_file(std::string(EXPECTED_OUTPUTS) + "/" + run.program + "/states.txt"));
}

INSTANTIATE_TEST_SUITE_P(Programs, TypedProgramRun, ::testing::ValuesIn(program_runs));

// From t0 = 1: the times are the running sum 1 + h + ... + h, here exact.
TEST(TypedRunTimes, StartAtT0) {
  EXPECT_EQ(typed_rows("euler", "y0' = 1", {0, 7}, 1, 2, 4),
            "            1.000000            0.000000            7.000000\n"
            "            1.250000            0.250000            7.000000\n"
            "            1.500000            0.500000            7.000000\n"
            "            1.750000            0.750000            7.000000\n"
            "            2.000000            1.000000            7.000000\n");
}

// y0' = y0^4 from 10 by Euler's steps of 0.1: 1010, about 1.04e11, 1.2e43
// and 1.9e171, then beyond every double at step 5, t = 0.5 (the running
// sum of five steps of 0.1). The rows end before it.
TEST(TypedRunEnd, StopsAtTheFirstStateThatIsNotFinite) {
  TypedRunEnd end;
  const std::string rows = typed_rows("euler", "y0' = y0^4", {10, 0}, 0, 1, 10, &end);
  EXPECT_FALSE(end.complete);
  EXPECT_EQ(end.step, 5);
  EXPECT_EQ(end.t, 0.5);
  EXPECT_EQ(rows.substr(0, rows.find('\n') + 1), "            0.000000           10.000000            0.000000\n");
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 5);
}

// Every method of the programs runs a typed system, by its own stepper.
TEST(TypedSteppers, EveryProgramsMethodHasOne) {
  for (const Program* program : program_list)
    EXPECT_NE(typed_stepper(program->method->id), nullptr) << program->method->id;
  EXPECT_EQ(typed_stepper("leapfrog"), nullptr);
}

}  // namespace
