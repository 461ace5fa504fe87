#pragma once

#include <cstdint>
#include <map>
#include <tuple>

#include "run_walks.hpp"
#include "table.hpp"

// The t column of a run follows from its step alone: every stepper ends a
// step with t + h, one rounded addition (or, in the time-n-h variant, sets
// n * h). So whether a run's times print as the table's can be told by
// summing, without a step of the method: a run whose times differ cannot
// reproduce the table, and need not be walked.
struct TimeColumn {
  enum class Rule : std::uint8_t {
    running_sum,        // 0 + h + h + ..., in double
    product,            // n * h
    single_running_sum, // the same in float
  };
  Rule rule;
  double h;  // for floats, the float's value
};

// Remembers each answer, for the runs that share a step and layout.
class TimeColumnCheck {
 public:
  explicit TimeColumnCheck(const Table& table) : table_(table) {}
  // Whether the times of a run with this rule, over this layout, print as
  // the table's t column does.
  bool matches(const TimeColumn& times, const Layout& layout);

 private:
  const Table& table_;
  std::map<std::tuple<int, std::uint64_t, long, long, bool>, bool> known_;
};
