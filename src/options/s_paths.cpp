#include "options/s_paths.h"

#include "base/file_support.h"
#include "platform/stored_path.h"

namespace zefo {

namespace {
std::string withSeparator(const std::string& folder)
{
    if (folder.empty() || IsPathSeparator(folder.back()))
        return folder;
    return folder + "/";
}
} // namespace

void KeepMassExcessFileRelative(s_paths& paths)
{
    RemovePathPrefix(paths.massExcessFile, paths.workFolder + "bin");
}

void InitPathRecord(s_paths& paths, const std::string& programFolder, const std::string& userFolder)
{
    const std::string program = withSeparator(programFolder);
    const std::string user = withSeparator(userFolder);
    paths.programFolder = program;
    paths.userFolder = user;
    paths.workFolder = user;
    paths.helpFile = program + "Zefo.hlp";
    paths.peakSearchHelpFile = program + "Bi.hlp";
    static const char* const kPictures[11] = {"zefo.bmp", "m5678.bmp", "r2200.bmp", "RIPS.bmp", "mars.bmp", "frs.bmp",
                                              "ribf.bmp", "GraphTwinsol.bmp", "levels4.bmp", "ed.bmp",
                                              "FitConstraints.bmp"};
    for (std::size_t i = 0; i < paths.pictureFiles.size(); ++i)
        paths.pictureFiles[i] = program + "bin/" + kPictures[i];
    paths.folderCalibrations = user + "calibrations";
    paths.folderEfficiency = user + "calibrations";
    paths.folderExcitation = user + "CrossSections";
    paths.folderDegrader = user + "degrader";
    paths.folderConfig = user + "config";
    paths.folderOptions = user + "options";
    paths.folderBin = program + "bin";
    paths.folderFiles = user + "files";
    paths.folderSpectra = user + "spectra";
    paths.folderCrossSections = user + "CrossSections";
    paths.folderResults = user + "results";
    paths.folderBatch = user + "results";
    paths.folderOptimisation = user + "results";
    paths.folderMoter = user + "files/MOTER";
    paths.ionisationTable = program + "bin/ionization.csv";
    paths.halfLifeTables = {program + "bin/beta_halflives.ztime", program + "bin/alpha_halflives.ztime",
                            program + "bin/branching_ratio.zbase"};
}

} // namespace zefo
