#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "child_process.hpp"
#include "program_files.hpp"
#include "program_run.hpp"

namespace {

namespace fs = std::filesystem;

using Program = ProgramFile;
const auto& programs = program_files;

const Program& program_of(const Program& param) { return param; }
template <class Case>
const Program& program_of(const std::tuple<Program, Case>& param) {
  return std::get<0>(param);
}

// "<program>_ResultsFileIsADirectory": a test name for a program and a case.
template <class Case>
std::string program_and_case_name(
    const ::testing::TestParamInfo<std::tuple<Program, Case>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

// Longer than any run's results, so that a file left partly old shows.
const std::string older_results(100000, 'x');

enum class Console { whole, none, whole_lines };
enum class File {
  whole,
  none,
  older,
  older_then_console,
  console,
  whole_lines,  // a shorter start of the results, ending with a line
  cut_row,      // a shorter start of the results, ending amid a row
  first_row_then_older,  // the first row over the older results' start
  // Standard error goes to "1.txt": its lines are there, not in "err".
  error_lines,
  older_then_error_lines,
  console_then_error_lines,
};

bool is_error_in_file(File file) {
  return file == File::error_lines || file == File::older_then_error_lines ||
         file == File::console_then_error_lines;
}

// `text` is a shorter start of `whole` that ends where a line does.
void expect_whole_lines_of(const std::string& text, const std::string& whole, const char* what) {
  EXPECT_FALSE(text.empty()) << what;
  EXPECT_LT(text.size(), whole.size()) << what;
  EXPECT_EQ(text, whole.substr(0, text.size())) << what;
  if (!text.empty()) {
    EXPECT_EQ(text.back(), '\n') << what << " ends in a cut line";
  }
}

// `text` is a shorter start of `whole` that ends amid a line.
void expect_cut_row_of(const std::string& text, const std::string& whole) {
  EXPECT_FALSE(text.empty());
  EXPECT_LT(text.size(), whole.size());
  EXPECT_EQ(text, whole.substr(0, text.size()));
  if (!text.empty()) {
    EXPECT_NE(text.back(), '\n') << "1.txt ends in a whole line";
  }
}

// Every fault is set against a good run of the same program: what the fault
// does not touch must come out byte for byte the same.
template <class Param>
class AgainstAGoodRun : public ProgramDirectory, public ::testing::WithParamInterface<Param> {
 protected:
  void SetUp() override {
    ProgramDirectory::SetUp();
    good_ = run(program().path);
    ASSERT_EQ(good_.status, 0);
    ASSERT_EQ(good_.err, "");
    ASSERT_FALSE(good_.file.empty());
    fs::remove(dir_ / "1.txt");
  }
  const Program& program() const { return program_of(this->GetParam()); }
  // The stderr lines for `what` (one a line), signed with the program's name.
  std::string message(const std::string& what) const {
    std::string lines;
    std::size_t start = 0;
    while (start < what.size()) {
      const std::size_t end = std::min(what.find('\n', start), what.size());
      lines += program().name + (": " + what.substr(start, end - start) + "\n");
      start = end + 1;
    }
    return lines;
  }
  // The status, the stderr lines for `error`, the console and "1.txt".
  void expect_outcome(const ProgramRun& run, int status, const char* error, Console console,
                      File file) const {
    EXPECT_EQ(run.status, status);
    EXPECT_EQ(run.err, is_error_in_file(file) ? "" : message(error));
    switch (console) {
      case Console::whole: EXPECT_EQ(run.out, good_.out); break;
      case Console::none: EXPECT_EQ(run.out, ""); break;
      case Console::whole_lines: expect_whole_lines_of(run.out, good_.out, "console"); break;
    }
    switch (file) {
      case File::whole: EXPECT_EQ(run.file, good_.file); break;
      case File::none: EXPECT_EQ(run.file, ""); break;
      case File::older: EXPECT_EQ(run.file, older_results); break;
      case File::older_then_console: EXPECT_EQ(run.file, older_results + good_.out); break;
      case File::console: EXPECT_EQ(run.file, good_.out); break;
      case File::whole_lines: expect_whole_lines_of(run.file, good_.file, "1.txt"); break;
      case File::cut_row: expect_cut_row_of(run.file, good_.file); break;
      case File::first_row_then_older: {
        const std::string row = good_.file.substr(0, good_.file.find('\n') + 1);
        EXPECT_EQ(run.file, row + older_results.substr(row.size()));
        break;
      }
      case File::error_lines: EXPECT_EQ(run.file, message(error)); break;
      case File::older_then_error_lines:
        EXPECT_EQ(run.file, older_results + message(error));
        break;
      case File::console_then_error_lines: EXPECT_EQ(run.file, good_.out + message(error)); break;
    }
  }
  ProgramRun good_;
};

// ---- Faults a shell sets up: redirections, links, limits ----

struct ShellCase {
  const char* name;
  bool older_file;  // "1.txt" holds older results before the run
  const char* command;
  int status;
  const char* error;  // what the stderr lines say after the name; "" for none
  Console console;
  File file;
  bool three_descriptors = false;  // run under `ulimit -n 3`
};
void PrintTo(const ShellCase& c, std::ostream* out) { *out << c.name; }

const char* const same_file = "cannot create 1.txt: it is the file standard output goes to";
const char* const not_a_file = "cannot create 1.txt: it is not a regular file";

const ShellCase shell_cases[] = {
    {"ResultsFileIsADirectory", false, "mkdir 1.txt && \"$PROGRAM\"", 1,
     "cannot create 1.txt: Is a directory", Console::whole, File::none},
    // No device but the null device takes rows: it keeps no file.
    {"ResultsFileOnAFullDevice", false, "ln -s /dev/full 1.txt && \"$PROGRAM\"", 1,
     not_a_file, Console::whole, File::none},
    // Two devices that are not terminals: asked which terminal they are,
    // they once refused the file with "Inappropriate ioctl for device".
    {"ResultsFileOnAFullDeviceAndTheConsoleOnAnother", false,
     "ln -s /dev/full 1.txt && \"$PROGRAM\" >/dev/null", 1, not_a_file, Console::none,
     File::none},
    // Opening a FIFO waited for a reader, for ever; with one, two runs'
    // rows could reach it mixed. A socket cannot even be opened.
    {"ResultsFileIsAFifo", false,
     "mkfifo 1.txt && timeout 60 \"$PROGRAM\"; echo $? >\"$STATUS\"; rm 1.txt", 1, not_a_file,
     Console::whole, File::none},
    {"ResultsFileIsAFifoWithAReader", false,
     "mkfifo 1.txt && { cat 1.txt >read.txt & reader=$!; } && timeout 60 \"$PROGRAM\"; "
     "echo $? >\"$STATUS\"; kill $reader; { wait $reader; } 2>/dev/null; rm 1.txt; "
     "test ! -s read.txt || echo rows reached the reader >&2",
     1, not_a_file, Console::whole, File::none},
    {"ResultsFileIsASocket", false,
     "python3 -c 'import socket; socket.socket(socket.AF_UNIX).bind(\"1.txt\")' && "
     "\"$PROGRAM\"; echo $? >\"$STATUS\"; rm 1.txt",
     1, not_a_file, Console::whole, File::none},
    {"OlderLongerResultsFileIsTruncated", true, "\"$PROGRAM\"", 0, "", Console::whole,
     File::whole},
    {"ConsoleOnAFullDevice", false, "\"$PROGRAM\" >/dev/full", 1,
     "cannot write standard output: No space left on device", Console::none, File::whole},
    // With standard output closed, "1.txt" would be the first free
    // descriptor: the console text must not land in it.
    {"ConsoleClosedFromTheStart", false, "\"$PROGRAM\" >&-", 1,
     "cannot write standard output: Bad file descriptor", Console::none, File::whole},
    // The default SIGPIPE would end the run with the file still empty. The
    // reader closes its end and only then lets the program start.
    {"ConsoleReaderGoneBeforeTheRun", false,
     "mkfifo gone && { cat gone >/dev/null; \"$PROGRAM\"; echo $? >\"$STATUS\"; } | "
     "{ exec <&-; echo >gone; }",
     0, "", Console::none, File::whole},
    // Rows and console text once overwrote each other in the one file.
    {"ConsoleRedirectedToTheResultsFile", false, "\"$PROGRAM\" >1.txt", 1, same_file,
     Console::none, File::console},
    {"ConsoleAppendedToTheResultsFile", true, "\"$PROGRAM\" >>1.txt", 1, same_file,
     Console::none, File::older_then_console},
    {"ResultsFileLinkedToStandardOutput", false,
     "ln -s /dev/stdout 1.txt && \"$PROGRAM\"; echo $? >\"$STATUS\"; rm 1.txt", 1, same_file,
     Console::whole, File::none},
    {"ResultsFileLinkedToAPipeOnStandardOutput", false,
     "ln -s /dev/stdout 1.txt && { \"$PROGRAM\"; echo $? >\"$STATUS\"; } | cat; rm 1.txt", 1,
     same_file, Console::whole, File::none},
    // Opening the link would wait for ever for a reader of the FIFO (the
    // timeout only turns such a hang into a failure): the check by name,
    // before opening, is what refuses it.
    {"ResultsFileLinkedToAFifoOnStandardOutputThatNobodyReads", false,
     "mkfifo fifo && ln -s /dev/stdout 1.txt && timeout 60 "
     "sh -c 'exec 3<>fifo >fifo 3>&- && exec \"$0\"' \"$PROGRAM\"; echo $? >\"$STATUS\"; rm 1.txt",
     1, same_file, Console::none, File::none},
    // The null device keeps nothing to mix: not a failure.
    {"BothStreamsDiscarded", false, "ln -s /dev/null 1.txt && \"$PROGRAM\" >/dev/null", 0, "",
     Console::none, File::none},
    // Only the null device is known to keep nothing. Any other, /dev/zero
    // too, is refused: the program cannot tell one that discards from one
    // that shows, a terminal say, where rows would land amid the console.
    {"ResultsFileLinkedToADeviceOnStandardOutput", false,
     "ln -s /dev/stdout 1.txt && \"$PROGRAM\" >/dev/zero; echo $? >\"$STATUS\"; rm 1.txt", 1,
     same_file, Console::none, File::none},
    // SIGXFSZ once ended the run mid-console with nothing said; then the
    // limit (in 512-byte blocks) cut the last row in two.
    {"FileSizeLimitOfOneBlock", false, "(ulimit -f 1 && \"$PROGRAM\"; echo $? >\"$STATUS\") | cat",
     1, "cannot write 1.txt: File too large", Console::whole, File::whole_lines},
    {"FileSizeLimit", false, "(ulimit -f 8 && \"$PROGRAM\"; echo $? >\"$STATUS\") | cat", 1,
     "cannot write 1.txt: File too large", Console::whole, File::whole_lines},
    {"FileSizeLimitOfSixteenBlocks", false,
     "(ulimit -f 16 && \"$PROGRAM\"; echo $? >\"$STATUS\") | cat", 1,
     "cannot write 1.txt: File too large", Console::whole, File::whole_lines},
    // The older file was emptied and nothing written. Standard output and
    // error are pipes here: under the limit no file could take them.
    {"FileSizeLimitOfZero", true,
     "{ { (ulimit -f 0 && exec \"$PROGRAM\"); echo $? >\"$STATUS\"; } 2>&1 >&3 | cat >&2; } 3>&1 | "
     "cat",
     1, "cannot create 1.txt: File too large", Console::whole, File::older},
    // The file was emptied before moving its descriptor failed, and the
    // reason was "Invalid argument".
    {"DescriptorLimitWithStandardInputClosed", true,
     "(exec <&- && ulimit -n 3 && exec \"$PROGRAM\")", 1,
     "cannot create 1.txt: Too many open files", Console::whole, File::older, true},
    // Standard error on "1.txt": any message would go where the rows go.
    {"StandardErrorOnTheResultsFile", false, "\"$PROGRAM\" 2>1.txt", 1,
     "cannot create 1.txt: it is the file standard error goes to", Console::whole,
     File::error_lines},
    // The message once overwrote the first row, both written from offset 0.
    {"StandardErrorOnTheResultsFileAndTheConsoleFails", false, "\"$PROGRAM\" >/dev/full 2>1.txt",
     1,
     "cannot create 1.txt: it is the file standard error goes to\n"
     "cannot write standard output: No space left on device",
     Console::none, File::error_lines},
    {"StandardErrorAppendedToTheResultsFile", true, "\"$PROGRAM\" 2>>1.txt", 1,
     "cannot create 1.txt: it is the file standard error goes to", Console::whole,
     File::older_then_error_lines},
    {"BothStandardStreamsOnTheResultsFile", false, "\"$PROGRAM\" >1.txt 2>&1", 1, same_file,
     Console::none, File::console_then_error_lines},
    {"ResultsFileLinkedToStandardError", false,
     "ln -s /dev/stderr 1.txt && \"$PROGRAM\"; echo $? >\"$STATUS\"; rm 1.txt", 1,
     "cannot create 1.txt: it is the file standard error goes to", Console::whole, File::none},
    // With standard error closed "1.txt" would be the first free
    // descriptor, 2, and then refused as the file standard error goes to.
    {"StandardErrorClosedFromTheStart", false, "\"$PROGRAM\" 2>&-", 0, "", Console::whole,
     File::whole},
    // Any holder of the lock counts, not only these programs: flock(1) here,
    // holding it until the test lets go. The run says whom it waits for,
    // gives up once the file has not changed for the bound, and keeps the
    // older file. (The message's pid is the holder's; PID stands for it.)
    {"ResultsFileLockedByAnotherProgramForGood", true,
     "mkfifo release && "
     "{ flock 1.txt sh -c 'echo >locked; exec head -c1 release >/dev/null' & holder=$!; } && "
     "until [ -e locked ]; do sleep 0.01; done && \"$PROGRAM\" 2>err.program; "
     "echo $? >\"$STATUS\"; echo >release; wait $holder; "
     "sed \"s/, pid $holder)/, pid PID)/\" err.program >&2",
     1,
     "waiting for another program using 1.txt (flock, pid PID)\n"
     "cannot create 1.txt: another program is still using it",
     Console::whole, File::older},
    // A holder that keeps writing, for longer than the bound but never
    // pausing that long, is waited for to its end.
    {"ResultsFileLockedByAnotherProgramThatKeepsWriting", true,
     "{ flock 1.txt sh -c 'echo >locked; for i in 1 2 3 4; do sleep 3; echo more >>1.txt; done' & "
     "holder=$!; } && until [ -e locked ]; do sleep 0.01; done && \"$PROGRAM\" 2>err.program; "
     "echo $? >\"$STATUS\"; wait $holder; sed \"s/, pid $holder)/, pid PID)/\" err.program >&2",
     0, "waiting for another program using 1.txt (flock, pid PID)", Console::whole, File::whole},
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address_sanitizer = true;
#else
constexpr bool address_sanitizer = false;
#endif
#else
constexpr bool address_sanitizer = false;
#endif

using ShellFaults = AgainstAGoodRun<std::tuple<Program, ShellCase>>;

TEST_P(ShellFaults, ConsoleFileStatusAndMessage) {
  const ShellCase& fault = std::get<1>(GetParam());
  if (fault.three_descriptors && address_sanitizer) {
    GTEST_SKIP() << "the AddressSanitizer runtime never starts with 3 descriptors: it loops "
                    "reserving the standard ones (the plain build runs this case)";
  }
  if (fault.older_file) std::ofstream(dir_ / "1.txt") << older_results;
  const ProgramRun run = this->run(program().path, fault.command);
  expect_outcome(run, fault.status, fault.error, fault.console, fault.file);
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, ShellFaults,
                         ::testing::Combine(::testing::ValuesIn(programs),
                                            ::testing::ValuesIn(shell_cases)),
                         program_and_case_name<ShellCase>);

// ---- Faults no shell can make, injected into one call by strace ----

struct InjectedCase {
  const char* name;
  const char* inject;  // strace's -e inject=, the call's name first
  const char* path;    // whose calls: "1.txt", or "out" for standard output
  int status;
  const char* error;
  Console console = Console::whole;
  File file = File::whole;
  const char* redirect = "";  // of the program's standard streams
  // Calls that name the file as the program writes it ("1.txt") too.
  bool by_name = false;
  bool older_file = false;  // "1.txt" holds older results before the run
  const char* wrapper = "";  // what starts the program under strace
};
void PrintTo(const InjectedCase& c, std::ostream* out) { *out << c.name; }

const InjectedCase injected_cases[] = {
    {"InterruptedOpenIsRetried", "openat:error=EINTR:when=1", "1.txt", 0, ""},
    {"InterruptedTruncateIsRetried", "ftruncate:error=EINTR:when=1", "1.txt", 0, ""},
    {"InterruptedFileWriteIsRetried", "write:error=EINTR:when=2", "1.txt", 0, ""},
    {"InterruptedConsoleWriteIsRetried", "write:error=EINTR:when=2", "out", 0, ""},
    {"FileWriteThatWouldBlockIsRetried", "write:error=EAGAIN:when=2", "1.txt", 0, ""},
    {"ConsoleWriteThatWouldBlockWaits", "write:error=EAGAIN:when=2", "out", 0, ""},
    // poll says there is room, write says there is none, for ever: the
    // program once spun between the two without end.
    {"ConsoleThatNeverTakesAWrite", "write:error=EAGAIN:when=3+", "out", 1,
     "cannot write standard output: Resource temporarily unavailable", Console::whole_lines},
    // What a file system reports only at close (NFS, FUSE, quotas).
    {"LateCloseErrorOfTheFile", "close:error=EIO", "1.txt", 1,
     "cannot write 1.txt: Input/output error"},
    {"LateCloseErrorOfTheConsole", "close:error=EDQUOT", "out", 1,
     "cannot write standard output: Disk quota exceeded"},
    // Whether the data arrived is unknown: never success.
    {"InterruptedCloseOfTheFile", "close:error=EINTR", "1.txt", 1,
     "cannot write 1.txt: Interrupted system call"},
    {"InterruptedCloseOfTheConsole", "close:error=EINTR", "out", 1,
     "cannot write standard output: Interrupted system call"},
    // No descriptor for the copy that the last check of the console closes:
    // a check that cannot be made is no failed write.
    {"NoDescriptorLeftForTheLastCheckOfTheConsole", "fcntl:error=EMFILE", "out", 0, ""},
    // Standard output is "1.txt", and fstat fails on it (the first and third
    // fstat of that file) but not on the results file's own descriptor: the
    // check once took that for another file, and rows and console text
    // overwrote each other with status 0.
    {"ConsoleThatCannotBeExamined", "newfstatat:error=EOVERFLOW:when=1+2", "1.txt", 1,
     "cannot create 1.txt: Value too large for defined data type", Console::none, File::console,
     ">1.txt"},
    // With the check by name blind (its stat fails), the check of the opened
    // descriptor alone keeps the rows out of standard output's file. The
    // check by name has a case of its own: the FIFO nobody reads, above.
    {"ConsoleFileFoundOnlyByDescriptor", "newfstatat:error=EACCES:when=1", "1.txt", 1,
     "cannot create 1.txt: it is the file standard output goes to", Console::none, File::console,
     ">1.txt", true},
    // A file system without locks (some FUSE and network mounts) still
    // takes the rows: losing every run there would be worse than the rare
    // overlap the lock guards against.
    {"FileSystemWithoutLocks", "flock:error=ENOLCK", "1.txt", 0, ""},
    {"FileSystemThatCannotLock", "flock:error=EOPNOTSUPP", "1.txt", 0, ""},
    // A request to end that comes as the file is opened or its lock taken
    // (the older file emptied at the first stop check, after the banner,
    // once): the run ends by it, the older file as it was.
    {"RequestToEndAsTheFileOpens", "openat:signal=SIGTERM", "1.txt", 128 + SIGTERM, "",
     Console::none, File::older, "", false, true},
    {"RequestToEndAsTheLockIsTaken", "flock:signal=SIGTERM", "1.txt", 128 + SIGTERM, "",
     Console::none, File::older, "", false, true},
    // The write that meets a size limit of 8 blocks stores part of a row,
    // and the cut back fails too: the message says that the row stays cut.
    {"CutBackFailsAfterAFailedWrite", "ftruncate:error=EPERM:when=2", "1.txt", 1,
     "cannot write 1.txt: File too large; 1.txt ends in a cut row", Console::whole, File::cut_row,
     "", false, false, "sh -c 'ulimit -f 8 && exec \"$0\"'"},
    // A FIFO that the look by name missed (it came just after): opened
    // without waiting for a reader, it is refused all the same.
    {"FifoFoundOnlyByDescriptor", "newfstatat:error=ENOENT:when=1", "1.txt", 1, not_a_file,
     Console::whole, File::none, "", true, false, "sh -c 'mkfifo 1.txt && exec \"$0\"'"},
    // The cut of the older results after the first row fails: the file
    // holds the row and then their tail, and the run says so.
    {"CutOfTheOlderResultsFails", "ftruncate:error=EIO:when=1", "1.txt", 1,
     "cannot write 1.txt: Input/output error; the older text follows the first row", Console::whole,
     File::first_row_then_older, "", false, true},
    // EINVAL from the cut is what the null device says; from a regular
    // file it is a failed cut, said as one.
    {"CutBackRefusedAsInvalid", "ftruncate:error=EINVAL:when=2", "1.txt", 1,
     "cannot write 1.txt: File too large; 1.txt ends in a cut row", Console::whole, File::cut_row,
     "", false, false, "sh -c 'ulimit -f 8 && exec \"$0\"'"},
};

using InjectedFaults = AgainstAGoodRun<std::tuple<Program, InjectedCase>>;

TEST_P(InjectedFaults, ConsoleFileStatusAndMessage) {
  const std::string strace = STRACE;
  ASSERT_EQ(strace.find("NOTFOUND"), std::string::npos) << "these cases need strace";
  const InjectedCase& fault = std::get<1>(GetParam());
  const std::string call = std::string(fault.inject).substr(0, std::string(fault.inject).find(':'));
  // strace matches a call on a descriptor by the file's full path, without
  // a link on the way, and a call that names a file by the name as the
  // program writes it.
  std::string paths = " -P '" + (fs::canonical(dir_) / fault.path).string() + "'";
  if (call == "openat" || fault.by_name) paths += std::string(" -P ") + fault.path;
  // LeakSanitizer cannot work under ptrace; the other runs check for leaks.
  // The timeout turns a program that never ends into a failure.
  const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                              "timeout 120 '" +
                              strace + "' -o trace -e trace=" + call + " -e inject=" +
                              fault.inject + paths + " " + fault.wrapper + " \"$PROGRAM\" " +
                              fault.redirect;
  if (fault.older_file) std::ofstream(dir_ / "1.txt") << older_results;
  ProgramRun run = this->run(program().path, command);
  // strace says how it took a name that leads to an existing file.
  const std::string said = strace + ": Requested path";
  if (run.err.compare(0, said.size(), said) == 0) run.err.erase(0, run.err.find('\n') + 1);
  // And the shell how a signal ended the program.
  const std::string ended = "Terminated\n";
  const std::size_t said_at = run.err.size() - std::min(run.err.size(), ended.size());
  if (run.err.compare(said_at, std::string::npos, ended) == 0) run.err.erase(said_at);
  const std::string trace = read_file(dir_ / "trace");
  // An injected signal shows as one the kernel sent.
  const bool injected = trace.find("(INJECTED)") != std::string::npos ||
                        trace.find("si_code=SI_KERNEL") != std::string::npos;
  EXPECT_TRUE(injected) << "the fault never happened:\n" << trace;
  expect_outcome(run, fault.status, fault.error, fault.console, fault.file);
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, InjectedFaults,
                         ::testing::Combine(::testing::ValuesIn(programs),
                                            ::testing::ValuesIn(injected_cases)),
                         program_and_case_name<InjectedCase>);

// ---- Faults that need their own set-up ----

using StreamFaults = AgainstAGoodRun<Program>;

TEST_P(StreamFaults, ResultsFileInADirectoryThatMayNotBeWritten) {
  fs::create_directory(dir_ / "locked");
  fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
  const ProgramRun run = this->run(program().path, "cd locked && " + unprivileged(program().path));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, good_.out);
  EXPECT_EQ(run.err, message("cannot create 1.txt: Permission denied"));
}

// A fixed-size line once lost the reason and the newline to a long name.
TEST_P(StreamFaults, LongProgramNameKeepsTheWholeReason) {
  const std::string reason = ": cannot create 1.txt: Is a directory\n";
  for (const std::size_t length : {300u, 600u}) {
    const std::string name(length, 'n');
    const ProgramRun run = this->run(
        program().path,
        "mkdir -p 1.txt && bash -c 'exec -a \"$0\" \"$1\"' /some/where/" + name + " \"$PROGRAM\"");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, good_.out);
    ASSERT_GT(run.err.size(), reason.size()) << run.err;
    const std::string shown = run.err.substr(0, run.err.size() - reason.size());
    EXPECT_EQ(run.err.substr(shown.size()), reason);
    if (length == 300) {
      EXPECT_EQ(shown, name) << "a name that fits is not shortened";
    } else {
      EXPECT_EQ(shown, name.substr(0, shown.size())) << "the start of the name";
    }
  }
}

// A non-blocking pipe (as some parents hand their children) that is full
// when the program starts: the first write meets EAGAIN, which once ended
// the console. The reader comes only once the program waits for room.
TEST_P(StreamFaults, NonBlockingConsoleWithALateReader) {
  int pipe_fds[2];
  ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
  ASSERT_EQ(fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK), 0);
  const std::string block(4096, 'f');
  std::string filler;
  while (write(pipe_fds[1], block.data(), block.size()) > 0) filler += block;
  ASSERT_EQ(errno, EAGAIN);
  const int err = open((dir_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const pid_t pid = start_child({program().path}, dir_, 0, pipe_fds[1], err);
  close(pipe_fds[1]);
  close(err);
  wait_until_polling_or_gone(pid);
  const std::string out = read_to_end(pipe_fds[0]);
  close(pipe_fds[0]);
  EXPECT_EQ(wait_child(pid), exited_with(0));
  EXPECT_EQ(read_file(dir_ / "err"), "");
  EXPECT_TRUE(out == filler + good_.out) << "every row after the filler";
  EXPECT_EQ(read_file(dir_ / "1.txt"), good_.file);
}

// A full disk at several sizes, a tmpfs of the test's own in a mount
// namespace: the write that meets the end stored part of a row, and
// "1.txt" once ended in the middle of it.
TEST_P(StreamFaults, ResultsFileOnAFullDisk) {
  for (const std::size_t kib : {4u, 8u, 12u, 32u}) {
    SCOPED_TRACE(std::to_string(kib) + " KiB");
    const ProgramRun run = this->run(
        program().path, "mkdir -p disk && unshare -rm sh -c 'mount -t tmpfs -o size=" +
                            std::to_string(kib) +
                            "k tmpfs disk && cd disk && \"$0\"; echo $? >\"$1\"; cat 1.txt >../1.txt' "
                            "\"$PROGRAM\" \"$STATUS\"");
    if (good_.file.size() <= kib * 1024) {
      expect_outcome(run, 0, "", Console::whole, File::whole);
    } else {
      expect_outcome(run, 1, "cannot write 1.txt: No space left on device", Console::whole,
                     File::whole_lines);
    }
  }
}

// /dev/tty is the terminal standard output goes to (/dev/pts/N) under
// another device number: the rows once landed amid the console lines with
// status 0. `script` gives the program a terminal of its own, which turns
// every line end into CR LF.
TEST_P(StreamFaults, ResultsFileLinkedToTheTerminal) {
  ProgramRun run = this->run(program().path,
                             "ln -s /dev/tty 1.txt && script -qec \"$PROGRAM\" /dev/null </dev/null; "
                             "echo $? >\"$STATUS\"; rm 1.txt");
  std::string shown;
  for (std::size_t i = 0; i < run.out.size(); ++i) {
    if (!(run.out[i] == '\r' && i + 1 < run.out.size() && run.out[i + 1] == '\n')) shown += run.out[i];
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(shown, good_.out + message(same_file));
  EXPECT_EQ(run.err, "");
}

// Where the first `count` lines of a console text end.
std::size_t end_of_lines(const std::string& console, int count) {
  std::size_t end = 0;
  for (int line = 0; line < count; ++line) end = console.find('\n', end) + 1;
  return end;
}

// A run whose standard output is a pipe with room for the first `lines`
// lines of its console only: it stops in writing the next (the fifth comes
// after a block of rows in "1.txt"): in the write on a blocking pipe, in
// poll on a non-blocking one. `filler` is what the pipe held before the
// program's lines.
struct StalledRun {
  pid_t pid = -1;
  int reader = -1;
  std::string filler;
};

StalledRun start_stalled_after_lines(const Program& program, const fs::path& dir,
                                     const std::string& console, int lines, bool non_blocking,
                                     const std::vector<int>& ignored = {}) {
  const std::size_t lines_with_room = end_of_lines(console, lines);
  StalledRun run;
  int pipe_fds[2];
  EXPECT_EQ(pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK), 0);
  // Full pages to the pipe's end; then, one page read, a page that leaves
  // the room of `lines` lines: the next finds neither room nor a free page.
  const std::string page(4096, 'f');
  while (write(pipe_fds[1], page.data(), page.size()) > 0) run.filler += page;
  char drained[4096];
  EXPECT_EQ(read(pipe_fds[0], drained, sizeof drained), 4096);
  run.filler.erase(0, 4096);
  const std::string last(4096 - lines_with_room, 'l');
  EXPECT_EQ(write(pipe_fds[1], last.data(), last.size()), static_cast<ssize_t>(last.size()));
  run.filler += last;
  EXPECT_EQ(fcntl(pipe_fds[0], F_SETFL, 0), 0);
  if (!non_blocking) {
    EXPECT_EQ(fcntl(pipe_fds[1], F_SETFL, 0), 0);
  }
  const int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  run.pid = start_child({program.path}, dir, 0, pipe_fds[1], err, ignored);
  close(pipe_fds[1]);
  close(err);
  run.reader = pipe_fds[0];
  if (non_blocking) {
    EXPECT_TRUE(wait_until_polling_or_gone(run.pid)) << "never waited for room";
  } else {
    EXPECT_TRUE(wait_until_in_call_or_gone(run.pid, {SYS_write}, 1)) << "never stopped in a write";
  }
  return run;
}

StalledRun start_stalled_in_the_fifth_line(const Program& program, const fs::path& dir,
                                           const std::string& console, bool non_blocking,
                                           const std::vector<int>& ignored = {}) {
  return start_stalled_after_lines(program, dir, console, 4, non_blocking, ignored);
}

// `| head -3`: the reader leaves after the first lines and the program must
// go on quietly. The pipe has room for those three only, so the program,
// stopped in the fourth, writes to the console again only after the reader
// is gone; what the pipe held is copied out without taking it.
TEST_P(StreamFaults, ConsoleReaderTakesOnlyTheFirstLines) {
  StalledRun run = start_stalled_after_lines(program(), dir_, good_.out, 3, false);
  int copy[2];
  ASSERT_EQ(pipe2(copy, O_CLOEXEC | O_NONBLOCK), 0);
  ASSERT_GT(fcntl(copy[1], F_SETPIPE_SZ, 1 << 20), static_cast<int>(run.filler.size()));
  const std::size_t three_lines = end_of_lines(good_.out, 3);
  EXPECT_EQ(tee(run.reader, copy[1], run.filler.size() + three_lines, SPLICE_F_NONBLOCK),
            static_cast<ssize_t>(run.filler.size() + three_lines));
  close(copy[1]);
  close(run.reader);
  EXPECT_EQ(wait_child(run.pid), exited_with(0));
  EXPECT_TRUE(read_to_end(copy[0]) == run.filler + good_.out.substr(0, three_lines))
      << "the first three lines";
  close(copy[0]);
  EXPECT_EQ(read_file(dir_ / "err"), "");
  EXPECT_TRUE(read_file(dir_ / "1.txt") == good_.file) << "the results, whole";
}

bool handles_any_request_to_end(pid_t pid) {
  const unsigned long long caught = caught_signals(pid);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    if (caught & (1ull << (signal - 1))) return true;
  }
  return false;
}

// A reader that neither reads nor leaves (a stalled pipe, a paused pager)
// once kept a request to end from ending the program: it waited to finish
// the line for ever. The write is given up at the request, the file's rows
// stay whole, and the program ends by that signal. Any request after the
// first ends it at once: none of the three is handled any more.
TEST_P(StreamFaults, RequestToEndWhileTheConsoleIsStalled) {
  for (const bool non_blocking : {false, true}) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(non_blocking ? "non-blocking, " : "blocking, ") + strsignal(signal));
      StalledRun run = start_stalled_in_the_fifth_line(program(), dir_, good_.out, non_blocking);
      kill(run.pid, signal);
      if (!wait_until_gone(run.pid)) {
        ADD_FAILURE() << "still waiting for the reader";
        kill(run.pid, SIGKILL);
      }
      EXPECT_FALSE(handles_any_request_to_end(run.pid)) << "a later request would not end it";
      EXPECT_EQ(wait_child(run.pid), ended_by(signal));
      const std::string out = read_to_end(run.reader);
      close(run.reader);
      EXPECT_TRUE(out == run.filler + good_.out.substr(0, end_of_lines(good_.out, 4)))
          << "the four lines that had room, and nothing of the fifth";
      expect_whole_lines_of(read_file(dir_ / "1.txt"), good_.file, "1.txt");
      EXPECT_EQ(read_file(dir_ / "err"), "");
    }
  }
}

// Started with SIGHUP ignored (nohup), the program keeps ignoring it: a
// hang-up once ended such a run part-way.
TEST_P(StreamFaults, HangUpIgnoredFromTheStart) {
  const StalledRun run =
      start_stalled_in_the_fifth_line(program(), dir_, good_.out, false, {SIGHUP});
  kill(run.pid, SIGHUP);
  wait_until_signals_taken_or_gone(run.pid);
  EXPECT_TRUE(wait_until_in_call_or_gone(run.pid, {SYS_write}, 1)) << "ended by the hang-up";
  const std::string out = read_to_end(run.reader);
  close(run.reader);
  EXPECT_EQ(wait_child(run.pid), exited_with(0));
  EXPECT_TRUE(out == run.filler + good_.out) << "every line after the filler";
  EXPECT_EQ(read_file(dir_ / "1.txt"), good_.file);
  EXPECT_EQ(read_file(dir_ / "err"), "");
}

// "1.txt" opened and locked by the test, as another run holds it, with
// `rows` written.
int hold_results_file(const fs::path& dir, const std::string& rows) {
  const int held = open((dir / "1.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  EXPECT_GE(held, 0);
  EXPECT_EQ(flock(held, LOCK_EX), 0);
  EXPECT_EQ(write(held, rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
  return held;
}

// The program's line while it waits for the test's lock: the test by its
// name as the system keeps it, and its pid.
std::string waiting_for_this_test() {
  std::string name = read_file("/proc/self/comm");
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return "waiting for another program using 1.txt (" + name + ", pid " +
         std::to_string(getpid()) + ")";
}

// A program started in the directory with its standard output in "out"
// and its standard error in "err"; returns once it says that it waits.
class WaitingRun {
 public:
  WaitingRun(const Program& program, const fs::path& dir) : err_(dir / "err") {
    const int out = open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    pid_ = start_child({program.path}, dir, 0, out, err);
    close(out);
    close(err);
    for (int waited_ms = 0; read_file(err_).find('\n') == std::string::npos; ++waited_ms) {
      if (waited_ms == 60000 || has_exited(pid_)) {
        ADD_FAILURE() << "the program never said that it waits";
        break;
      }
      usleep(1000);
    }
  }
  pid_t pid() const { return pid_; }

 private:
  fs::path err_;
  pid_t pid_;
};

// Another run holding "1.txt": two runs in one directory once wrote one
// file at two offsets, a mix of both with NUL bytes, and both said
// success. The program says that it waits, and for whom, and waits until
// the other run has closed the file: "1.txt" is then as after one run and
// then the other.
TEST_P(StreamFaults, SecondRunWaitsForTheFirstToCloseTheFile) {
  const int other = hold_results_file(dir_, "the other run's first rows\n");
  const WaitingRun waiting(program(), dir_);
  const std::string last = "and its last row\n";
  ASSERT_EQ(write(other, last.data(), last.size()), static_cast<ssize_t>(last.size()));
  close(other);
  EXPECT_EQ(wait_child(waiting.pid()), exited_with(0));
  EXPECT_EQ(read_file(dir_ / "err"), message(waiting_for_this_test()));
  EXPECT_EQ(read_file(dir_ / "out"), good_.out);
  EXPECT_TRUE(read_file(dir_ / "1.txt") == good_.file) << "the results, whole and alone";
}

// Asked to end while it waits, the program ends at once by that signal,
// and the other run's file is as that run left it.
TEST_P(StreamFaults, RequestToEndWhileWaitingForAnotherRun) {
  const std::string rows = "the other run's rows\n";
  const int other = hold_results_file(dir_, rows);
  const WaitingRun waiting(program(), dir_);
  kill(waiting.pid(), SIGTERM);
  EXPECT_EQ(wait_child(waiting.pid()), ended_by(SIGTERM));
  close(other);
  EXPECT_EQ(read_file(dir_ / "out"), "");
  EXPECT_EQ(read_file(dir_ / "err"), message(waiting_for_this_test()));
  EXPECT_EQ(read_file(dir_ / "1.txt"), rows);
}

// While the program waits, "1.txt" is renamed (to keep it), removed or
// replaced: it once emptied and wrote the file it had opened, under its
// new name or none. It writes what the name leads to when the lock is free.
TEST_P(StreamFaults, ResultsFileRenamedWhileWaitingForAnotherRun) {
  const std::string kept = "the other run's rows\n";
  const char* const changes[] = {"mv 1.txt keep.txt", "rm 1.txt",
                                 "echo new >new.txt && mv new.txt 1.txt"};
  for (const char* change : changes) {
    SCOPED_TRACE(change);
    fs::remove(dir_ / "keep.txt");
    const int other = hold_results_file(dir_, kept);
    const WaitingRun waiting(program(), dir_);
    EXPECT_EQ(std::system(("cd '" + dir_.string() + "' && " + change).c_str()), 0);
    close(other);
    EXPECT_EQ(wait_child(waiting.pid()), exited_with(0));
    EXPECT_EQ(read_file(dir_ / "err"), message(waiting_for_this_test()));
    EXPECT_EQ(read_file(dir_ / "out"), good_.out);
    EXPECT_TRUE(read_file(dir_ / "1.txt") == good_.file) << "the results, whole, under the name";
    if (std::string(change).rfind("mv 1.txt", 0) == 0) {
      EXPECT_EQ(read_file(dir_ / "keep.txt"), kept) << "the renamed file as it was";
    }
  }
}

// A holder may call itself anything: a line end in its name once split
// the waiting line, and an escape sequence reached the terminal. The test
// holds the lock under such a name.
TEST_P(StreamFaults, HolderWithControlCharactersInItsName) {
  const std::string own_name = read_file("/proc/self/comm");
  ASSERT_EQ(prctl(PR_SET_NAME, "a\nb\x1b[2Jc\\d\x7f", 0, 0, 0), 0);
  const std::string rows = "the other run's rows\n";
  const int other = hold_results_file(dir_, rows);
  const WaitingRun waiting(program(), dir_);
  ASSERT_EQ(prctl(PR_SET_NAME, own_name.substr(0, own_name.find('\n')).c_str(), 0, 0, 0), 0);
  close(other);
  EXPECT_EQ(wait_child(waiting.pid()), exited_with(0));
  EXPECT_EQ(read_file(dir_ / "err"),
            message("waiting for another program using 1.txt (a\\x0ab\\x1b[2Jc\\x5cd\\x7f, pid " +
                    std::to_string(getpid()) + ")"));
  EXPECT_EQ(read_file(dir_ / "out"), good_.out);
  EXPECT_TRUE(read_file(dir_ / "1.txt") == good_.file) << "the results, whole";
}

// A lock that worked (the test holds it) and then fails, once, as a lock
// server out of room does: the run once took that for a file system
// without locks and wrote while the test still held the file.
TEST_P(StreamFaults, LockThatFailsWhileWaitingForAnotherRun) {
  const std::string strace = STRACE;
  ASSERT_EQ(strace.find("NOTFOUND"), std::string::npos) << "this case needs strace";
  const std::string rows = "the other run's rows\n";
  const int other = hold_results_file(dir_, rows);
  const ProgramRun run = this->run(
      program().path, "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" timeout 120 '" +
                          strace + "' -o trace -e trace=flock -e inject=flock:error=ENOLCK:when=2 "
                                   "\"$PROGRAM\"");
  close(other);
  EXPECT_NE(read_file(dir_ / "trace").find("(INJECTED)"), std::string::npos) << "never injected";
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, message(waiting_for_this_test()) +
                         message("cannot create 1.txt: No locks available"));
  EXPECT_EQ(run.out, good_.out);
  EXPECT_EQ(run.file, rows);
}

// A request to end at each system call of a run up to its first row's
// write, each call in turn: one at the truncation of the older file, or at
// the look at the file just before it, once ended the run at its next line
// with "1.txt" empty. The run ends by the request, promptly (the timeout
// turns a hang into a failure), leaving the older file whole when the
// request came before the first row's write, and rows of its own when it
// came at that write.
TEST_P(StreamFaults, RequestToEndAtEveryCallBeforeTheFirstRow) {
  const std::string strace = STRACE;
  ASSERT_EQ(strace.find("NOTFOUND"), std::string::npos) << "this case needs strace";
  const std::string traced = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                             "timeout 60 '" + strace + "' ";
  std::ofstream(dir_ / "1.txt") << older_results;
  this->run(program().path, traced + "-o calls \"$PROGRAM\"");
  // Each call of the run as strace counts it: its name, and which of the
  // calls of that name it is.
  std::vector<std::pair<std::string, int>> calls;
  std::ifstream trace(dir_ / "calls");
  std::string first_row = "no row";  // the call that writes it, once the file is open
  bool row_written = false;
  std::pair<std::string, int> after_row;  // the next call: the look at the file before the cut
  for (std::string line; std::getline(trace, line);) {
    if (line.rfind("openat(AT_FDCWD, \"1.txt\"", 0) == 0) {
      first_row = "write(" + line.substr(line.rfind("= ") + 2) + ",";
    }
    const std::size_t paren = line.find('(');
    if (paren == std::string::npos || line.rfind("---", 0) == 0 || line.rfind("+++", 0) == 0) {
      continue;
    }
    const std::string name = line.substr(0, paren);
    // strace is there only from the end of the program's execve.
    if (name == "execve") continue;
    const auto count = std::count_if(calls.begin(), calls.end(),
                                     [&](const auto& call) { return call.first == name; });
    if (row_written) {
      after_row = {name, static_cast<int>(count) + 1};
      break;
    }
    calls.emplace_back(name, static_cast<int>(count) + 1);
    row_written = line.rfind(first_row, 0) == 0;
  }
  ASSERT_FALSE(calls.empty());
  ASSERT_EQ(calls.back().first, "write") << "no row written in the trace:\n" << read_file(dir_ / "calls");
  for (std::size_t call = 0; call < calls.size(); ++call) {
    const auto& [name, number] = calls[call];
    SCOPED_TRACE(name + " #" + std::to_string(number));
    std::ofstream(dir_ / "1.txt", std::ios::trunc) << older_results;
    ProgramRun run = this->run(program().path, traced + "-o /dev/null -e inject=" + name +
                                                   ":signal=SIGTERM:when=" +
                                                   std::to_string(number) + " \"$PROGRAM\"");
    const std::string ended = "Terminated\n";
    if (run.err.size() >= ended.size() &&
        run.err.compare(run.err.size() - ended.size(), std::string::npos, ended) == 0) {
      run.err.erase(run.err.size() - ended.size());
    }
    EXPECT_EQ(run.status, 128 + SIGTERM);
    EXPECT_EQ(run.err, "");
    if (call + 1 < calls.size()) {
      EXPECT_EQ(run.file, older_results) << "the older 1.txt is not whole";
    } else {
      ASSERT_NE(run.file, older_results) << "the first row was not written";
      expect_whole_lines_of(run.file, good_.file, "1.txt");
    }
    if (!run.out.empty()) expect_whole_lines_of(run.out, good_.out, "console");
  }
  // A second request as the older text is cut after the first row (the
  // call after the row's write) still leaves whole rows. One between the
  // two calls, where no call is, is StopRequests.HeldTwiceThenEndTheRunByTheFirst's.
  ASSERT_FALSE(after_row.first.empty()) << "no call after the first row";
  std::ofstream(dir_ / "1.txt", std::ios::trunc) << older_results;
  const ProgramRun run = this->run(
      program().path, traced + "-o /dev/null -e inject=write:signal=SIGTERM:when=" +
                          std::to_string(calls.back().second) + " -e inject=" + after_row.first +
                          ":signal=SIGTERM:when=" + std::to_string(after_row.second) + " \"$PROGRAM\"");
  EXPECT_EQ(run.status, 128 + SIGTERM);
  ASSERT_NE(run.file, older_results) << "the first row was not written";
  expect_whole_lines_of(run.file, good_.file, "1.txt after two requests");
}

// The first `count` lines of `text`.
std::string first_lines(const std::string& text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t line = 0; line < count && end != std::string::npos; ++line) {
    end = text.find('\n', end);
    if (end != std::string::npos) ++end;
  }
  return end == std::string::npos ? text : text.substr(0, end);
}

// Two runs never hold the lock at once. While one run holds "1.txt" (its
// console stalled in its fifth line), another process can take no lock on
// the file, not even a shared one, and a second run waits for the first,
// naming it; each run's outputs come out whole.
TEST_P(StreamFaults, LockIsExclusiveAsAnotherProcessSeesIt) {
  StalledRun first = start_stalled_in_the_fifth_line(program(), dir_, good_.out, false);
  const int probe = open((dir_ / "1.txt").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  EXPECT_EQ(flock(probe, LOCK_SH | LOCK_NB), -1) << "a shared lock was had beside the run's";
  EXPECT_EQ(errno, EWOULDBLOCK);
  close(probe);
  const WaitingRun second(program(), dir_);
  EXPECT_NE(read_file(dir_ / "err").find(", pid " + std::to_string(first.pid) + ")"), std::string::npos)
      << read_file(dir_ / "err");
  const std::string out = read_to_end(first.reader);
  close(first.reader);
  EXPECT_EQ(wait_child(first.pid), exited_with(0));
  EXPECT_TRUE(out == first.filler + good_.out) << "the first run's console, whole";
  EXPECT_EQ(wait_child(second.pid()), exited_with(0));
  EXPECT_EQ(read_file(dir_ / "out"), good_.out);
  EXPECT_TRUE(read_file(dir_ / "1.txt") == good_.file) << "the second run's results, whole and alone";
}

// A request to end that comes while a console line is written ends the
// run right after that line, which is not dropped: the console holds every
// line up to it, "1.txt" every row up to that line's state, and the run
// ends by the request. A request at the close of "1.txt", after the last
// row, still ends the run by its signal, "1.txt" whole, rather than as a
// success.
TEST_P(StreamFaults, RequestToEndAtAConsoleLineOrAtTheClose) {
  const std::string strace = STRACE;
  ASSERT_EQ(strace.find("NOTFOUND"), std::string::npos) << "this case needs strace";
  const std::string traced = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                             "timeout 60 '" + strace + "' ";
  this->run(program().path, traced + "-o calls \"$PROGRAM\"");
  // Which of the run's writes are console lines, and which close is the
  // results file's.
  std::vector<int> console_writes;
  int writes = 0;
  int closes = 0;
  int file_close = 0;
  std::string file_fd = "none";
  std::ifstream trace(dir_ / "calls");
  for (std::string line; std::getline(trace, line);) {
    if (line.rfind("openat(AT_FDCWD, \"1.txt\"", 0) == 0) file_fd = line.substr(line.rfind("= ") + 2);
    if (line.rfind("write(", 0) == 0) {
      ++writes;
      if (line.rfind("write(1,", 0) == 0) console_writes.push_back(writes);
    }
    if (line.rfind("close(", 0) == 0) {
      ++closes;
      if (line.rfind("close(" + file_fd + ")", 0) == 0) file_close = closes;
    }
  }
  const std::size_t console_lines = lines_of(good_.out).size();
  const std::size_t file_rows = lines_of(good_.file).size();
  ASSERT_EQ(console_writes.size(), console_lines) << "one write a console line";
  ASSERT_GT(file_close, 0) << "no close of 1.txt in the trace";
  // Banner, empty line and header, then a row for each block's end.
  const std::size_t per_block = (file_rows - 1) / (console_lines - 4);
  const auto ended = [](ProgramRun& run) {
    const std::string said = "Terminated\n";
    if (run.err.size() >= said.size() && run.err.compare(run.err.size() - said.size(), std::string::npos, said) == 0) {
      run.err.erase(run.err.size() - said.size());
    }
  };
  // The second and third blocks' rows, and the last.
  for (const std::size_t line : {5u, 6u, static_cast<unsigned>(console_lines)}) {
    SCOPED_TRACE("console line " + std::to_string(line));
    ProgramRun run = this->run(program().path, traced + "-o /dev/null -e inject=write:signal=SIGTERM:when=" +
                                                   std::to_string(console_writes[line - 1]) + " \"$PROGRAM\"");
    ended(run);
    EXPECT_EQ(run.status, 128 + SIGTERM);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, first_lines(good_.out, line));
    EXPECT_TRUE(run.file == first_lines(good_.file, (line - 4) * per_block + 1))
        << lines_of(run.file).size() << " rows, not " << (line - 4) * per_block + 1;
  }
  ProgramRun run = this->run(program().path, traced + "-o /dev/null -e inject=close:signal=SIGTERM:when=" +
                                                 std::to_string(file_close) + " \"$PROGRAM\"");
  ended(run);
  EXPECT_EQ(run.status, 128 + SIGTERM) << "a request at the close taken for a success";
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, good_.out);
  EXPECT_TRUE(run.file == good_.file) << "1.txt, whole";
}

// A FIFO put in place of "1.txt" while the program waited: opening it
// once waited for a reader for ever, silently. It is refused, and the
// older file, renamed to keep it, is as it was.
TEST_P(StreamFaults, FifoPutInPlaceWhileWaitingForAnotherRun) {
  const std::string kept = "the other run's rows\n";
  const int other = hold_results_file(dir_, kept);
  const WaitingRun waiting(program(), dir_);
  EXPECT_EQ(std::system(("cd '" + dir_.string() + "' && mv 1.txt keep.txt && mkfifo 1.txt").c_str()),
            0);
  close(other);
  if (!wait_until_gone(waiting.pid())) {
    ADD_FAILURE() << "still opening the FIFO";
    kill(waiting.pid(), SIGKILL);
  }
  EXPECT_EQ(wait_child(waiting.pid()), exited_with(1));
  EXPECT_EQ(read_file(dir_ / "err"),
            message(waiting_for_this_test()) + message(not_a_file));
  EXPECT_EQ(read_file(dir_ / "out"), good_.out);
  EXPECT_EQ(read_file(dir_ / "keep.txt"), kept);
}

// Standard error a pipe that is full and that nobody reads: what the
// program writes there from now on finds no room.
struct StalledPipe {
  int reader = -1;
  int writer = -1;
  std::string filler;
};

StalledPipe stalled_pipe() {
  StalledPipe pipe;
  int fds[2];
  EXPECT_EQ(pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
  const std::string page(4096, 'f');
  while (write(fds[1], page.data(), page.size()) > 0) pipe.filler += page;
  EXPECT_EQ(fcntl(fds[1], F_SETFL, 0), 0);
  pipe.reader = fds[0];
  pipe.writer = fds[1];
  return pipe;
}

// What the pipe holds, once its writers have gone.
std::string drain(StalledPipe& pipe) {
  EXPECT_EQ(fcntl(pipe.reader, F_SETFL, 0), 0);
  const std::string text = read_to_end(pipe.reader);
  close(pipe.reader);
  return text;
}

// A run that meets the lock with standard error stalled once blocked on
// its waiting line before the wait began, for ever, although the other run
// let go at once. The line is given up; the run waits, and then writes.
TEST_P(StreamFaults, StalledStandardErrorWhileWaitingForAnotherRun) {
  const int other = hold_results_file(dir_, "the other run's rows\n");
  StalledPipe err = stalled_pipe();
  const int out = open((dir_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const pid_t pid = start_child({program().path}, dir_, 0, out, err.writer);
  close(out);
  close(err.writer);
  // Waiting: in its pauses, or stuck on the line.
  const std::vector<long> waiting_calls = {
#ifdef SYS_poll
      SYS_poll,
#endif
      SYS_ppoll, SYS_write};
  EXPECT_TRUE(wait_until_in_call_or_gone(pid, waiting_calls));
  close(other);
  if (!wait_until_gone(pid)) {
    ADD_FAILURE() << "still held by standard error after the other run let go";
    kill(pid, SIGKILL);
  }
  EXPECT_EQ(wait_child(pid), exited_with(0));
  EXPECT_TRUE(drain(err) == err.filler) << "the line was given up";
  EXPECT_EQ(read_file(dir_ / "out"), good_.out);
  EXPECT_TRUE(read_file(dir_ / "1.txt") == good_.file) << "the results, whole and alone";
}

// The wait's bound counts from its start, whatever standard error does: a
// holder that never lets go is given up on while the pipe is still full.
// The failure line, a run's last word, then waits for the pipe's reader.
TEST_P(StreamFaults, StalledStandardErrorAndAHolderThatNeverLetsGo) {
  const std::string rows = "the other run's rows\n";
  const int other = hold_results_file(dir_, rows);
  StalledPipe err = stalled_pipe();
  const int out = open((dir_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const pid_t pid = start_child({program().path}, dir_, 0, out, err.writer);
  close(out);
  close(err.writer);
  // Blocked in the failure line: nothing else waits for standard error.
  EXPECT_TRUE(wait_until_in_call_or_gone(pid, {SYS_write}, 2));
  const std::string said = drain(err);
  EXPECT_EQ(wait_child(pid), exited_with(1));
  close(other);
  EXPECT_TRUE(said == err.filler + message("cannot create 1.txt: another program is still using it"))
      << said.substr(err.filler.size());
  EXPECT_EQ(read_file(dir_ / "out"), good_.out);
  EXPECT_EQ(read_file(dir_ / "1.txt"), rows);
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, StreamFaults, ::testing::ValuesIn(programs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
