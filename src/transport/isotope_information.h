#pragma once
// Small operations of the isotope information window that other parts of the program call too.

namespace zefo {

class Ccalc;

// Orders two entries of the store of calculated fragments of a line with `stages` rigidity blocks: the sign
// of the first difference of Z, N, each charge state in line order and the stored mechanism, a minus b; 0
// when all agree. Negative when a is the smaller.
int CompareCalculatedSettings(const Ccalc& a, const Ccalc& b, int stages);

} // namespace zefo
