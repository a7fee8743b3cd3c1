#pragma once
// Small operations of the isotope information window that other parts of the program call too.

namespace zefo {

class Ccalc;

// Orders two entries (indexes) of the store of calculated fragments: the sign of the first difference of
// Z, N, each charge state in line order (as many as the line has rigidity blocks) and the stored
// mechanism, a minus b; 0 when all agree. Negative when a is the smaller.
int CompareCalculatedSettings(int a, int b);
// The same for two entries of a line with `stages` rigidity blocks.
int CompareCalculatedSettings(const Ccalc& a, const Ccalc& b, int stages);

} // namespace zefo
