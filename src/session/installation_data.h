#pragma once
// Loading the installation data into a session without the program's windows: what tests, benchmarks and
// batch use need before a calculation gives physical masses and half-lives. The program's own start-up
// runs the same steps in its own order.
#include "base/result.h"

#include <filesystem>

namespace zefo {

class Session;

// What LoadInstallationData read.
struct InstallationDataLoaded {
    int isotopeRecords = 0;    // records of the isotope table
    int valueTables = 0;       // beta half-life, alpha half-life and branching-ratio tables read (of 3)
    int isomers = 0;           // entries of the chart's isomer list
};

// Reads the installation data of programFolder/bin (the build tree's bin, or an installation) into the
// session: the paths record (program and user folder programFolder unless userFolder is given), the isotope
// and isomer tables (read only), the status and discovery grids, the mass holder with the database table
// in use and the three value tables, the ionisation energies and the isomer list. Writes nothing into
// the folders. An error names the file that could not be read; what was read before it stays.
Result<InstallationDataLoaded> LoadInstallationData(Session& session, const std::filesystem::path& programFolder,
                                                    const std::filesystem::path& userFolder = {});

// Gives session the installation data loaded into loaded (by LoadInstallationData, for the same program
// and user folders) without reading them again: the paths record of loaded, the isotope and isomer tables
// opened anew (each keeps a current record of its own), the status grids, the three value tables, the
// ionisation energies and the isomer list shared with loaded (only read from then on, by every session
// that shares them), and a copy of the mass holder, which fills the gaps of its tables on demand. loaded
// does not change; it must not calculate as long as sessions are taken from it, so that each copy of its
// mass holder is the one a loading would give. A failure names the table that could not be opened.
Result<InstallationDataLoaded> ShareInstallationData(const Session& loaded, Session& session);

} // namespace zefo
