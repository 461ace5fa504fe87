"""The programs' results files, "1.txt": one (t, y0, y1) row per state."""
import math

from failure import Failure


def read_rows(path, expected):
    """The (t, y0, y1) rows of a results file, or Failure saying why not."""
    try:
        with open(path, encoding="ascii") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        raise Failure("%s: missing; run the programs first" % path)
    except (OSError, UnicodeDecodeError) as error:
        raise Failure("%s: unreadable: %s" % (path, error))
    rows = []
    for number, line in enumerate(lines, 1):
        fields = line.split()
        try:
            if len(fields) != 3:
                raise ValueError("%d fields" % len(fields))
            row = tuple(float(field) for field in fields)
            if not all(math.isfinite(value) for value in row):
                raise ValueError("a value that is not finite")
        except ValueError as error:
            raise Failure("%s: line %d is not a row of three numbers (%s): %r"
                          % (path, number, error, line))
        rows.append(row)
    if len(rows) != expected:
        raise Failure("%s: %d rows, expected %d" % (path, len(rows), expected))
    return rows
