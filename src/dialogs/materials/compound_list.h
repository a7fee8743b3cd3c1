#pragma once
// The installation's list of ready-made materials ("compound.dat" in the data folder) and the fixed-column
// rows the compound chooser shows.
//
// File: lines seen in chunks of at most 199 characters (a longer line reads as several). A line starting
// with '*' opens the next of four sections (nuclear physics materials, plastics, liquids, gases); lines
// before the first '*' are a free header, and lines of a fifth or later section are ignored. Any other line
// of sections 0-3 is a row "name,formula,density": the first comma ends the name, the second the formula,
// the rest up to the line end is the density text (g/cm3). A chunk with fewer than two commas, or without
// a line end (an unterminated last line, or the first chunks of an over-long line), is skipped.
//
// Row text: the name from column 0, the formula from column 32, the density from column 54, one blank
// after it. Formula: read from columns 32-52 (21 characters); a letter starts a symbol, a following
// letter is its second character (else the symbol is the letter and a blank: "CH4" reads as "CH" x 4, so
// carbon before hydrogen is written "C1H4"); blanks after a symbol are skipped and the digits after them
// are the atom count (none or 0: 1); any other character is skipped; at most five elements.
#include "base/result.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zefo {

class Compound;
struct s_paths;

constexpr int kCompoundSections = 4;
constexpr int kGasSection = 3;
constexpr int kFormulaColumn = 32;
constexpr int kFormulaLength = 21;    // columns 32 .. 52
constexpr int kDensityColumn = 54;
constexpr int kMaxFormulaElements = 5;
constexpr const char* kCompoundListFile = "compound.dat";
// The caption of the box that reports a list that cannot be read; its text names the list's path and why.
constexpr const char* kCantOpenCaption = "Can't open file!";

// The rows of the four sections as the chooser shows them, in file order.
struct CompoundList {
    std::array<std::vector<std::string>, kCompoundSections> sections;
    bool operator==(const CompoundList&) const = default;
};

// The installation's list: kCompoundListFile in the data folder.
std::string CompoundListPath(const s_paths& paths);
// Reads the list at path; the error's message names the path and why when the file cannot be read
// ("Cannot read \"<path>\": it is a folder, not a file.").
Result<CompoundList> ReadCompoundList(const std::string& path);
// The rows of a list text (the file's content) in the same way.
CompoundList ParseCompoundList(std::string_view text);

// One row's fixed-column text.
std::string FormatCompoundRow(std::string_view name, std::string_view formula, std::string_view density);

struct FormulaElement {
    std::string symbol;   // two characters, a one-letter symbol with its blank ("H ")
    int atoms = 1;
    bool operator==(const FormulaElement&) const = default;
};
// The elements of a row text's formula columns (nothing for a row shorter than the formula column).
std::vector<FormulaElement> ParseCompoundFormula(std::string_view rowText);
// The density (g/cm3) of a row text: the leading number from column 54, 0 when there is none.
double CompoundRowDensity_gcm3(std::string_view rowText);

// Replaces the composition of material by a row of the section: gas for the gas section, else solid;
// ingredients 1..4 switched off, then the formula's elements with their atom counts from ingredient 0 (a
// material kept to one element takes the first only), then the row's density (not above 0: 1.0 g/cm3).
// Thickness in the current unit, its unit, tilt angle, detector values and defect stay.
void ApplyCompoundRow(Compound& material, std::string_view rowText, int section);

} // namespace zefo
