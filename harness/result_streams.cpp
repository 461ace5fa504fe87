#include "result_streams.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "number_format.hpp"

namespace {

constexpr const char* file_name = "1.txt";

void put_text(OutputChannel& out, const char* text, std::size_t length) {
  char* at = out.reserve(length);
  if (at == nullptr) return;
  std::memcpy(at, text, length);
  out.commit(length);
}

constexpr std::size_t width = ResultStreams::width;

// A padded field is one copy of fixed size: the text stands next to a run of
// blanks as wide as the field, after it when left-adjusted, before it when
// right-adjusted.
void put_left_adjusted(OutputChannel& out, double value) {
  char field[max_number_text + width];
  std::memset(field, ' ', width);
  const std::size_t length = format_general(value, field);
  if (length >= width) return put_text(out, field, length);
  put_text(out, field, width);
}

void put_right_adjusted(OutputChannel& out, double value) {
  char field[width + max_number_text];
  char* const end = field + sizeof field;
  std::memset(end - width, ' ', width);
  const char* start = format_fixed_ending_at(value, end);
  const auto length = static_cast<std::size_t>(end - start);
  if (length >= width) return put_text(out, start, length);
  put_text(out, end - width, width);
}

void put_label(OutputChannel& out, const char* label) {
  char field[width];
  std::memset(field, ' ', width);
  std::memcpy(field, label, std::strlen(label));
  put_text(out, field, width);
}

// "oneslope: cannot write 1.txt: No space left on device"
void report(const char* action, const char* target, int error) {
  char line[256] = "";
  const char* parts[] = {program_invocation_short_name, ": cannot ", action, " ",
                         target, ": ", std::strerror(error), "\n"};
  for (const char* part : parts) {
    std::strncat(line, part, sizeof line - std::strlen(line) - 1);
  }
  [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, line, std::strlen(line));
}

// A descriptor below 3 would be taken for a standard stream that is closed
// now: the console text, or a message for stderr, would land in the file.
int move_above_standard_streams(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int error = errno;
  ::close(fd);
  errno = error;
  return moved;
}

int create_results_file() {
  return move_above_standard_streams(
      ::open(file_name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

}  // namespace

ResultStreams::ResultStreams()
    : console_(STDOUT_FILENO), file_(create_results_file()), file_created_(file_.fd() >= 0) {
  if (!file_created_) file_.fail(errno);
  // A reader that leaves the pipe must only silence the console; the default
  // SIGPIPE would end the run before the file is complete.
  std::signal(SIGPIPE, SIG_IGN);
}

ResultStreams::~ResultStreams() { close(); }

void ResultStreams::write_banner(const char* text) {
  console_.put(text, std::strlen(text));
  console_.end_line();
  console_.end_line();
}

void ResultStreams::write_header() {
  for (const char* label : {"t", "y0", "y1"}) put_label(console_, label);
  console_.end_line();
}

void ResultStreams::write_console_row(double t, const State& y) {
  put_left_adjusted(console_, t);
  for (double component : y) put_left_adjusted(console_, component);
  console_.end_line();
}

void ResultStreams::write_file_row(double t, const State& y) {
  if (file_.failed()) return;
  put_right_adjusted(file_, t);
  for (double component : y) put_right_adjusted(file_, component);
  file_.end_line();
}

bool ResultStreams::close() {
  if (closed_) return healthy_;
  closed_ = true;
  if (file_created_ && ::close(file_.fd()) != 0 && errno != EINTR && !file_.failed()) {
    file_.fail(errno);
  }
  if (file_.failed()) {
    report(file_created_ ? "write" : "create", file_name, file_.error());
    healthy_ = false;
  }
  if (console_.failed() && console_.error() != EPIPE) {
    report("write", "standard output", console_.error());
    healthy_ = false;
  }
  return healthy_;
}
