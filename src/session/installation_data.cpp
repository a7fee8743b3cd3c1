/*
 * Fills a session's nuclear data, either from the files of an installation folder or from a
 * session that has loaded them. Loading sets the path record first, because the later readers take
 * their file names from it. A missing required table ends either way with a numbered failure, and
 * what was set up to then stays in the session. Sharing passes on the grids and value tables but
 * gives the session its own open database files and its own mass table.
 */
#include "session/installation_data.h"

#include "base/installed.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/s_ionization.h"
#include "nucdata/isomer_list.h"
#include "nucdata/s_mass.h"
#include "nucdata/s_me_table.h"
#include "options/s_paths.h"
#include "platform/DBF.h"
#include "session/Session.h"
#include "session/startup_tables.h"

#include <algorithm>
#include <memory>
#include <string>

namespace zefo {

namespace {

std::unique_ptr<DBF> openReadOnly(const std::filesystem::path& path)
{
    auto table = std::make_unique<DBF>(path.string());
    // The flag has to be set before d_open. On failure the table object is destroyed and the
    // caller gets null.
    table->openReadOnly = true;
    if (d_open(*table) != kDbfOk)
        return nullptr;
    return table;
}

// "/data/zefo" becomes "/data/zefo/". An empty path stays empty, since a lone slash would mean the
// root folder.
std::string withSlash(const std::filesystem::path& folder)
{
    std::string text = folder.string();
    if (!text.empty() && text.back() != '/')
        text += '/';
    return text;
}

} // namespace

Result<InstallationDataLoaded> LoadInstallationData(Session& session, const std::filesystem::path& programFolder,
                                                    const std::filesystem::path& userFolder)
{
    using R = Result<InstallationDataLoaded>;
    // AllocateIsotopeGrids and ReadIsomerList take no session and work on the one in force. The
    // guard puts the previous session back on every return, failures included.
    SessionInForce installed(session);
    const std::filesystem::path bin = programFolder / "bin";
    if (!std::filesystem::is_directory(bin))
        return R::failure(1, "The installation data folder \"" + bin.string() + "\" does not exist.");
    s_paths& paths = session.options.paths;
    InitPathRecord(paths, withSlash(programFolder), withSlash(userFolder.empty() ? programFolder : userFolder));
    // The user's mass table is the installation's copy: found, it is read and never written anew.
    paths.massExcessFile = (bin / "AME2016.zmx").string();

    InstallationDataLoaded loaded;
    NuclearData& data = session.nuclear;
    data.isotopeTable = openReadOnly(bin / "zefo2016.dbf");
    if (!data.isotopeTable)
        return R::failure(2, "The isotope table \"" + (bin / "zefo2016.dbf").string() + "\" could not be opened.");
    loaded.isotopeRecords = data.isotopeTable->recordCount;
    // Null is accepted here: unlike the isotope table, a missing isomer table does not end the
    // loading.
    data.isomerTable = openReadOnly(bin / paths.isomerDatabaseFile);

    std::string error;
    if (AllocateIsotopeGrids(&error) < 0)
        return R::failure(3, "The nuclide status grid could not be read: " + error);
    CreateMassTables(data, paths);
    KeepMassExcessFileRelative(paths);
    loaded.valueTables = LoadMassTables(data, paths);

    data.ionization = std::make_unique<s_ionization>(paths.ionisationTable);
    if (data.ionization->status() != 0)
        return R::failure(4, "The ionisation energies \"" + paths.ionisationTable + "\" could not be read.");
    loaded.isomers = ReadIsomerList();
    return R::success(loaded);
}

Result<InstallationDataLoaded> ShareInstallationData(const Session& loaded, Session& session)
{
    using R = Result<InstallationDataLoaded>;
    const NuclearData& from = loaded.nuclear;
    // Only these four are required; half-lives, branching ratios and isomers may be absent and are
    // then passed on as null.
    if (!from.isotopeTable || !from.mass || !from.ionization || !from.isotopeGrids)
        return R::failure(5, "The installation data to share were not loaded.");
    session.options.paths = loaded.options.paths;
    InstallationDataLoaded shared;
    NuclearData& data = session.nuclear;
    // Opened again from its path, so that each session has its own table object and file position.
    data.isotopeTable = openReadOnly(from.isotopeTable->path);
    if (!data.isotopeTable)
        return R::failure(2, "The isotope table \"" + from.isotopeTable->path + "\" could not be opened.");
    shared.isotopeRecords = data.isotopeTable->recordCount;
    data.isomerTable = from.isomerTable ? openReadOnly(from.isomerTable->path) : nullptr;

    data.isotopeGrids = from.isotopeGrids;
    data.SetupStage = std::max(data.SetupStage, from.SetupStage);
    // The mass table refers back to the nuclear data it serves, so the session gets a copy, whose
    // status lookup then asks this session's grids.
    data.mass = from.mass->CopyServing(&data);
    data.mass->setStatusLookup([&data](int Z, int N) { return IsotopeStatusAt(data, Z, N); });
    data.betaHalfLives = from.betaHalfLives;
    data.alphaHalfLives = from.alphaHalfLives;
    data.branchingRatios = from.branchingRatios;
    // Counts the tables that exist and have entries: two filled and one null give 2.
    for (const auto& table : {from.betaHalfLives, from.alphaHalfLives, from.branchingRatios})
        shared.valueTables += table && table->count() > 0 ? 1 : 0;
    data.ionization = from.ionization;
    data.isomerList = from.isomerList;
    shared.isomers = from.isomerList ? from.isomerList->count : 0;
    return R::success(shared);
}

} // namespace zefo
