#pragma once
// What the user cross-section file dialog shows and does: the user cross sections in memory (the program's
// one CSfile), the file they come from or go to, the four switches of how the file is read, stored and
// shown, and the copy of the current calculation's cross sections into the list.
//
// Changes of the list and of its file name are kept at once (Cancel undoes none of them); Cancel only puts
// the four switches back. Whenever the list changed in a way the rate calculations depend on (a load, a
// copy, a removal, a changed count, the chi-square switch) the dialog asks the main window, when it closes
// either way, to forget its rates and its calculations (26208, then 28877).
//
// The model does no file dialogs and no windows: the dialog asks the user for a path and hands the answer
// in. Messages go through the user hooks.
#include "base/file_support.h"

#include <functional>
#include <string>
#include <vector>

namespace zefo {

class CSfile;
struct Options;

// The controls of the dialog the model fills.
namespace csfilecell {
constexpr int kFileName = 1644;          // the current file's name with extension, or "--no file --"
constexpr int kBrowse = 1645, kLoad = 7850, kView = 5965, kSaveAs = 18651, kValues = 7855;
constexpr int kAppend = 643, kOverwrite = 7852;        // radio pair: append / overwrite
constexpr int kAttached = 5972, kInside = 5971;        // radio pair: attached file / inside the document
constexpr int kPlot = 5864, kCopy = 5974, kRemoveAll = 7851;
constexpr int kMechanismCount = 18652, kTotalCount = 18653;
constexpr int kShowInPlots = 5973, kChi2 = 5962, kMakeDefault = 5663;
constexpr int kFileNameLimit = 200, kCountLimit = 20;
} // namespace csfilecell

// The four switches of the user cross-section file as the dialog edits them ([CSfile] of the options).
struct CsFileSettings {
    int appendOverwrite = 1;   // 1: a read item replaces the one of the same nucleus and kind; 0: updates it
    int attachedInside = 0;    // 0: a document keeps the file attached, 1: inside the document
    int showInPlots = 1;       // the user cross sections appear in the cross-section plots
    int chi2 = 1;              // chi-square between user and calculated cross sections
    bool operator==(const CsFileSettings&) const = default;
};

// What the dialog shows after every action.
struct CsFileState {
    bool copyEnabled = false;       // the current mechanism has a usable calculation to copy
    int mechanismCount = 0;         // items of the current mechanism
    int totalCount = 0;
    bool removeEnabled = false;     // Remove all and Save As: the list is not empty
    bool saveEnabled = false;
    bool plotEnabled = false;       // the current mechanism has items
    bool loadEnabled = false;       // Load and View: a file is chosen
    bool viewEnabled = false;
    std::string fileName;           // name with extension, or "--no file --"
    bool operator==(const CsFileState&) const = default;
};

// The cross sections a production mechanism's kept calculation offers for copying. Only a calculation that
// exists, still matches the settings in force and holds results counts as available.
struct CalculatedCrossSections {
    struct Nucleus {
        int Z = 0, N = 0;
        double crossSection_mb = 0.0;
    };
    enum class Kind { None, Evaporation, Fission };
    Kind kind = Kind::None;
    // Evaporation (mechanisms 0, 1): every nucleus of the run in the run's order, with its final
    // production cross section.
    std::vector<Nucleus> nuclei;
    // Fission (mechanisms 2-6): the fissioning nucleus of the cache and the cross section of a fragment
    // after the post-scission evaporation (0 where none is made).
    int fissioningZ = 0, fissioningN = 0;
    std::function<double(int Z, int N)> fragment;
    bool available() const { return kind != Kind::None; }
};

// The kept calculation of a production mechanism (0-7); Kind::None when there is none to copy.
using CalculatedCrossSectionSource = std::function<CalculatedCrossSections(int mechanism)>;

class CsFileDialogModel {
public:
    static constexpr const char* kNoFile = "--no file --";
    static constexpr std::size_t kCommentLimit = 3999;   // characters of a file's comment kept for Save As
    static constexpr int kCmClearRates = 26208;
    static constexpr int kCmClearAllCalculations = 28877;
    static constexpr int kOptionGroup = 18;              // [CSfile] of the option file

    // options: the folders, the current mechanism and the option groups to mark (not owned). file: the user
    // cross sections in memory (not owned). source: the mechanisms' kept calculations; empty: none.
    CsFileDialogModel(Options& options, CSfile& file, CalculatedCrossSectionSource source = {});

    // The dialog's set-up: flags cleared, the comment buffer " ", the file's full path as the current file
    // and the Save As name, the switches kept for Cancel; then the state.
    void Setup();
    const CsFileState& State() const { return m_state; }
    CsFileSettings Settings() const;
    bool Refresh() const { return m_refresh; }
    bool FileChosen() const { return m_fileChosen; }
    const std::string& CurrentFile() const { return m_currentFile; }
    const std::string& SaveAsName() const { return m_saveAsName; }
    // The comment written by Save As; the dialog lets the user edit it in the comments dialog first.
    std::string& CommentBuffer() { return m_comment; }

    // A switch clicked: the four switches as the dialog shows them now. A changed chi2 asks for a refresh.
    void SettingChanged(const CsFileSettings& shown);

    // What the open dialog of Browse starts with: all cross-section files, reduced ones, outside-code
    // results or all files; at the current file when one is chosen.
    FileDialogData BrowseStart() const;
    // The user chose path (full): it becomes the current file and the Save As name, relative to the
    // CrossSections folder when it lies inside it. The file is not read yet.
    void Browse(const std::string& path);

    // Reads the current file into the list by the append/overwrite switch. A file that cannot be read
    // leaves the list as it was and the user is told why. True when read.
    bool Load();

    // What the save dialog starts with (at the Save As name when a file is chosen).
    FileDialogData SaveAsStart() const;
    // Writes the list with the comment buffer to path (full, as the save dialog gives it). A write that
    // fails leaves any old file whole and tells the user. True when written.
    bool SaveAs(const std::string& path);

    // The current file as a full path, for the text window of View.
    std::string ViewPath() const;

    void RemoveAll();
    // After the cross-section values dialog: a changed number of items asks for a refresh.
    void AfterValuesDialog(int totalBefore);
    // Adds the current calculation's cross sections of the current mechanism to the list. False when the
    // mechanism has nothing to copy (nothing changes then).
    bool CopyCalculated();

    // OK and Cancel: the main-window commands to send (none without a refresh). Cancel puts the switches
    // back; OK with makeDefault marks the option group of the file.
    std::vector<int> Ok(bool makeDefault);
    std::vector<int> Cancel();

    // Recomputes what the dialog shows.
    void ShowState();

private:
    std::string relativeToCrossSections(const std::string& path) const;
    std::vector<int> closingCommands() const;
    void applySettings(const CsFileSettings& settings);

    Options& m_options;
    CSfile& m_file;
    CalculatedCrossSectionSource m_source;
    CsFileSettings m_kept;
    bool m_ready = false;
    bool m_refresh = false;
    bool m_fileChosen = false;
    std::string m_currentFile;
    std::string m_saveAsName;
    std::string m_comment = " ";
    CsFileState m_state;
};

} // namespace zefo
