// The command as a user runs it, in a temporary directory: a class's files
// with one line each and a summary, CSV, the exit statuses, the plot file,
// standard input, and every kind of bad input with its message.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/program_list.hpp"

namespace {

namespace fs = std::filesystem;
// The tree of stored outputs, with a directory for each program's name; the tests read from it and
// write only copies into their own directory.
const fs::path kept_outputs = EXPECTED_OUTPUTS;

// Reads in binary mode, so line ends and NUL bytes arrive as they are. A file that can't be opened
// gives an empty string, not a failure, so a missing file shows up only in the expectations that
// follow.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What one run left behind: both streams in full and the exit status, which stays -1 when there
// was no normal exit.
struct Result {
  std::string out, err;
  int status = -1;
};

// Each test gets a new fixture and so a directory of its own: files written by one test can't
// reach another, and fixed names such as "out" and "mine.txt" don't clash.
class Command : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so this must be a writable array, and dir_ may be
    // set only after the call.
    char pattern[] = "/tmp/slopes-check-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path write(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before a command reads them. An existing file of the same name is replaced.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return dir_ / name;
  }

  // slopes-check with the arguments (shell words) in the directory.
  Result run(const std::string& arguments, const std::string& input = "/dev/null") {
    // The cd comes first, so file names, the redirected input and "out" and "err" are all relative
    // to the directory, and messages show names just as the test passed them. The arguments go in
    // unquoted for the shell to split; a name with a blank needs its own quotes. The default input
    // is at its end at once, so no run waits for a terminal.
    const std::string command = "cd '" + dir_.string() + "' && '" + SLOPES_CHECK + "' " + arguments + " <" + input +
                                " >out 2>err";
    const int status = std::system(command.c_str());
    Result result;
    // std::system returns a wait status, from which the exit status can be taken only after a
    // normal exit. Otherwise -1 matches none of the 0, 1 and 2 the tests expect.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = read_file(dir_ / "out");
    result.err = read_file(dir_ / "err");
    return result;
  }

  fs::path dir_;
};

// The list holds pointers, hence two dereferences: one for the iterator, one for the pointer. The
// list must not be empty.
const Program& first_program() { return **program_list.begin(); }

std::string kept(const char* file) { return read_file(kept_outputs / first_program().name / file); }

// Splits at '\n' and keeps blank lines, but drops text after the last '\n': "a\n\nb" gives "a" and
// "". An output whose last line lacks its line end therefore comes out a line short.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// Three runs over a growing list of files: all identical exits 0, one that differs makes it 1, and
// an unusable one makes it 2 although a differing one is still there.
TEST_F(Command, AClassOfFilesOneLineEachAndASummary) {
  std::string names;
  for (const Program* program : program_list) {
    for (const char* file : {"console.txt", "1.txt", "states.txt"}) {
      // Programs share the same three file names, so the program's name in front keeps them apart
      // in one directory.
      const std::string name = std::string(program->name) + "-" + file;
      write(name, read_file(kept_outputs / program->name / file));
      names += " " + name;
    }
  }
  const Result all_identical = run(names);
  EXPECT_EQ(all_identical.status, 0) << all_identical.err;
  const std::vector<std::string> lines = lines_of(all_identical.out);
  // Three files a program and the summary. This must stop the test on failure, as lines.back()
  // below needs at least one line.
  ASSERT_EQ(lines.size(), 3 * program_list.size() + 1);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_NE(lines[i].find(": identical to the exact run: "), std::string::npos) << lines[i];
  EXPECT_EQ(lines.back(), std::to_string(3 * program_list.size()) + " tables: " + std::to_string(3 * program_list.size()) +
                              " identical, 0 differ, 0 unusable");

  std::string changed = kept("1.txt");
  // Changes the first digit, so 104.719755 becomes 204.719755; the search relies on the kept table
  // holding that text.
  changed[changed.find("104.719755")] = '2';  // row 1's y1 off by 8 * 10^2 units
  write("changed.txt", changed);
  const Result one_differs = run(names + " changed.txt");
  EXPECT_EQ(one_differs.status, 1);
  write("empty.txt", "");
  const Result one_unusable = run(names + " changed.txt empty.txt");
  EXPECT_EQ(one_unusable.status, 2);
  EXPECT_NE(one_unusable.out.find("empty.txt: unusable: the file is empty\n"), std::string::npos);
  // Comparing the whole of stderr also shows that the differing file writes nothing there; only
  // the unusable one is reported on both streams.
  EXPECT_EQ(one_unusable.err, "slopes-check: empty.txt: unusable: the file is empty\n");
  // The summary's verb follows its count: "1 differs" here, "0 differ" in the first run.
  EXPECT_NE(one_unusable.out.find(" tables: " + std::to_string(3 * program_list.size()) + " identical, 1 differs, 1 unusable\n"),
            std::string::npos);
}

TEST_F(Command, CsvGivesEachFileARow) {
  write("kept.txt", kept("1.txt"));
  std::string changed = kept("1.txt");
  // Offset 9 is the last of the ten characters of "104.719755": 5 becomes 8, a difference of 3 in
  // the last decimal, which is the 3 in the CSV row below.
  changed[changed.find("104.719755") + 9] = '8';
  write("changed, quoted.txt", changed);
  write("bad.txt", "0 1\n");
  // The single quotes are for the shell, which would otherwise split the name at its blank. The
  // comma in the name is there to make the CSV output quote that field.
  const Result result = run("--csv kept.txt 'changed, quoted.txt' bad.txt");
  EXPECT_EQ(result.status, 2);
  const Program& p = first_program();
  const RunPlan plan = p.plan();
  // From here on `run` is this string and hides the fixture's method, so the command has to be run
  // before it. It holds the three fields method, model and steps, shared by both usable rows.
  const std::string run = std::string(p.method->id) + "," + p.model->id + "," +
                          std::to_string(plan.steps_per_block * plan.block_count);
  const std::vector<std::string> lines = lines_of(result.out);
  ASSERT_EQ(lines.size(), 4u) << result.out;
  EXPECT_EQ(lines[0],
            "file,verdict,method,model,steps,first_differing_row,rows_differing,largest_difference,variants,reason");
  EXPECT_EQ(lines[1], "kept.txt,identical," + run + ",,0,0,exact,");
  // Rows count from 0, the initial state, so the changed second line is row 1. The variants and
  // reason fields stay empty.
  EXPECT_EQ(lines[2], "\"changed, quoted.txt\",differs," + run + ",1,1,3,,");
  // An unusable file has no run, so the seven fields between verdict and reason are empty; the
  // reason is quoted for its comma.
  EXPECT_EQ(lines[3], "bad.txt,unusable,,,,,,,,\"line 1: 2 fields; a row has 3: t, y0 and y1\"");
  EXPECT_EQ(result.err, "slopes-check: bad.txt: unusable: line 1: 2 fields; a row has 3: t, y0 and y1\n");
}

TEST_F(Command, OneFileGetsItsDetailsAndAPlot) {
  std::string changed = kept("1.txt");
  changed[changed.find("104.719755") + 9] = '7';
  write("mine.txt", changed);
  const Result result = run("--plot plot.txt mine.txt");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find("\n  first differing row: 1 (line 2)\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\n  lab: #lab?model="), std::string::npos) << result.out;
  const std::vector<std::string> plot = lines_of(read_file(dir_ / "plot.txt"));
  ASSERT_GE(plot.size(), 2u);
  EXPECT_EQ(plot[0].substr(0, 2), "# ");
  // The last number is the signed difference in y1, in units of the last decimal: 7 in place of 5
  // gives 2.
  EXPECT_EQ(plot[2], "0.0104719755 0 0 2");
}

// For a teacher grading: where and which, but none of the run's digits,
// which a report would otherwise hand back to be copied into a table.
TEST_F(Command, NoReferenceShowsNoneOfTheRunsDigits) {
  std::string changed = kept("1.txt");
  // The last digit goes from 5 to 2, a difference of -3 units; a negative one lets the checks
  // below look for "-3" as well.
  changed[changed.find("104.719755") + 9] = '2';
  write("mine.txt", changed);
  // The plain report must show these digits first; otherwise their absence from the hidden one
  // would prove nothing.
  const Result shown = run("mine.txt");
  EXPECT_NE(shown.out.find("104.719755"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("0.010471975511965976"), std::string::npos) << shown.out;
  const Result hidden = run("--no-reference --plot plot.txt mine.txt");
  EXPECT_EQ(hidden.status, 1);
  for (const char* digits : {"104.719755", "0.010471975511965976", "0x1.57254c2c98977p-7", "units", "-3"})
    EXPECT_EQ(hidden.out.find(digits), std::string::npos) << digits << " in " << hidden.out;
  EXPECT_NE(hidden.out.find(": 1 of 601 rows, the first row 1, in y1; no variant reproduces it\n"), std::string::npos)
      << hidden.out;
  EXPECT_NE(hidden.out.find("\n  largest difference: y1 in row 1\n"), std::string::npos) << hidden.out;
  const std::vector<std::string> plot = lines_of(read_file(dir_ / "plot.txt"));
  ASSERT_GE(plot.size(), 3u);
  // With the run hidden the plot keeps only the sign, -1 for the -3 units, since the size would
  // give the right digit away.
  EXPECT_EQ(plot[2], "0.0104719755 0 0 -1");
  const Result csv = run("--csv --no-reference mine.txt");
  const Program& p = first_program();
  // The largest difference is left empty here, while the row and the count of rows stay. 600 steps
  // go with the 601 rows above because the initial state is a row too.
  EXPECT_EQ(lines_of(csv.out).at(1), "mine.txt,differs," + std::string(p.method->id) + "," + p.model->id + ",600,1,1,,,");
}

// A table of the stiff decay, a model no program runs, as the runs tool
// prints it: the checker finds its run among every method's on every
// model and names both; at half the count, where explicit Euler's fast
// mode grows, too.
TEST_F(Command, NamesTheStiffDecaysRuns) {
  // The method and steps serve twice, as arguments to the runs tool and as fields expected in the
  // CSV row; `said` is the wording of the plain report.
  const struct {
    const char* method;
    const char* steps;
    const char* said;
  } cases[] = {
      {"runge-kutta", "30", "classical Runge-Kutta (runge-kutta) on the stiff linear decay (stiff-decay), 30 steps"},
      {"euler", "15", "explicit Euler (euler) on the stiff linear decay (stiff-decay), 15 steps"},
  };
  for (const auto& c : cases) {
    // SLOPES_RUNS is joined to its neighbours as adjacent literals, so it must be a string
    // literal. This command doesn't change directory, so the output needs its full path.
    const std::string made = "'" SLOPES_RUNS "' experiment " + std::string(c.method) + " stiff-decay " + c.steps +
                             " >'" + (dir_ / "stiff.txt").string() + "'";
    // Stops at a failed tool, since the check would otherwise judge a broken or empty stiff.txt.
    ASSERT_EQ(std::system(made.c_str()), 0) << made;
    const Result result = run("stiff.txt");
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("stiff.txt: identical to the exact run: "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(c.said), std::string::npos) << result.out;
    const Result csv = run("--csv stiff.txt");
    EXPECT_EQ(lines_of(csv.out).at(1), "stiff.txt,identical," + std::string(c.method) + ",stiff-decay," + c.steps + ",,0,0,exact,")
        << csv.out;
  }
}

TEST_F(Command, ReadsStandardInput) {
  write("in.txt", kept("console.txt"));
  // "-" stands for standard input; in.txt is opened by the shell after the cd, so the checker
  // never sees its name.
  const Result result = run("-", "in.txt");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.substr(0, 39), "(standard input): identical to the exac");
}

struct BadInput {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // A std::string, not a pointer, because the binary cases hold bytes such as NUL that would end a
  // C string.
  std::string bytes;
  const char* arguments;  // before the file
  // Compared as a prefix, so a message may stop early, as the one that ends before the list of
  // methods.
  const char* message;    // the verdict line after "FILE: "
  // Blanks before `bytes`, made only in the case's own test: every process
  // of this binary builds the table below, and two cases are 64 MB long.
  std::size_t leading_blanks = 0;
};

// Must stay above the table: both rows are built at start-up in order of definition, and the
// table's entries copy them.
const std::string row0 = "0 10000 0\n";
const std::string row1 = "0.010472 10000.000000 104.719755\n";

// Some cases rest on exact counts. 64000001 blanks are one byte over the limit, 63999999 and a
// line end are exactly at it. Eight rows would need 600/k = 7, which no whole k gives; their
// repeated times are no fault, as only an earlier time is refused. "10000." and 37 zeros make 42
// digits. In "binary", the literal is split after \x7f so that the E of ELF isn't read as another
// hex digit.
const BadInput bad_inputs[] = {
    {"empty", "", "", "unusable: the file is empty"},
    {"blank_lines", "\n \r\n\t\n", "", "unusable: no rows: the file holds blank lines only"},
    {"binary", row0 + std::string("\x7f" "ELF\x02\x01", 6) + "\n", "", "unusable: line 2: byte 0x7f is no text: a binary file, not a table"},
    {"nul", row0 + row1 + std::string(1, '\0'), "", "unusable: line 3: byte 0x00 is no text: a binary file, not a table"},
    {"too_big", "", "", "unusable: over 64000000 bytes (64 MB): too big for a table", 64000001},
    // A file of exactly the limit is read (a bound one byte short once
    // refused it): refused only for what it holds.
    {"exactly_the_limit", "\n", "", "unusable: no rows: the file holds blank lines only", 63999999},
    {"one_column", row0 + "0.010472\n", "", "unusable: line 2: 1 field; a row has 3: t, y0 and y1"},
    {"four_columns", row0 + "0.010472 10000 104.7 1\n", "", "unusable: line 2: 4 fields; a row has 3: t, y0 and y1"},
    {"text_in_a_field", row0 + "0.010472 ten 104.719755\n", "", "unusable: line 2: y0 'ten' is not a number"},
    {"nan", row0 + "0.010472 10000 nan\n", "", "unusable: line 2: y1 'nan' is not a finite number"},
    {"infinity", row0 + "0.010472 -inf 1\n", "", "unusable: line 2: y0 '-inf' is not a finite number"},
    {"decimal_comma", "0 10000 0\n0,010472 10000,000000 104,719755\n", "",
     "unusable: line 2: a decimal comma: write numbers with a decimal point, as 0.5"},
    {"semicolons", row0 + "0.010472;10000;104.719755\n", "",
     "unusable: line 2: fields separated by ';': separate them with blanks, tabs or commas"},
    {"header_only", "Programma\n\nt y0 y1\n", "", "unusable: line 3: a header and no rows of numbers"},
    {"out_of_time_order", row0 + "0.02 10000 209\n0.01 10000 104\n", "",
     "unusable: line 3: t = '0.01' comes after a later time: the rows must be in time order"},
    {"not_from_zero", row1 + row1, "", "unusable: line 1: the first row is at t = '0.010472'; a table starts with the initial state, at t = 0"},
    {"one_row", "\n" + row0, "", "unusable: line 2: one row only; a table needs the initial state and at least one more"},
    {"text_after_rows", row0 + row1 + "Press any key\n", "", "unusable: line 3: text after the rows: 'Press any key'"},
    {"hex_among_decimal", row0 + "0x1.57254c2c98977p-7 10000 104.7\n", "",
     "unusable: line 2: t '0x1.57254c2c98977p-7' is hexadecimal, the rows above decimal"},
    {"no_run_fits", row0 + row1 + row1 + row1 + row1 + row1 + row1 + row1, "--model rotation --steps 600",
     "unusable: 8 rows fit no run of 600 steps: a table of every k-th state from the initial one has 600/k + 1 rows"},
    {"huge_step_count", row0 + row1, "--steps 99999999999",
     "unusable: --steps 99999999999: the step count must be from 1 to 1000000"},
    {"zero_steps", row0 + row1, "--steps 0", "unusable: --steps 0: the step count must be from 1 to 1000000"},
    {"unknown_method", row0 + row1, "--method heun", "unusable: --method heun: unknown method (the methods: "},
    {"over_forty_digits", row0 + "0.010472 10000." + std::string(37, '0') + " 104.719755\n", "",
     "unusable: line 2: row 1, y0: '10000.000000000000000000...' has 42 significant digits; a field may have at most 40"},
    {"bracketed_lists", "[0.0, 10000.0, 0.0]\n[0.010471975511965976, 10000.0, 104.71975511965977]\n", "",
     "unusable: line 1: no row of three numbers can be read, from this line on: '[0.0, 10000.0, 0.0]'; a row is t, y0 "
     "and y1 separated by blanks, tabs or commas"},
};

// Command is already a gtest Test, so the parameter comes in through the interface alone;
// TestWithParam would bring a second Test base.
class BadInputs : public Command, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputs, OneLineNamingTheLineAndExitTwo) {
  const BadInput& c = GetParam();
  write("table.txt", std::string(c.leading_blanks, ' ') + c.bytes);
  const Result result = run(std::string(c.arguments) + " table.txt");
  EXPECT_EQ(result.status, 2);
  const std::string want = std::string("table.txt: ") + c.message;
  EXPECT_EQ(result.out.substr(0, want.size()), want);
  // 14 is the length of "slopes-check: ", so stderr must start with the same verdict as stdout.
  EXPECT_EQ(result.err.substr(0, 14 + want.size()), "slopes-check: " + want);
  // A bad table gives one complaint, not one for each line after the first bad one.
  EXPECT_EQ(lines_of(result.err).size(), 1u) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputs, ::testing::ValuesIn(bad_inputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

TEST_F(Command, WrongCommandsAndMissingFiles) {
  EXPECT_EQ(run("").status, 2);
  EXPECT_EQ(run("--frobnicate x").status, 2);
  // No file x exists here, yet the message is about the step count: the option is judged before
  // the file is read.
  EXPECT_EQ(run("--steps ten x").err.substr(0, 51), "slopes-check: --steps ten: not a whole number of st");
  EXPECT_EQ(run("--plot p.txt a b").status, 2);
  const Result missing = run("no-such-file.txt");
  EXPECT_EQ(missing.status, 2);
  // The end of the message is the system's own text for a missing file.
  EXPECT_EQ(missing.out, "no-such-file.txt: unusable: cannot read it: No such file or directory\n");
  const Result help = run("--help");
  // Help that was asked for is a success and goes to stdout, unlike the bare command above, which
  // exits 2.
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.substr(0, 20), "usage: slopes-check ");
}

}  // namespace
