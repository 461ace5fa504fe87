/*
 * Tells whether a run's times print as the table's t column, without evaluating any method.
 * `matches` looks the question up by rule, step and layout; if it is new, `walk_times` produces
 * the times in the rule's own arithmetic and `TimeSink` compares each with the table until one
 * differs.
 */
#include "time_column.hpp"

#include <cstring>

#include "column_format.hpp"

namespace {

class TimeSink final : public RowSink {
 public:
  explicit TimeSink(const Table& table) : table_(table) {}
  bool take(long index, double t, const State&) override {
    // Past the table's last row the walk ends but `same` stays true, so a table that stops early
    // still matches.
    if (index >= static_cast<long>(table_.rows.size())) return false;
    same = printing_of(t, table_, table_.rows[static_cast<std::size_t>(index)], 0) != Printing::differs;
    return same;
  }
  bool same = true;

 private:
  const Table& table_;
};

// The times alone, fed as rows are (run_walks.hpp), with no state.
template <class Time>
void walk_times(Time h, bool product, const Layout& layout, RowSink& sink) {
  const State none = {0, 0};
  Time t = 0;
  const auto feed = [&](long index, double time) {
    if (index < sink.next) return true;
    const bool more = sink.take(index, time, none);
    ++sink.next;
    return more;
  };
  for (long n = 0; n <= layout.steps; ++n) {
    if (n > 0) t = product ? static_cast<Time>(n) * h : t + h;
    if (n % layout.stride != 0) continue;
    const long k = n / layout.stride;
    if (!layout.rows_early) {
      if (!feed(k, static_cast<double>(t))) return;
      continue;
    }
    // With early rows, row k + 1 gets the time its block starts at: for a stride of 10, rows 0 and
    // 1 both show t = 0 and row 2 shows the time after 10 steps. The last step feeds nothing.
    if (n == 0 && !feed(0, 0)) return;
    if (n < layout.steps && !feed(k + 1, static_cast<double>(t))) return;
  }
}

}  // namespace

bool TimeColumnCheck::matches(const TimeColumn& times, const Layout& layout) {
  std::uint64_t bits;
  // Keying on h's bits keeps apart steps that differ only in the last place.
  std::memcpy(&bits, &times.h, sizeof bits);
  const auto key = std::make_tuple(static_cast<int>(times.rule), bits, layout.steps, layout.stride, layout.rows_early);
  const auto found = known_.find(key);
  if (found != known_.end()) return found->second;
  TimeSink sink(table_);
  if (times.rule == TimeColumn::Rule::single_running_sum) {
    walk_times(static_cast<float>(times.h), false, layout, sink);
  } else {
    walk_times(times.h, times.rule == TimeColumn::Rule::product, layout, sink);
  }
  known_[key] = sink.same;
  return sink.same;
}
