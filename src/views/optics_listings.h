#pragma once
// Text listings of the line that the main window shows in list windows:
// - the first-order matrices: for every optical block after the stripper its own and its cumulative
//   first-order matrix in cm and mrad side by side, with the beam carried to the block;
// - the optics settings: one fixed-column row per optical block with its magnet settings, angular
//   acceptances, slits and apertures;
// - the debug table: what the last calculation left at the stripper and every enabled block after it.
// The listings read the line and change nothing in it. User names are placed as text, never as a format.
#include <string>
#include <vector>

namespace zefo {

class BeamLine;

std::vector<std::string> FirstOrderMatrixListing(BeamLine& line, const std::string& documentName);
std::vector<std::string> OpticsSettingsListing(BeamLine& line, const std::string& documentName);
std::vector<std::string> DebugInformationListing(BeamLine& line);

// A matrix element as the first listing writes it: column 5 (path length, 0-based 4) "  %.1f", others
// "  %+-10.3e"; exactly 0 (also -0.0) as "  0  " in column 5 and "   0        " elsewhere.
std::string MatrixElementText(double value, int column);

} // namespace zefo
