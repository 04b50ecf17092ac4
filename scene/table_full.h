// What a producer does when a fixed table cannot take what it is about to
// write: the program stops with one line naming the table, as it never
// writes past one. The figure comes nowhere near any capacity; only a
// figure built to break one gets here.
#pragma once

// Prints "shadowcube: Table is full: more than Capacity Items" on standard
// error and ends the program with status 3 (kTableFullStatus), through
// exit, so that a terminal is given back as at any other end.
[[noreturn]] void TableFull(const char* Table, int Capacity, const char* Items);

inline constexpr int kTableFullStatus = 3;

// The fuzz targets take a figure that fills a table as one more input, not
// as the end of the run: their handler, called with the line before it is
// printed, throws. A handler that returns changes nothing. nullptr restores
// the stop.
using TableFullHandler = void (*)(const char* Line);
void SetTableFullHandler(TableFullHandler Handler);
