#pragma once

#include <string>

#include "table_check.hpp"

// A verdict as the command prints it, and as the page shows it. A verdict
// checked with no_reference shows none of the exact run's digits: no
// field of it, no h, no size of a difference (which with the table's field
// would give the run's), no variant's detail; the rows, the columns and the
// variants' ids still.

// One line: "NAME: identical to ...", "NAME: differs from ...",
// "NAME: unusable: line 4: ...". No line end.
std::string verdict_line(const std::string& name, const Verdict& verdict);

// The lines under it when one table is checked: the run and what was
// assumed of it, the table's format, the first differing row beside the
// run's, the largest difference, the variants, the lab's address. Each
// line indented and ended.
std::string verdict_details(const Verdict& verdict);

// How the table prints the run where it is not by the programs' rule
// ("printed as C's printf rounds"), or "" when it is.
std::string printing_text(const Verdict& verdict);

// CSV, one line each, ended: the header, then a table's row.
std::string csv_header();
std::string csv_row(const std::string& name, const Verdict& verdict);

// The difference against t for a plot: a comment line, then one line a
// point: "t dt dy0 dy1", each difference in units of its column's last
// printed place.
std::string plot_text(const Verdict& verdict);

// "3 tables: 1 identical, 1 differs, 1 unusable", ended.
std::string summary_line(long identical, long differing, long unusable);
