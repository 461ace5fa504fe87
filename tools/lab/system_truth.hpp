#pragma once

#include "computed_reference.hpp"
#include "convergence.hpp"
#include "model_truth.hpp"
#include "system_query.hpp"

// What a typed system's runs are measured against: the reference the lab
// computes (computed_reference.hpp), as a Truth of kind computed with the
// page's sentences on how far it is known, or of kind none where it could
// not be made (a state not finite, or not one level within the budget).
// The reference is the one a command makes.
void prepare_system_truth(const SystemQuery& query, const SystemProgram& system, const StatePicks& picks,
                          const State* ends, int end_count, long long budget, Truth& truth);

// The counts of a typed system's convergence study: the query's own and
// its halvings, steps / 2^j while whole, at most max_lab_counts of them,
// increasing.
int system_counts(long steps, long (&counts)[max_lab_counts]);

// The study of `method` on the system over those counts, each run of
// (t1 - t0) / count, its error at the end against the truth.
void system_convergence_series(const Method& method, const SystemQuery& query, const SystemProgram& system,
                               const Truth& truth, ConvergenceSeries& series);
