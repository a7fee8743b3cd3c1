#pragma once
// The path record: the program's folders and the default file names that the rest of the program uses.
// Folders end with a separator. Built at start from the program and user folders (InitPathRecord); the
// dialogs and file commands change the names in place.
#include <array>
#include <set>
#include <string>

namespace zefo {

// The settings file, in the program folder and in the user folder.
inline constexpr const char* kSettingsFileName = "zefopp.ini";

// The characters a document's title (commentText) holds: the dialog takes no more, and a longer title
// read from a file or taken from an outside input is cut to them.
inline constexpr std::size_t kCommentTextLength = 99;

struct s_paths {
    int startMode = 0;                     // 0 none, 1 document, 2 configuration, 3 .motsec, 4 .motrace, 5 other
    std::string commandLineFile;           // the file argument, empty without one
    std::string userFolder;                // user files, the settings file, "distrib.txt"
    std::string programFolder;             // the program's folder: "bin" data, help, sounds
    std::string workFolder;                // the user folder or the program folder ("bin" of user mass tables)
    bool settingsAbsent = false;           // no settings file was found in the user folder
    bool programFolderWritable = false;
    // The program folder belongs to an installation (a package, or cmake --install): the program never
    // writes there, whatever its permissions, and the user's files go to the user's own folders.
    bool programFolderInstalled = false;
    // One line for the user when the start could not write where the user folder belongs (empty when it
    // could): the folder it could not write and where this run keeps the user's files instead.
    std::string userFolderNotice;
    // The user folder is a fresh temporary folder of this run (no folder of the user's could be had).
    bool userFolderTemporary = false;
    bool packageUpdateDue = false;
    // 1 when the user folder is the program folder: [Version] WorkInROOT of the program folder's settings
    // file (default 1) while that file is writable, else 0.
    int WorkInROOT = 0;
    std::string degraderProfileFile = "no attached file!";
    std::string customShapeFile = "no attached file!";
    // Set when the main window's last file dialog for the degrader dialogs chose a file (commands 19025,
    // 19026 for the profile, 19037, 19038 for the custom shape); cleared when it was cancelled.
    bool degraderProfileChosen = false;
    bool customShapeChosen = false;
    // Profile files the user chose in a save dialog during this run: a degrader dialog rewrites any other
    // file that a document names only after asking.
    std::set<std::string> degraderFilesChosenForSave;
    std::string helpFile;
    std::string peakSearchHelpFile;
    std::array<std::string, 11> pictureFiles;
    std::string folderCalibrations;
    std::string folderEfficiency;
    std::string folderExcitation;
    std::string folderDegrader;
    std::string folderConfig;
    std::string folderOptions;
    std::string folderBin;
    std::string folderFiles;               // also the last-used folder of the file commands (StoreFolderOfPath)
    std::string folderSpectra;
    std::string folderCrossSections;
    std::string folderResults;
    std::string folderBatch;
    std::string folderOptimisation;
    std::string folderMoter;
    // The sample configuration the installation ships in its "config" folder, so that a new user's first
    // start reads a line instead of a file that is not there.
    std::string defaultConfiguration = "48Ca_Be_two_dipoles.zcn";
    std::string defaultOptionFile = "R2200_2016.zopt";
    std::string massExcessFile = "AME2016.zmx";
    std::string isomerDatabaseFile = "isomer.dbf";
    std::string ionisationTable;
    std::array<std::string, 4> fissionBarrierFiles = {"fis-barrier-user.dat", "fis-barrier-etfsi.dat",
                                                      "fis-barrier-Divovi08.dat", "fis-barrier-Divovi15.dat"};
    std::array<std::string, 3> halfLifeTables;
    std::string fitLogNet = "ZEFO_net.fit";
    std::string fitLogMin = "ZEFO_min.fit";
    std::string batchFile = "batch_file.txt";
    std::string targetWedgeLog = "target_wedge.fit";
    std::string rfOptimisationLog = "RF_optimization.fit";
    std::string transportImportFile = "for001.dat";
    std::string twinsolFile = "twinsol_origin.twnsl";
    std::string catcherFile = "catcher_origin.isol";
    std::string isomerGammaFile = "isomer_gamma_ray.gamma";
    std::string evaporationInputFile = "no file";
    std::string excitationFunctionFile = "exfunc.zexf";
    std::string rayFile = "MC_ZEFO.ray";
    std::string foilFile = "empty.foil";
    std::string moterSectionFile = ".motsec";
    std::string moterTraceFile = ".motrace";
    std::string mcIsotopeListFile;         // empty until chosen
    std::string mcInputRaysFile;
    std::string massConverterFile;
    std::string radiationResidueFile;
    std::string errorOfMeanFile;
    std::string userDBFFile;               // "no file" once the settings file was read
    std::string configurationName;
    std::string optionName;
    std::string commentText = "***";       // the title; at most kCommentTextLength characters
    std::string isotopeStatusFile = "table2016.iso";
    std::string decayModeListFile = "decay_mode2017.isolist";
    bool recentDocumentFlag = false;

    // "<programFolder>bin/": the installation data folder.
    std::string binFolder() const { return programFolder + "bin/"; }
};

// Sets the folders (each given with or without a trailing separator) and every name derived from them.
void InitPathRecord(s_paths& paths, const std::string& programFolder, const std::string& userFolder);
// The mass-excess file name made relative to the work folder's "bin" when it lies there (as the settings
// file stores it); the mass tables are made from the full name first.
void KeepMassExcessFileRelative(s_paths& paths);

} // namespace zefo
