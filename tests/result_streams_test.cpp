#include "harness/result_streams.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "harness/platform.hpp"
#include "harness/stop_request.hpp"

#include "streams_in_directory.hpp"

namespace {

using ResultStreamsInDirectory = StreamsInDirectory;

TEST_F(ResultStreamsInDirectory, PadsShortTextsAndWritesLongOnesWhole) {
  {
    ResultStreams streams;
    streams.write_console_row(1e23, State{-0.0, -1.5e-5});
    streams.write_file_row(1e23, State{-0.0, -1e-9});
    EXPECT_TRUE(streams.close());
  }
  EXPECT_EQ(console(), "1e+023              0                   -1.5e-005           \n");
  EXPECT_EQ(file(),
            "99999999999999992000000.000000"
            "            0.000000"
            "           -0.000000\n");
}

// A row wider than the 512-byte line buffer is written whole, in order.
TEST_F(ResultStreamsInDirectory, RowWiderThanTheBuffer) {
  const double largest = 1.7976931348623157e308;
  {
    ResultStreams streams;
    streams.write_file_row(largest, State{-largest, 1});
  }
  const std::string text = "17976931348623157" + std::string(292, '0') + ".000000";
  EXPECT_EQ(file(), text + "-" + text + "            1.000000\n");
}

// Requests held across the first row and the cut after it: a second one,
// with nothing but instructions between the row's write and the cut, must
// wait as the first does, or it would end the process with the row followed
// by the older text's tail. Then released, the first ends the run by its
// signal. Run in a child, which the requests end.
TEST(StopRequests, HeldTwiceThenEndTheRunByTheFirst) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::prepare_process();
    platform::hold_stop_requests();
    std::raise(SIGTERM);
    std::raise(SIGINT);
    if (!platform::stop_requested()) _exit(3);
    platform::release_stop_requests();
    platform::end_if_asked_to_stop();
    _exit(4);  // not reached: the first request ends the run
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

}  // namespace
