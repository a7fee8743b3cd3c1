#pragma once
// A cross-section file on the chart of nuclides: one cell per nucleus of the current production
// mechanism, valued by its cross section (mode 1) or its excitation energy (mode 2, the mean of the two
// extra values). Files written by outside evaporation codes carry a marker comment with the compound
// nucleus, its excitation energy, its formation cross section and the code's mode:
//
//     !PACE4 <Z> <N> <excitation MeV> <formation cross section mb> <mode> <maximum spin hbar>
//
// ("!Gemini " for the other code); the chart is then framed around the compound nucleus.
#include <array>
#include <string>
#include <vector>

namespace zefo {

class CSfile;

inline constexpr int kCrossSectionFileValues = 1;      // plot mode: cross sections
inline constexpr int kCrossSectionFileExcitation = 2;  // plot mode: excitation energies

struct EvaporationMarker {
    enum Kind { kNone = 0, kPace4 = 1, kGemini = 2 };
    int kind = kNone;
    int Z = 0, N = 0;              // the compound nucleus
    double excitation = 0.0;       // MeV
    double formation = 0.0;        // mb
    int mode = 0;
    double maxSpin = 0.0;          // hbar
};
// The marker in a file's comment: "!PACE4 " first, else "!Gemini "; kind kNone without either.
EvaporationMarker FindEvaporationMarker(const std::string& comment);

struct CrossSectionFileMap {
    std::vector<double> x, y, value;   // N, Z and the value of each nucleus of the mechanism
    // Extremes of the cells' edges and of the values; a marker widens them to the compound nucleus and
    // its formation cross section.
    double Nlow = 1e15, Nhigh = -1e15, Zlow = 1e15, Zhigh = -1e15, low = 1e15, high = -1e15;
    double xMin() const { return Nlow - 0.1; }
    double xMax() const { return Nhigh + 0.1; }
    double yMin() const { return Zlow - 0.1; }
    double yMax() const { return Zhigh + 0.1; }
    bool empty() const { return value.empty(); }
};
CrossSectionFileMap CrossSectionFileCells(const CSfile& file, int mechanism, int mode, const EvaporationMarker& marker);

// "Cross-sections" or "Excitation energy", with " (PACE4)" or " (GEMINI)" after a marker.
std::string CrossSectionFileTitle(int mode, const EvaporationMarker& marker);

// The three window labels. With a marker: the compound nucleus (compoundName, plot form), its
// excitation and spin (spin from mode 2 on) and its formation cross section. Without: the file's name
// ("input file: \"name.ext\"", empty without a path) and its first two comment lines without their
// leading '!' and at most 399 characters each.
std::array<std::string, 3> CrossSectionFileLabels(const EvaporationMarker& marker, const std::string& compoundName,
                                                  const std::string& path, const std::string& comment);

} // namespace zefo
