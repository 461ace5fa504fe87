#pragma once

#include <cstdio>

#include "plot.hpp"

// The table checker's difference against t (slopes-check --plot FILE: a
// comment line that ends "in UNITS", then "t dt dy0 dy1" a line) as one
// plot of plot.hpp, the three differences against t, for the page's
// "Check my table" panel. A point that is not a number (a field the table
// left out) breaks its line. False, said on stderr, for a text that is not
// such a file; nothing is written then.
bool write_difference_plot(std::FILE* in, PlotSize size, std::FILE* out);
