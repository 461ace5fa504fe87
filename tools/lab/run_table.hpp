#pragma once

#include "lab_run.hpp"
#include "model_truth.hpp"
#include "text_buffer.hpp"

// A run's table at the states nearest the program's console times: t, y0
// and y1 as the program's console prints them (20-wide fields, 9
// significant digits: at the program's own count each row begins with its
// console row, byte for byte), then, where the truth is known, the errors
// of y0 and y1 and their Euclidean norm, 4 significant digits.
void run_table(const LabRun& run, const StatePicks& picks, double h, const Truth& truth, TextBuffer& text);
