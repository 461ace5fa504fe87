#pragma once

#include "run_plan.hpp"
#include "state.hpp"

// Runs plan from t = 0: the console gets the banner, the header and the state
// after every block; "1.txt" gets every state. Returns the exit status: 0, or
// 1 when a stream failed in a way the user must hear of (said on stderr,
// under the name the program was started by: argv[0]). A request to end
// the process (platform::prepare_process) ends it here instead, once both
// streams hold whole lines.
int run_simulation(const RunPlan& plan, const char* invoked_as = nullptr);
