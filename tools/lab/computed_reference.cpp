#include "computed_reference.hpp"

#include <cmath>

#include "fourslope/runge_kutta_step_with.hpp"
#include "tools/system/system_program_double_double.hpp"

namespace {

// Each level's states at the nodes: the one being made, and the finest
// before it.
DoubleDouble levels[2][max_computed_nodes][N];

bool finite(const DoubleDouble (&y)[N]) {
  for (std::size_t k = 0; k < N; ++k)
    if (!std::isfinite(y[k].hi) || !std::isfinite(y[k].lo)) return false;
  return true;
}

// |a - b|, the Euclidean norm, each component's difference rounded first.
double distance(const DoubleDouble (&a)[N], const DoubleDouble (&b)[N]) {
  double sum = 0;
  for (std::size_t k = 0; k < N; ++k) {
    const DoubleDouble d = a[k] - b[k];
    const double part = d.hi + d.lo;
    sum = sum + part * part;
  }
  return std::sqrt(sum);
}

double size_of(const DoubleDouble (&y)[N]) { return std::sqrt(y[0].hi * y[0].hi + y[1].hi * y[1].hi); }

// One step of the classical Runge-Kutta method from (t, y): the programs'
// own step, every operation in double-double.
void runge_kutta_step(const SystemProgram& system, const DoubleDouble& t, DoubleDouble (&y)[N], double step) {
  DoubleDouble time = t;
  StateOf<DoubleDouble> state = {y[0], y[1]};
  runge_kutta_step_with(time, state, double_double(step),
                        [&system](const DoubleDouble& at, const StateOf<DoubleDouble>& at_state,
                                  StateOf<DoubleDouble>& dydt) {
                          const DoubleDouble in[N] = {at_state[0], at_state[1]};
                          DoubleDouble out[N];
                          slopes_double_double(system, at, in, out);
                          dydt[0] = out[0];
                          dydt[1] = out[1];
                        });
  y[0] = state[0];
  y[1] = state[1];
}

// The level of `per_step` steps a step of the runs, from the start anew:
// its states at the nodes into `out`. False where a state is not finite.
bool integrate(const ComputedReference& reference, const State& start, long long per_step, DoubleDouble (*out)[N]) {
  const double step = reference.h / static_cast<double>(per_step);  // exact: a power of two
  DoubleDouble y[N] = {double_double(start[0]), double_double(start[1])};
  int next = 0;
  if (reference.nodes[0] == 0) {
    out[0][0] = y[0];
    out[0][1] = y[1];
    next = 1;
  }
  const long long total = static_cast<long long>(reference.steps) * per_step;
  const DoubleDouble t0 = double_double(reference.t0);
  for (long long m = 0; m < total; ++m) {
    const DoubleDouble t = t0 + exact_product(static_cast<double>(m), step);
    runge_kutta_step(*reference.system, t, y, step);
    if ((m + 1) % per_step != 0) continue;
    if (!finite(y)) return false;
    const long n = static_cast<long>((m + 1) / per_step);
    if (next < reference.node_count && reference.nodes[next] == n) {
      out[next][0] = y[0];
      out[next][1] = y[1];
      ++next;
    }
  }
  return true;
}

// The nodes: every sample, every row and the end, increasing, each once.
void pick_nodes(const StatePicks& picks, long steps, ComputedReference& reference) {
  int sample = 0;
  int row = 0;
  reference.node_count = 0;
  long last = -1;
  while (sample < picks.sample_count || row < picks.row_count) {
    long n;
    if (row >= picks.row_count || (sample < picks.sample_count && picks.samples[sample] < picks.rows[row])) {
      n = picks.samples[sample++];
    } else {
      n = picks.rows[row++];
    }
    if (n != last && reference.node_count < max_computed_nodes - 1) reference.nodes[reference.node_count++] = n;
    last = n;
  }
  if (last != steps) reference.nodes[reference.node_count++] = steps;
}

// reference_goal_ratio of the smallest error at the end among the runs,
// measured against `finest`, but not below the floor.
double goal_of(const DoubleDouble (*finest)[N], int node_count, const State* ends, int end_count) {
  double scale = 0;
  for (int i = 0; i < node_count; ++i) scale = std::fmax(scale, size_of(finest[i]));
  double smallest = INFINITY;
  for (int m = 0; m < end_count; ++m) {
    const DoubleDouble end[N] = {double_double(ends[m][0]), double_double(ends[m][1])};
    const double error = distance(end, finest[node_count - 1]);
    if (error > 0 && error < smallest) smallest = error;
  }
  const double floor = reference_floor * scale;
  const double goal = reference_goal_ratio * smallest;
  return std::isfinite(goal) && goal > floor ? goal : floor;
}

}  // namespace

void compute_reference(const SystemProgram& system, const State& start, double t0, double h, long steps,
                       const StatePicks& picks, const State* ends, int end_count, long long budget,
                       ComputedReference& reference) {
  reference.system = &system;
  reference.t0 = t0;
  reference.h = h;
  reference.steps = steps;
  reference.level_count = 0;
  reference.difference = NAN;
  reference.goal = NAN;
  reference.reached = false;
  reference.finite = true;
  reference.evaluations = 0;
  reference.budget = budget;
  pick_nodes(picks, steps, reference);
  int finest = -1;
  // Level k takes 2^k steps a step of the runs: 4 evaluations each.
  for (int k = 1; k <= max_reference_levels; ++k) {
    const long long per_step = 1LL << k;
    if (static_cast<double>(steps) * static_cast<double>(per_step) > 0x1p50) break;
    const long long cost = 4 * static_cast<long long>(steps) * per_step;
    if (reference.evaluations + cost > budget) break;
    const int into = finest == 0 ? 1 : 0;
    if (!integrate(reference, start, per_step, levels[into])) {
      reference.finite = false;
      return;
    }
    reference.evaluations += cost;
    reference.level_steps[reference.level_count++] = steps * per_step;
    if (finest >= 0) {
      double largest = 0;
      for (int i = 0; i < reference.node_count; ++i)
        largest = std::fmax(largest, distance(levels[into][i], levels[finest][i]));
      reference.difference = largest;
      reference.goal = goal_of(levels[into], reference.node_count, ends, end_count);
    }
    finest = into;
    if (reference.level_count >= 2 && reference.difference <= reference.goal) {
      reference.reached = true;
      break;
    }
  }
  if (finest < 0) return;
  for (int i = 0; i < reference.node_count; ++i) {
    reference.y[i][0] = levels[finest][i][0];
    reference.y[i][1] = levels[finest][i][1];
    const DoubleDouble t = double_double(t0) + exact_time(reference.nodes[i], h);
    slopes_double_double(system, t, reference.y[i], reference.slope[i]);
  }
}

bool computed_reference_at(const ComputedReference& reference, const DoubleDouble& t, DoubleDouble (&y)[N]) {
  if (!reference.finite || reference.level_count == 0) return false;
  // The first node at or after t, and the one before it.
  int low = 0;
  int high = reference.node_count - 1;
  const double n = t.hi / reference.h;
  while (low < high) {
    const int middle = (low + high) / 2;
    if (static_cast<double>(reference.nodes[middle]) < n) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  const double reach = reference_reach * static_cast<double>(reference.steps) * reference.h;
  for (int i = low; i >= 0 && i >= low - 1; --i) {
    const DoubleDouble off = t - exact_time(reference.nodes[i], reference.h);
    const double delta = off.hi + off.lo;
    if (std::fabs(delta) > reach) continue;
    for (std::size_t k = 0; k < N; ++k) y[k] = reference.y[i][k] + reference.slope[i][k] * delta;
    return true;
  }
  return false;
}
