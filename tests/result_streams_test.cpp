#include "harness/result_streams.hpp"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
