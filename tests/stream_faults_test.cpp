#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>

#include "child_process.hpp"
#include "program_run.hpp"

namespace {

namespace fs = std::filesystem;

struct Program {
  const char* name;
  const char* path;
};
const Program programs[] = {{"oneslope", ONESLOPE}, {"twoslope", TWOSLOPE}, {"fourslope", FOURSLOPE}};
void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

const Program& program_of(const Program& param) { return param; }
template <class Case>
const Program& program_of(const std::tuple<Program, Case>& param) {
  return std::get<0>(param);
}

// "oneslope_ResultsFileIsADirectory": a test name for a program and a case.
template <class Case>
std::string program_and_case_name(
    const ::testing::TestParamInfo<std::tuple<Program, Case>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

// Longer than any run's results, so that a file left partly old shows.
const std::string older_results(100000, 'x');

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
  // The stderr line for `what`, signed with the program's name.
  std::string message(const std::string& what) const {
    return what.empty() ? "" : program().name + (": " + what + "\n");
  }
  ProgramRun good_;
};

// ---- Faults a shell sets up: redirections, links, limits ----

enum class Console { whole, none };
enum class File { whole, none, older, older_then_console, console, cut_short };

struct ShellCase {
  const char* name;
  bool older_file;  // "1.txt" holds older results before the run
  const char* command;
  int status;
  const char* error;  // what the stderr line says after the name; "" for none
  Console console;
  File file;
  bool three_descriptors = false;  // run under `ulimit -n 3`
};
void PrintTo(const ShellCase& c, std::ostream* out) { *out << c.name; }

const char* const same_file = "cannot create 1.txt: it is the file standard output goes to";

const ShellCase shell_cases[] = {
    {"ResultsFileIsADirectory", false, "mkdir 1.txt && \"$PROGRAM\"", 1,
     "cannot create 1.txt: Is a directory", Console::whole, File::none},
    {"ResultsFileOnAFullDevice", false, "ln -s /dev/full 1.txt && \"$PROGRAM\"", 1,
     "cannot write 1.txt: No space left on device", Console::whole, File::none},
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
    // timeout only turns such a hang into a failure).
    {"ResultsFileLinkedToAFifoOnStandardOutputThatNobodyReads", false,
     "mkfifo fifo && ln -s /dev/stdout 1.txt && timeout 60 "
     "sh -c 'exec 3<>fifo >fifo 3>&- && exec \"$0\"' \"$PROGRAM\"; echo $? >\"$STATUS\"; rm 1.txt",
     1, same_file, Console::none, File::none},
    // The null device keeps nothing to mix: not a failure.
    {"BothStreamsDiscarded", false, "ln -s /dev/null 1.txt && \"$PROGRAM\" >/dev/null", 0, "",
     Console::none, File::none},
    // Any other device, a terminal say, would show rows amid the console.
    {"ResultsFileLinkedToADeviceOnStandardOutput", false,
     "ln -s /dev/stdout 1.txt && \"$PROGRAM\" >/dev/zero; echo $? >\"$STATUS\"; rm 1.txt", 1,
     same_file, Console::none, File::none},
    // SIGXFSZ once ended the run mid-console with nothing said.
    {"FileSizeLimit", false, "(ulimit -f 8 && \"$PROGRAM\"; echo $? >\"$STATUS\") | cat", 1,
     "cannot write 1.txt: File too large", Console::whole, File::cut_short},
    // The file was emptied before moving its descriptor failed, and the
    // reason was "Invalid argument".
    {"DescriptorLimitWithStandardInputClosed", true,
     "(exec <&- && ulimit -n 3 && exec \"$PROGRAM\")", 1,
     "cannot create 1.txt: Too many open files", Console::whole, File::older, true},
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
  EXPECT_EQ(run.status, fault.status);
  EXPECT_EQ(run.err, message(fault.error));
  EXPECT_EQ(run.out, fault.console == Console::whole ? good_.out : "");
  switch (fault.file) {
    case File::whole: EXPECT_EQ(run.file, good_.file); break;
    case File::none: EXPECT_EQ(run.file, ""); break;
    case File::older: EXPECT_EQ(run.file, older_results); break;
    case File::older_then_console: EXPECT_EQ(run.file, older_results + good_.out); break;
    case File::console: EXPECT_EQ(run.file, good_.out); break;
    case File::cut_short:
      EXPECT_FALSE(run.file.empty());
      EXPECT_LT(run.file.size(), good_.file.size());
      EXPECT_EQ(run.file, good_.file.substr(0, run.file.size()));
      break;
  }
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
};
void PrintTo(const InjectedCase& c, std::ostream* out) { *out << c.name; }

const InjectedCase injected_cases[] = {
    {"InterruptedOpenIsRetried", "openat:error=EINTR:when=1", "1.txt", 0, ""},
    {"InterruptedTruncateIsRetried", "ftruncate:error=EINTR:when=1", "1.txt", 0, ""},
    {"InterruptedFileWriteIsRetried", "write:error=EINTR:when=2", "1.txt", 0, ""},
    {"InterruptedConsoleWriteIsRetried", "write:error=EINTR:when=2", "out", 0, ""},
    {"FileWriteThatWouldBlockIsRetried", "write:error=EAGAIN:when=2", "1.txt", 0, ""},
    {"ConsoleWriteThatWouldBlockWaits", "write:error=EAGAIN:when=2", "out", 0, ""},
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
};

using InjectedFaults = AgainstAGoodRun<std::tuple<Program, InjectedCase>>;

TEST_P(InjectedFaults, ConsoleFileStatusAndMessage) {
  const std::string strace = STRACE;
  ASSERT_EQ(strace.find("NOTFOUND"), std::string::npos) << "these cases need strace";
  const InjectedCase& fault = std::get<1>(GetParam());
  const std::string call = std::string(fault.inject).substr(0, std::string(fault.inject).find(':'));
  // strace matches a call on a descriptor by the file's full path, without
  // a link on the way, and an open by the name as the program writes it.
  std::string paths = " -P '" + (fs::canonical(dir_) / fault.path).string() + "'";
  if (call == "openat") paths += std::string(" -P ") + fault.path;
  // LeakSanitizer cannot work under ptrace; the other runs check for leaks.
  const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" +
                              strace + "' -o trace -e trace=" + call + " -e inject=" +
                              fault.inject + paths + " \"$PROGRAM\"";
  const ProgramRun run = this->run(program().path, command);
  const std::string trace = read_file(dir_ / "trace");
  EXPECT_NE(trace.find("(INJECTED)"), std::string::npos) << "the fault never happened:\n" << trace;
  EXPECT_EQ(run.status, fault.status);
  EXPECT_EQ(run.err, message(fault.error));
  EXPECT_EQ(run.out, good_.out);
  EXPECT_EQ(run.file, good_.file);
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
  EXPECT_EQ(wait_child(pid), 0);
  EXPECT_EQ(read_file(dir_ / "err"), "");
  EXPECT_TRUE(out == filler + good_.out) << "every row after the filler";
  EXPECT_EQ(read_file(dir_ / "1.txt"), good_.file);
}

// `| head -3`: the reader leaves after the first lines and the program must
// go on quietly. "1.txt" is a FIFO the test drains only once head has left,
// so the program, waiting for room there, writes to the console again only
// after the reader is gone.
TEST_P(StreamFaults, ConsoleReaderTakesOnlyTheFirstLines) {
  ASSERT_EQ(mkfifo((dir_ / "1.txt").c_str(), 0666), 0);
  const int file = open((dir_ / "1.txt").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(file, 0);
  const int room = fcntl(file, F_SETPIPE_SZ, 4096);
  ASSERT_LT(room, static_cast<int>(good_.file.size())) << "the program would never wait";
  ASSERT_EQ(fcntl(file, F_SETFL, 0), 0);
  int console[2];
  ASSERT_EQ(pipe2(console, O_CLOEXEC), 0);
  const int out = open((dir_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const int err = open((dir_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const pid_t head = start_child({"head", "-3"}, dir_, console[0], out, 2);
  const pid_t pid = start_child({program().path}, dir_, 0, console[1], err);
  for (const int fd : {console[0], console[1], out, err}) close(fd);
  EXPECT_EQ(wait_child(head), 0);
  const std::string rows = read_to_end(file);
  close(file);
  EXPECT_EQ(wait_child(pid), 0);
  EXPECT_EQ(read_file(dir_ / "err"), "");
  EXPECT_EQ(read_file(dir_ / "out"), good_.out.substr(0, good_.out.find("\nt ") + 62));
  EXPECT_TRUE(rows == good_.file) << "the results, whole";
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, StreamFaults, ::testing::ValuesIn(programs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
