#pragma once
// Converts an outside theoretical mass table of even-even nuclei (binding energy with proton and neutron
// pairing gaps, all in MeV) into a user mass-excess file (.zmx): the odd nuclei are filled in from their
// even-even neighbours plus the mean pairing gap, and binding energies become mass excesses.
//
// Input lines: comments start with "!" or ";"; data lines hold Z, N, the binding energy (negative), the
// proton gap and the neutron gap, separated by blanks, tabs, commas or ( ) [ ] { | }, with room for a
// comment after the data.
//
//     DurmMassConverter converter;
//     converter.ReadMassFile(path, false);            // the counts only
//     if (auto written = converter.Convert(path))     // "<path without extension>.zmx"
//         ... *written.value
#include "base/result.h"

#include <memory>
#include <string>

namespace zefo {

// What the last read of an input table found; -1 each before a file was read.
struct DurmFileCounts {
    int commentLines = -1;   // lines starting with "!" or ";"
    int dataRows = -1;       // lines taken as data
    int totalLines = -1;     // every line read
};

class DurmMassConverter {
public:
    static constexpr double kNeutronMassExcess_MeV = 8.0713171;
    static constexpr double kHydrogenMassExcess_MeV = 7.2889705;
    static constexpr int kMaxLineLength = 999;   // characters of a line that are read

    DurmMassConverter();
    ~DurmMassConverter();
    DurmMassConverter(const DurmMassConverter&) = delete;
    DurmMassConverter& operator=(const DurmMassConverter&) = delete;

    // Counts the comment lines, data rows and all lines of the file and, with store, keeps the rows' values
    // in the work tables of a conversion. Returns the data rows, or -1 when the file cannot be opened (the
    // counts then keep their values).
    int ReadMassFile(const std::string& path, bool store);
    const DurmFileCounts& counts() const { return m_counts; }

    // Reads the file, fills in the odd nuclei, computes the mass excesses of Z = 2..199 and writes them as
    // "<key> <mass excess>" lines (key Z * 1000 + N) to OutputFileFor(path). The full output path, or why
    // the file was not written: it cannot be read, holds no data row, would be its own output, or the write
    // failed (an old file of that name is then left as it was).
    Result<std::string> Convert(const std::string& path);

    // The input's full name without its extension, with ".zmx".
    static std::string OutputFileFor(const std::string& path);

    // The mass excess of M = E + N * (neutron mass excess) + Z * (hydrogen mass excess), in MeV, from the
    // binding energy E (negative, MeV).
    static double MassExcessFromBinding(double binding_MeV, int A, int Z)
    {
        return binding_MeV + (A - Z) * kNeutronMassExcess_MeV + Z * kHydrogenMassExcess_MeV;
    }

private:
    struct WorkTables;
    void fillOddNuclei();
    DurmFileCounts m_counts;
    std::unique_ptr<WorkTables> m_tables;   // only during a conversion
};

} // namespace zefo
