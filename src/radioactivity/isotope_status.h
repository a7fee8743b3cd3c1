#pragma once
// Grid-wide operations of the isotope status editor: turning every "Unknown" nucleus into "Doesn't exist!",
// marking as "Unknown" the nuclei that the grid calls non-existent although they are particle-bound, and
// reading the decay classes of every nucleus from the decay-mode table "nubtab03_mode.txt". Each works on
// the status grid in memory; writing the grid file and refreshing the chart are the caller's.
#include <filesystem>
#include <string>

namespace zefo {

struct NuclearData;
struct NuclideStatusGrids;
struct Options;

// Every cell of status 16 ("Unknown") becomes 0 ("Doesn't exist!"). Returns the number of cells changed.
int TransformUnknownToNonExistent(NuclideStatusGrids& grids);

struct ParticleBoundSearch {
    bool includeUnbound = true;          // proton emitters held by the barrier count when long-lived enough
    double thresholdUnbound_s = 1e-9;    // ... that is, with a proton half-life of at least this
};

struct ParticleBoundSearchResult {
    int marked = 0;           // cells turned from 0 into 16
    bool cancelled = false;   // ESC stopped the search; the rows done so far keep their marks
};

// Every cell of status 0 whose decay description (DecayModeText) is particle-bound (stable, or decaying by
// alpha, beta or fission: code 0 or above 7) becomes 16; with includeUnbound, so does a proton emitter
// below the barrier (code 5 or 6) whose proton-emission half-life is at least the threshold. Shows the
// progress window "Search particle bound isotopes" through the user hooks, row by row over Z 0..200, and
// stops at ESC (polled once a row).
ParticleBoundSearchResult SearchParticleBound(const Options& options, NuclearData& data,
                                              const ParticleBoundSearch& search);
// The same with the settings IncludeUnbound and HalflifeThresholdUnbound of the options.
ParticleBoundSearchResult SearchParticleBound(const Options& options, NuclearData& data);

// The decay-mode table of the user folder: <user folder>bin/nubtab03_mode.txt.
std::filesystem::path DecayModeTablePath(const Options& options);

struct DecayModeTableRead {
    bool opened = false;   // false: the file could not be opened and the grid is untouched
    int applied = 0;       // lines whose status reached the grid
    int lines = 0;         // lines read, comments included, up to the one that ended the table
    std::string problem;   // why a table that opened was refused (no line applied; the grid untouched)
};

// Reads the decay-mode table into the status grid. Lines are read to the end (any line end; byte-order
// marks in front of a line are no part of it): a line starting with '!' is a comment, any other holds the
// nucleus code Z * 1000 + N and the status (a number whose fraction is cut). Only the first 80 characters
// of a line are looked at. The table ends at the first line whose code is not a positive integer (a field
// starting with a letter counts as missing). A line applies when 0 < Z <= 200, N <= 500 and the status is
// a number of 0..18. When at least one line applies, every cell first becomes 0 and then takes the status
// of its lines; a table that applies no line is refused with the reason in problem and the grid untouched.
DecayModeTableRead ReadDecayModeTable(NuclideStatusGrids& grids, const std::filesystem::path& path);
DecayModeTableRead ReadDecayModeTable(const Options& options, NuclearData& data);

} // namespace zefo
