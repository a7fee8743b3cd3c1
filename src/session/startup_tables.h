#pragma once
// Start-up steps that load the program-wide nuclide tables: the isotope status grids and the isomer list
// of the chart of nuclides.
#include "nucdata/isomer_list.h"

#include <string>

namespace zefo {

// Makes the three isotope grids afresh, raises the start-up stage to 2 and reads the status grid and then
// the discovery grid. -1 when the status grid cannot be read (the discovery grid is then not read; the
// reason is in error), else 1. A missing or unreadable discovery file leaves that grid empty.
int AllocateIsotopeGrids(std::string* error = nullptr);

// Fills the state's isomer list from "<program folder>bin/isomers.txt": one isomer a line, a nucleus text
// ("178Hf") optionally followed by ",document number" and ",mark bits" (missing numbers 0); at most 500
// lines are taken. A missing file leaves the list empty. Returns the count.
int ReadIsomerList();

} // namespace zefo
