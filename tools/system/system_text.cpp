/*
 * Compiles a system's text to postfix code by recursive descent. compile_system makes a Compiler,
 * whose compile() checks the length, clears the program, lets declare_names scan ahead for the
 * names, then compiles the statements in order. The grammar's methods read current_ and emit each
 * operator after its operands. A method that returns false has left its message in error_, and its
 * callers return at once. An equation's code stays in the program; a parameter's is evaluated on
 * the spot and removed, leaving its value.
 */
#include "system_text.hpp"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "decimal_literal.hpp"
#include "system_program_double_double.hpp"

namespace {

enum class Token {
  end,
  separator,   // ";" or a new line
  number,
  name,
  derivative,  // a name with a quote after it: y0'
  plus,
  minus,
  star,
  slash,
  caret,
  open,
  close,
  comma,
  equals,
  invalid,     // any other character
};

// begin and end point into the caller's text, which is not copied and must outlive the token.
struct Lexeme {
  Token kind = Token::end;
  const char* begin = nullptr;
  const char* end = nullptr;
  int line = 1;
  int column = 1;

  // The token has no closing zero, so its length is compared first; y does not match y0, nor y0
  // the token y0'.
  bool is(const char* word) const {
    const std::size_t length = std::strlen(word);
    return static_cast<std::size_t>(end - begin) == length && std::memcmp(begin, word, length) == 0;
  }
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Written out rather than taken from isalpha, which depends on the locale and is undefined for
// negative chars such as UTF-8 bytes.
bool starts_name(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool continues_name(char c) { return starts_name(c) || is_digit(c); }
// A byte that starts a character: not a UTF-8 continuation byte.
bool starts_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The text as tokens, each with the line and column where it starts.
class Lexer {
 public:
  Lexer(const char* begin, const char* end) : p_(begin), end_(end) {}

  // At the end of the text it returns Token::end again and again without moving; elsewhere it
  // takes at least one byte, so loops that read up to the end do finish.
  Lexeme next() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r')) advance();
    Lexeme token;
    token.begin = p_;
    token.line = line_;
    token.column = column_;
    if (p_ == end_) {
      token.kind = Token::end;
    } else if (*p_ == '\n' || *p_ == ';') {
      token.kind = Token::separator;
      advance();
    } else if (is_digit(*p_) || (*p_ == '.' && p_ + 1 < end_ && is_digit(p_[1]))) {
      token.kind = Token::number;
      number();
    } else if (starts_name(*p_)) {
      while (p_ < end_ && continues_name(*p_)) advance();
      token.kind = Token::name;
      // The quote has to touch the name: y0' is one token, while y0 ' is a name and an invalid
      // character.
      if (p_ < end_ && *p_ == '\'') {
        advance();
        token.kind = Token::derivative;
      }
    } else {
      token.kind = single(*p_);
      advance();
      // The continuation bytes go with their first byte, so that é is one token and a message
      // quotes it whole. They change neither line nor column, hence no advance().
      if (token.kind == Token::invalid)
        while (p_ < end_ && !starts_character(*p_)) ++p_;
    }
    token.end = p_;
    return token;
  }

 private:
  static Token single(char c) {
    switch (c) {
      case '+': return Token::plus;
      case '-': return Token::minus;
      case '*': return Token::star;
      case '/': return Token::slash;
      case '^': return Token::caret;
      case '(': return Token::open;
      case ')': return Token::close;
      case ',': return Token::comma;
      case '=': return Token::equals;
      default: return Token::invalid;
    }
  }

  // Digits, an optional point and digits, and an exponent where one
  // follows whole ("1e" is the number 1 and the name e).
  void number() {
    while (p_ < end_ && is_digit(*p_)) advance();
    if (p_ < end_ && *p_ == '.') {
      advance();
      while (p_ < end_ && is_digit(*p_)) advance();
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      // Looks past the sign before taking anything: 2e+3 is one number, but 2e+x is left as 2, e,
      // + and x.
      const char* digits = p_ + 1;
      if (digits < end_ && (*digits == '+' || *digits == '-')) ++digits;
      if (digits < end_ && is_digit(*digits)) {
        while (p_ < digits) advance();
        while (p_ < end_ && is_digit(*p_)) advance();
      }
    }
  }

  void advance() {
    if (*p_ == '\n') {
      ++line_;
      column_ = 1;
    } else if (starts_character(*p_)) {
      ++column_;
    }
    ++p_;
  }

  const char* p_;
  const char* end_;
  int line_ = 1;
  int column_ = 1;
};

struct Function {
  const char* name;
  Op op;
  int arguments;
};

// call() tells only one argument from two. A new function also needs its name in function_names,
// and one of two arguments a place among emit's binary operations.
constexpr Function functions[] = {
    {"sqrt", Op::sqrt, 1}, {"abs", Op::abs, 1},   {"min", Op::min, 2},   {"max", Op::max, 2},
    {"sin", Op::sin, 1},   {"cos", Op::cos, 1},   {"tan", Op::tan, 1},   {"exp", Op::exp, 1},
    {"log", Op::log, 1},   {"atan", Op::atan, 1}, {"tanh", Op::tanh, 1},
};
constexpr const char* function_names = "sqrt, abs, min, max, sin, cos, tan, exp, log, atan, tanh";

const Function* find_function(const Lexeme& name) {
  for (const Function& function : functions)
    if (name.is(function.name)) return &function;
  return nullptr;
}

// Integer exponents in this range multiply; any other is the real power.
constexpr long max_integer_exponent = 1024;

// Where a parameter's name is in the text, at its first definition: the
// text's limit keeps both within 16 bits, and the compiler small enough
// for a WebAssembly module's stack.
struct ParameterName {
  // Four bytes to a character at most makes 4 * 2000 = 8000 bytes, well within 65535.
  std::uint16_t offset;
  std::uint16_t length;
};

class Compiler {
 public:
  Compiler(const char* text, std::size_t length, SystemProgram& program, SystemError& error)
      : text_(text), end_(text + length), lexer_(text, text + length), program_(program), error_(error) {}

  bool compile();

 private:
  // Where a statement is compiled to, and which names it may use.
  enum class Context { equation, parameter };

  void declare_names();
  bool statement();
  bool equation();
  bool parameter();
  bool end_of_statement();
  // From here to primary() each method calls the next, from the loosest binding to the tightest.
  // As unary() takes a whole power() before it negates, -y0^2 is -(y0^2), -9 for y0 = 3.
  bool expression();
  bool term();
  bool unary();
  bool power();
  bool primary();
  bool call(const Function& function);
  bool variable(const Lexeme& name);
  bool integer_exponent(long& exponent);

  // previous_ is the token that expected() quotes and where emit() places its failures, so a token
  // is taken before either is called on its account.
  void advance() {
    previous_ = current_;
    current_ = lexer_.next();
  }
  bool emit(Op op, std::int32_t operand = 0);
  bool deeper();
  // Its result is false so that a caller can return it directly.
  bool fail(const Lexeme& at, const char* format, ...);
  bool expected(const char* what) { return fail(current_, "%s expected after %.*s", what, length(previous_), previous_.begin); }
  static int length(const Lexeme& token) { return static_cast<int>(token.end - token.begin); }
  int find_parameter(const Lexeme& name) const;
  std::size_t list_known_names(char* out, std::size_t size) const;

  const char* text_;
  const char* end_;
  Lexer lexer_;
  SystemProgram& program_;
  SystemError& error_;
  bool lines_named_ = false;
  Lexeme current_;
  Lexeme previous_;
  Context context_ = Context::equation;
  int defining_ = 0;  // the parameter whose value is compiled
  // Raised by deeper() and lowered where the construct ends. A failure leaves it raised, which
  // does not matter because compiling stops there.
  int depth_ = 0;
  int pending_ = 0;  // values the stack holds at this point of the code
  ParameterName parameters_[SystemProgram::max_parameters];
  bool has_equation_[2] = {false, false};
};

bool Compiler::fail(const Lexeme& at, const char* format, ...) {
  // snprintf returns the length of the place it wrote, and the message proper is appended there,
  // cut to what is left of the buffer.
  int used = lines_named_ ? std::snprintf(error_.message, sizeof error_.message, "line %d, column %d: ", at.line, at.column)
                          : std::snprintf(error_.message, sizeof error_.message, "column %d: ", at.column);
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(error_.message + used, sizeof error_.message - static_cast<std::size_t>(used), format, arguments);
  va_end(arguments);
  return false;
}

// The capacities hold any text within max_system_text (a token is at most
// one instruction, a nesting level adds a few pending values): the checks
// keep a text that reached past them from overrunning the arrays.
bool Compiler::emit(Op op, std::int32_t operand) {
  if (program_.code_size == SystemProgram::max_instructions) return fail(previous_, "the system is too long");
  program_.code[program_.code_size++] = {op, operand};
  // Follows the stack the code will need: a value adds one, a binary operation takes two and
  // leaves one, and the rest replace the top. y0 + y1 * 2 goes 1, 2, 3, 2, 1.
  switch (op) {
    case Op::constant:
    case Op::parameter:
    case Op::time:
    case Op::y0:
    case Op::y1:
      ++pending_;
      break;
    case Op::add:
    case Op::subtract:
    case Op::multiply:
    case Op::divide:
    case Op::real_power:
    case Op::min:
    case Op::max:
      --pending_;
      break;
    default:
      break;
  }
  if (pending_ > SystemProgram::max_stack) return fail(previous_, "the expression holds too many values at once");
  return true;
}

bool Compiler::deeper() {
  // Refuses the 65th level, not the 64th. For a parenthesis it runs before the token is taken, so
  // the message points at it: 65 of them after "y0' = " fail at column 6 + 65 = 71.
  if (++depth_ > max_system_nesting) return fail(current_, "more than %d levels of nesting", max_system_nesting);
  return true;
}

// The index is the order of first definition, and also the parameter's place in parameters and
// parameter_rests; -1 if the name is not declared.
int Compiler::find_parameter(const Lexeme& name) const {
  for (int i = 0; i < program_.parameter_count; ++i) {
    const ParameterName& p = parameters_[i];
    if (p.length == name.end - name.begin && std::memcmp(text_ + p.offset, name.begin, p.length) == 0) return i;
  }
  return -1;
}

// The parameters' names, the first definition of each, and whether y1 has
// an equation, before any statement is compiled: an equation may use a
// parameter defined after it.
void Compiler::declare_names() {
  // A lexer of its own, so that lexer_ is still at the start of the text when the statements are
  // compiled.
  Lexer lexer(text_, end_);
  for (;;) {
    const Lexeme first = lexer.next();
    if (first.kind == Token::end) return;
    if (first.kind == Token::separator) continue;
    Lexeme token = lexer.next();
    if (first.kind == Token::derivative && first.is("y1'")) program_.has_y1 = true;
    // Only a name directly followed by = at the start of a statement is declared. A reserved one
    // such as t gets an entry too, and parameter() refuses it when it comes to that statement.
    if (first.kind == Token::name && token.kind == Token::equals && find_parameter(first) < 0 &&
        program_.parameter_count < SystemProgram::max_parameters)
      parameters_[program_.parameter_count++] = {static_cast<std::uint16_t>(first.begin - text_),
                                                  static_cast<std::uint16_t>(first.end - first.begin)};
    while (token.kind != Token::separator && token.kind != Token::end) token = lexer.next();
    if (token.kind == Token::end) return;
  }
}

bool Compiler::compile() {
  // A character is at most four bytes: stray continuation bytes count
  // one in four, so that no text of the limit holds more than 4 * 2000.
  std::size_t characters = 0;
  int continuing = 0;
  for (const char* p = text_; p < end_; ++p) {
    // continuing grows only on continuation bytes and starts again at each counted character:
    // seven ordinary characters and 20000 stray bytes make 7 + 5000 = 5007.
    if (starts_character(*p) || ++continuing == 4) {
      ++characters;
      continuing = 0;
    }
  }
  // This comes before declare_names, whose 16-bit offsets rely on the limit. A text refused here
  // leaves the caller's program as it was.
  if (characters > max_system_text) {
    // %lu, not %zu: older Windows C libraries print no size_t.
    std::snprintf(error_.message, sizeof error_.message, "the system has %lu characters; at most %lu",
                  static_cast<unsigned long>(characters), static_cast<unsigned long>(max_system_text));
    return false;
  }
  // Lines are named where a statement follows a new line.
  for (const char* p = text_; p < end_; ++p) {
    // Only the first new line is looked at, since the inner loop covers all that follows it. A
    // text that merely ends in a new line keeps the short "column" form.
    if (*p != '\n') continue;
    for (const char* q = p + 1; q < end_; ++q)
      if (*q != ' ' && *q != '\t' && *q != '\r' && *q != '\n') lines_named_ = true;
    break;
  }
  // The reset has to come before declare_names, which fills in parameter_count and has_y1.
  program_ = SystemProgram();
  declare_names();
  for (int i = 0; i < program_.parameter_count; ++i) {
    program_.parameters[i] = 0;
    program_.parameter_rests[i] = 0;
  }
  advance();
  while (current_.kind != Token::end) {
    if (current_.kind == Token::separator) {
      advance();
      continue;
    }
    // A statement that succeeds stops at its separator or at the end without taking it, so the
    // loop always meets one of the two next.
    if (!statement()) return false;
  }
  if (!has_equation_[0]) {
    std::snprintf(error_.message, sizeof error_.message, "no equation for y0': the system needs y0' = ...");
    return false;
  }
  return true;
}

bool Compiler::statement() {
  previous_ = Lexeme();
  if (current_.kind == Token::derivative) return equation();
  if (current_.kind == Token::name) return parameter();
  return fail(current_, "an equation (y0' = ..., y1' = ...) or a parameter (k = ...) expected");
}

bool Compiler::end_of_statement() {
  if (current_.kind == Token::separator || current_.kind == Token::end) return true;
  return expected("an operator, ; or the end of the line");
}

bool Compiler::equation() {
  const Lexeme name = current_;
  const int k = name.is("y0'") ? 0 : name.is("y1'") ? 1 : -1;
  if (k < 0) return fail(name, "only y0' and y1' have equations, not %.*s", length(name), name.begin);
  if (has_equation_[k]) return fail(name, "a second equation for %.*s", length(name), name.begin);
  has_equation_[k] = true;
  advance();
  if (current_.kind != Token::equals) return expected("=");
  advance();
  context_ = Context::equation;
  depth_ = 0;
  pending_ = 0;
  // Parameters compiled between two equations take their code away again, so the ranges recorded
  // here stay valid whatever the order of statements.
  program_.equation_begin[k] = program_.code_size;
  if (!expression()) return false;
  program_.equation_end[k] = program_.code_size;
  return end_of_statement();
}

bool Compiler::parameter() {
  const Lexeme name = current_;
  if (name.is("t") || name.is("y0") || name.is("y1") || find_function(name))
    return fail(name, "%.*s is the system's own name, not a parameter's", length(name), name.begin);
  advance();
  if (current_.kind != Token::equals) return expected("=");
  // Each name before an = was declared by the first scan unless the table was full, so a missing
  // one means too many parameters.
  const int index = find_parameter(name);
  if (index < 0) return fail(name, "the system is too long");
  // The table keeps the place of the first definition. In "k = 1; k = 2" the second k finds offset
  // 0 but stands at 7, so it is the repeat.
  if (text_ + parameters_[index].offset != name.begin)
    return fail(name, "parameter %.*s is defined twice", length(name), name.begin);
  advance();
  context_ = Context::parameter;
  defining_ = index;
  depth_ = 0;
  pending_ = 0;
  // The value is compiled at the end of the code, evaluated in both arithmetics, then cut off by
  // setting code_size back. Its literals keep their places in constants and count towards
  // max_constants.
  const int begin = program_.code_size;
  if (!expression()) return false;
  // t and the state are given as 0 only to fill the arguments: variable() refuses those names in a
  // parameter's value.
  const double value = program_.evaluate(begin, program_.code_size, 0, State{0, 0});
  const DoubleDouble zero = double_double(0.0);
  const DoubleDouble origin[N] = {zero, zero};
  const DoubleDouble precise = evaluate_double_double(program_, begin, program_.code_size, zero, origin);
  program_.code_size = begin;
  if (!std::isfinite(value)) return fail(name, "parameter %.*s is not finite", length(name), name.begin);
  // The value and its rest must be stored before the next statement, since a later parameter's
  // evaluation reads both.
  program_.parameters[index] = value;
  const DoubleDouble rest = precise - double_double(value);
  // If the double-double value is not finite although the double is, the rest becomes 0 and the
  // parameter is its double.
  program_.parameter_rests[index] = std::isfinite(rest.hi + rest.lo) ? rest.hi + rest.lo : 0.0;
  return end_of_statement();
}

// The loop emits each operator as soon as its right operand is done, which groups from the left: 1
// - 2 - 3 becomes 1 2 - 3 -, that is -4. op is saved first because advance() replaces current_.
bool Compiler::expression() {
  if (!term()) return false;
  while (current_.kind == Token::plus || current_.kind == Token::minus) {
    const Op op = current_.kind == Token::plus ? Op::add : Op::subtract;
    advance();
    if (!term() || !emit(op)) return false;
  }
  return true;
}

// Groups from the left as expression() does: 8 / 4 / 2 is 1. Its operands are unary(), so 2 * -3
// needs no parentheses.
bool Compiler::term() {
  if (!unary()) return false;
  while (current_.kind == Token::star || current_.kind == Token::slash) {
    const Op op = current_.kind == Token::star ? Op::multiply : Op::divide;
    advance();
    if (!unary() || !emit(op)) return false;
  }
  return true;
}

bool Compiler::unary() {
  if (current_.kind != Token::minus) return power();
  // Every minus sign is a level, so a long row of them meets the nesting limit instead of
  // deepening the recursion without bound.
  if (!deeper()) return false;
  advance();
  if (!unary() || !emit(Op::negate)) return false;
  --depth_;
  return true;
}

// An integer literal, with a minus sign or not, is a multiplying exponent
// unless a further ^ follows it (x^2^3 is x^(2^3), a real power).
bool Compiler::integer_exponent(long& exponent) {
  // The look ahead runs on a copy of the lexer, so that a false result has consumed nothing and
  // power() can read the same tokens as an ordinary exponent.
  Lexer ahead = lexer_;
  Lexeme digits = current_;
  const bool negative = current_.kind == Token::minus;
  if (negative) digits = ahead.next();
  if (digits.kind != Token::number) return false;
  if (ahead.next().kind == Token::caret) return false;
  long value = 0;
  for (const char* p = digits.begin; p < digits.end; ++p) {
    // A point or an e makes the exponent a real one: x^2 multiplies, x^2.0 goes to the real power.
    if (!is_digit(*p)) return false;
    value = value * 10 + (*p - '0');
    // Tested after each digit, so value is at most 1024 before the next one and never passes
    // 10249; the length of the literal cannot overflow it.
    if (value > max_integer_exponent) return false;
  }
  exponent = negative ? -value : value;
  if (negative) advance();
  advance();
  return true;
}

bool Compiler::power() {
  if (!primary()) return false;
  if (current_.kind != Token::caret) return true;
  advance();
  long exponent;
  if (integer_exponent(exponent)) return emit(Op::integer_power, static_cast<std::int32_t>(exponent));
  // The exponent is a unary(), which comes back to power(): so x^-t is allowed and x^y^z is
  // x^(y^z).
  if (!deeper() || !unary() || !emit(Op::real_power)) return false;
  --depth_;
  return true;
}

bool Compiler::primary() {
  const Lexeme token = current_;
  if (token.kind == Token::number) {
    double value;
    switch (read_decimal_literal(token.begin, token.end, value)) {
      case DecimalLiteral::read:
        break;
      case DecimalLiteral::too_many_digits:
        return fail(token, "a number has at most %d significant digits", max_literal_digits);
      case DecimalLiteral::too_large:
        return fail(token, "%.*s is beyond the largest double", length(token), token.begin);
      case DecimalLiteral::not_a_number:
        return fail(token, "%.*s is no number", length(token), token.begin);
    }
    if (program_.constant_count == SystemProgram::max_constants) return fail(token, "the system is too long");
    program_.constants[program_.constant_count] = value;
    // The rest is taken now, from the digits in the text, and goes at the same index as the
    // constant it belongs to.
    program_.constant_rests[program_.constant_count] = decimal_literal_rest(token.begin, token.end, value);
    advance();
    // The operand is the index just filled, and the count then moves past it. advance() has
    // already made the number previous_, where emit() would report a failure.
    return emit(Op::constant, program_.constant_count++);
  }
  if (token.kind == Token::name) {
    advance();
    const Function* function = find_function(token);
    // The token after the name decides: with ( it must be a function, without it a variable, and a
    // function's name alone is refused.
    if (current_.kind == Token::open) {
      if (!function)
        return fail(token, "unknown function %.*s; the functions are %s", length(token), token.begin, function_names);
      return call(*function);
    }
    if (function) return expected("(");
    return variable(token);
  }
  if (token.kind == Token::open) {
    if (!deeper()) return false;
    advance();
    if (!expression()) return false;
    if (current_.kind != Token::close) return expected("an operator or )");
    advance();
    --depth_;
    return true;
  }
  return expected("a number, a name or (");
}

bool Compiler::call(const Function& function) {
  if (!deeper()) return false;
  advance();
  if (!expression()) return false;
  if (function.arguments == 2) {
    if (current_.kind != Token::comma) return expected(current_.kind == Token::close ? ", (a second argument)" : "an operator or ,");
    advance();
    if (!expression()) return false;
  }
  if (current_.kind != Token::close) return expected(current_.kind == Token::comma ? ") (one argument only)" : "an operator or )");
  advance();
  --depth_;
  // Emitted after the arguments, whose values then lie on the stack in the order written, the
  // second on top.
  return emit(function.op);
}

bool Compiler::variable(const Lexeme& name) {
  if (context_ == Context::equation) {
    if (name.is("t")) return emit(Op::time);
    if (name.is("y0")) return emit(Op::y0);
    // y1 without an equation falls through to the unknown names, as t, y0 and y1 do in a
    // parameter's value.
    if (name.is("y1") && program_.has_y1) return emit(Op::y1);
  }
  const int index = find_parameter(name);
  // An equation runs only once all parameters have values, so it may use any of them. A
  // parameter's value is computed at once and needs a smaller index: in "k = m; m = 1", m is 1 and
  // k is 0, so m is refused.
  if (index >= 0 && (context_ == Context::equation || index < defining_)) return emit(Op::parameter, index);
  char known[max_system_message];
  list_known_names(known, sizeof known);
  if (context_ == Context::parameter)
    return fail(name, "unknown name %.*s; a parameter's value may use numbers and the parameters defined before it: %s",
                length(name), name.begin, known);
  return fail(name, "unknown name %.*s; the names known here are %s", length(name), name.begin, known);
}

std::size_t Compiler::list_known_names(char* out, std::size_t size) const {
  std::size_t used = 0;
  auto append = [&](const char* text, std::size_t n) {
    if (used != 0 && used + 2 < size) {
      std::memcpy(out + used, ", ", 2);
      used += 2;
    }
    // The strict comparison keeps one byte for the closing zero; a name that does not fit is left
    // out whole.
    if (used + n < size) {
      std::memcpy(out + used, text, n);
      used += n;
    }
  };
  // For a parameter the list stops at defining_, the same bound variable() applies, so it names
  // just what would have been accepted.
  const int parameters = context_ == Context::equation ? program_.parameter_count : defining_;
  if (context_ == Context::equation) {
    append("t", 1);
    append("y0", 2);
    if (program_.has_y1) append("y1", 2);
  }
  for (int i = 0; i < parameters; ++i)
    append(text_ + parameters_[i].offset, parameters_[i].length);
  if (used == 0) append("none", 4);
  out[used] = '\0';
  return used;
}

}  // namespace

// The message is empty on success. After a failure the program may be partly filled and must not
// be run. It holds no pointer into the text, which may go once this returns.
bool compile_system(const char* text, std::size_t length, SystemProgram& program, SystemError& error) {
  error.message[0] = '\0';
  Compiler compiler(text, length, program, error);
  return compiler.compile();
}
