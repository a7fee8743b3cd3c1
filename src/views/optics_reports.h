#pragma once
// The two optics maintenance reports of the main window, as the lines of a list window:
// - the linked-matrix report: every optical block whose matrix is linked to a map file of an outside
//   ion-optics code reads that file again; each line tells the lines read or why the link is broken;
// - the recalculation report: every element block that computes its matrix from its settings does so
//   again, and the line tells how much the sum of its first-order elements changed.
// Both visit the first block of the line and then every enabled block after it.
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace zefo {

class BLOCK_Optic;
class BeamLine;

// Reads the block's linked map file again into its matrices: the number of lines read (> 0), or -1 no
// file, -2 no map lines in it, -3 a line that cannot be read (the block then keeps its matrices, and the
// report adds a line "Map not read: <file> (code <n>)"); 0 when no reader is given.
using LinkedMapReader = std::function<int(BLOCK_Optic& block)>;

struct LinkedMatrixReport {
    std::vector<std::string> lines;
    int links = 0;
    int goodLinks = 0;
};

// caption: the main frame's caption; now: the local date and time shown in the heading.
LinkedMatrixReport MakeLinkedMatrixReport(BeamLine& line, const std::string& caption, const std::tm& now,
                                          const LinkedMapReader& readMap);

struct RecalculationReport {
    std::vector<std::string> lines;
    int opticalBlocks = 0;
    int links = 0;
    int updated = 0;
    int modified = 0;
};

// Recalculates the matrices of the visited drifts and of the dipoles, compensating and electrostatic
// dipoles and Wien filters in automatic recalculation (blocks linked to a map file are only listed).
RecalculationReport MakeRecalculationReport(BeamLine& line, const std::string& caption, const std::tm& now);

} // namespace zefo
