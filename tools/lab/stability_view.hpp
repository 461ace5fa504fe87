#pragma once

#include "json_out.hpp"
#include "lab_view_data.hpp"
#include "stability.hpp"
#include "text_buffer.hpp"

// The experiment's z = hλ: h its step, λ the eigenvalues of the model's
// linearisation at the start state (stability.hpp), the one with the
// larger imaginary part first.
void experiment_z(const LabViewData& d, Complex (&z)[2]);

// The view's "stability": {"about": where z comes from and its value,
// "verdicts": [{"method", "z": "RE,IM" in hexadecimal floats, "text":
// "inside: ...", "on: ..." or "outside: ...", what |R(z)| means for the
// run}]}, one verdict for each chosen method whose R is known, at the z of
// the two whose |R(z)| is larger (the first where they tie); for a model
// of two decaying modes (two real negative eigenvalues, as the stiff
// linear decay's) the text adds the verdict at the other z and the step
// count from which the method is stable. `text` is scratch space.
void write_stability(JsonOut& json, const LabViewData& d, TextBuffer& text);
