/*
 * Carries the user cross-section dialog's actions through to the shared CSfile object and keeps
 * the state the window draws. Setup comes first: it takes the current file name and the switches
 * that Cancel restores. Browse only names a file, Load reads it, and SaveAs, RemoveAll and
 * CopyCalculated work on the list in memory. After a change, ShowState rebuilds the display state
 * from the list, the options and the chosen-file flag. Along the way m_refresh gathers whether
 * calculations have become stale, and Ok and Cancel both turn it into commands for the main
 * window.
 */
#include "dialogs/fission/CsFileDialogModel.h"

#include "nucdata/CSfile.h"
#include "nucdata/Celement.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"
#include "platform/user_hooks.h"

#include <utility>

namespace zefo {

namespace {

constexpr const char* kCsFileOpenFilter =
    "CS files (*.cs*)|*.cs*|Reduced CS with SecondReact (*.cs2)|*.cs2|PACE4's CS files (*.cs4)|*.cs4|"
    "All files (*.*)|*.*|";
constexpr const char* kCsFileSaveFilter = "CS files (*.cs)|*.cs|";
constexpr const char* kCsFileExtension = "cs";
// The lightest fragment a fission copy takes, and how far below the fissioning nucleus it stops.
constexpr int kCsFileLightestFragment = 2;
constexpr int kCsFileHeaviestBelow = 2;

} // namespace

CsFileDialogModel::CsFileDialogModel(Options& options, CSfile& file, CalculatedCrossSectionSource source)
    : m_options(options), m_file(file), m_source(std::move(source))
{
}

void CsFileDialogModel::Setup()
{
    m_ready = false;
    m_refresh = false;
    m_fileChosen = false;
    m_comment = " ";
    m_currentFile = m_file.FullPath(m_options.paths, true);
    m_saveAsName = m_currentFile;
    // Without a name nothing can be loaded or viewed yet.
    m_fileChosen = !m_currentFile.empty();
    // Must be taken before m_ready is set, since from then on SettingChanged writes straight into
    // the file object and the old switches would be lost to Cancel.
    m_kept = Settings();
    m_ready = true;
    ShowState();
}

CsFileSettings CsFileDialogModel::Settings() const
{
    return {m_file.AppendOverwrite, m_file.AttachedInside, m_file.ShowCSinPlot, m_file.Chi2};
}

void CsFileDialogModel::applySettings(const CsFileSettings& settings)
{
    m_file.AppendOverwrite = settings.appendOverwrite;
    m_file.AttachedInside = settings.attachedInside;
    m_file.ShowCSinPlot = settings.showInPlots;
    m_file.Chi2 = settings.chi2;
}

void CsFileDialogModel::SettingChanged(const CsFileSettings& shown)
{
    if (!m_ready)
        return;
    // Compared before applySettings, which overwrites the old value. The other three switches
    // change without asking for a refresh.
    if (shown.chi2 != m_file.Chi2)
        m_refresh = true;
    applySettings(shown);
}

void CsFileDialogModel::ShowState()
{
    const int mechanism = m_options.option.Mechanism_Reaction;
    CsFileState s;
    // The source is tested first because calling an empty std::function throws. This query runs at
    // each ShowState, so a source should be cheap to call.
    s.copyEnabled = m_source && m_source(mechanism).available();
    s.mechanismCount = m_file.Count(mechanism, 0);
    s.totalCount = m_file.Count();
    s.removeEnabled = s.saveEnabled = s.totalCount > 0;
    s.plotEnabled = s.mechanismCount > 0;
    s.loadEnabled = s.viewEnabled = m_fileChosen;
    s.fileName = m_currentFile.empty() ? std::string(kNoFile) : StripPathAndExtension(m_currentFile, 1);
    m_state = std::move(s);
}

std::string CsFileDialogModel::relativeToCrossSections(const std::string& path) const
{
    std::string name = path;
    (void)RemovePathPrefix(name, m_options.paths.folderCrossSections);   // outside: kept absolute
    return name;
}

namespace {
// A file dialog in the cross-section folder, on name when a file is chosen.
FileDialogData crossSectionFileDialog(const std::string& folder, const char* filter, bool chosen,
                                      const std::string& name)
{
    FileDialogData data;
    data.filter = filter;
    data.defaultExt = kCsFileExtension;
    data.initialDir = folder;
    // Without a chosen file the dialog gets only the folder, filter and extension.
    if (chosen && !name.empty())
        SplitFileNameAndFolder(folder, name, data);
    return data;
}
} // namespace

FileDialogData CsFileDialogModel::BrowseStart() const
{
    return crossSectionFileDialog(m_options.paths.folderCrossSections, kCsFileOpenFilter, m_fileChosen,
                                  m_currentFile);
}

void CsFileDialogModel::Browse(const std::string& path)
{
    // An empty path leaves the current file, the Save As name and the state as they were.
    if (path.empty())
        return;
    // A file the user chose in the file dialog may be read and written without asking again.
    m_file.ApprovePath(m_options.paths, path);
    m_currentFile = relativeToCrossSections(path);
    m_saveAsName = m_currentFile;
    m_file.SetFileNameAndComment(m_currentFile.c_str(), nullptr);
    m_fileChosen = true;
    ShowState();
}

bool CsFileDialogModel::Load()
{
    std::string reason;
    const int read = m_file.Read(m_options, 1, &reason);
    if (read == 1) {
        // A file without a comment leaves the buffer untouched; a longer one is cut to
        // kCommentLimit characters.
        if (!m_file.GetComment().empty())
            m_comment = m_file.GetComment().substr(0, kCommentLimit);
        m_fileChosen = true;
    } else {
        // The list keeps what it held; the user learns why the file was not taken.
        if (read != CSfile::kDeclined) {
            // A malformed file is there, so its box holds the reason alone. Other failures open
            // with "File is absent!" and put a reason, if any, on the next line. A declined read
            // shows no box.
            std::string text = read == CSfile::kMalformed ? std::string() : std::string("File is absent!");
            if (!reason.empty())
                text += (text.empty() ? "" : "\n") + reason;
            MessageBox(m_currentFile, text, MB_OK | MB_ICONSTOP);
        }
        m_fileChosen = false;
    }
    m_refresh = true;
    ShowState();
    return read == 1;
}

FileDialogData CsFileDialogModel::SaveAsStart() const
{
    return crossSectionFileDialog(m_options.paths.folderCrossSections, kCsFileSaveFilter, m_fileChosen,
                                  m_saveAsName);
}

bool CsFileDialogModel::SaveAs(const std::string& path)
{
    if (path.empty())
        return false;
    m_file.ApprovePath(m_options.paths, path);
    m_saveAsName = relativeToCrossSections(path);
    std::string reason;
    const int written = m_file.Write(m_options.paths, m_saveAsName.c_str(), m_comment.c_str(), &reason);
    if (written == 1) {
        // Only the displayed name moves to the saved file. m_currentFile stays, so ViewPath still
        // gives the file chosen earlier, and the next ShowState shows that name again.
        m_state.fileName = StripPathAndExtension(m_saveAsName, 1);
        return true;
    }
    if (written != CSfile::kDeclined) {
        std::string full = m_saveAsName;
        // The box text names the full path so the user sees which folder was tried, while its
        // caption keeps the shorter stored name.
        MakeFullPath(full, m_options.paths.folderCrossSections);
        std::string text = "error: open file\n" + full;
        if (!reason.empty())
            text += "\n" + reason;
        MessageBox(m_saveAsName, text, MB_OK | MB_ICONSTOP);
    }
    return false;
}

std::string CsFileDialogModel::ViewPath() const
{
    std::string full = m_currentFile;
    MakeFullPath(full, m_options.paths.folderCrossSections);
    return full;
}

void CsFileDialogModel::RemoveAll()
{
    // The count has to be read before Clear. Removing from an already empty list makes no
    // calculation stale.
    if (m_file.Count() > 0)
        m_refresh = true;
    m_file.Clear();
    ShowState();
}

void CsFileDialogModel::AfterValuesDialog(int totalBefore)
{
    if (m_file.Count() != totalBefore)
        m_refresh = true;
    ShowState();
}

bool CsFileDialogModel::CopyCalculated()
{
    const int mechanism = m_options.option.Mechanism_Reaction;
    const CalculatedCrossSections calculated = m_source ? m_source(mechanism) : CalculatedCrossSections{};
    // The mechanism number picks the form of the copy: 0 and 1 take a list of nuclei, 2 to 6 ask a
    // function for each fragment.
    const bool evaporation = mechanism == 0 || mechanism == 1;
    const bool fission = mechanism >= 2 && mechanism <= 6;
    if ((evaporation || fission) && !calculated.available())
        return false;   // nothing kept to copy: the state stays as it was

    if (evaporation && calculated.kind == CalculatedCrossSections::Kind::Evaporation) {
        for (const CalculatedCrossSections::Nucleus& n : calculated.nuclei)
            m_file.AddOrUpdate(Celement(n.Z, n.N, n.Z, 0), n.crossSection_mb, 0.0, mechanism);
    } else if (fission && calculated.kind == CalculatedCrossSections::Kind::Fission && calculated.fragment) {
        // Bounded by the nucleus that fissions, not by the projectile: fusion-fission fragments of a
        // compound nucleus reach well above the projectile's Z and N.
        const int lastN = calculated.fissioningN - kCsFileHeaviestBelow;
        // Both bounds are included. A fissioning nucleus with Z = 92 and N = 144 gives fragments
        // with Z from 2 to 90 and N from 2 to 142; with Z or N below 4 the loops add nothing.
        const int lastZ = calculated.fissioningZ - kCsFileHeaviestBelow;
        for (int N = kCsFileLightestFragment; N <= lastN; ++N)
            for (int Z = kCsFileLightestFragment; Z <= lastZ; ++Z) {
                const double cs = calculated.fragment(Z, N);
                // Most of the Z, N rectangle may hold no fragment, and skipping zeros keeps those
                // pairs out of the list and its counts.
                if (cs > 0.0)
                    m_file.AddOrUpdate(Celement(Z, N, Z, 0), cs, 0.0, mechanism);
            }
    }
    m_refresh = true;
    ShowState();
    return evaporation || fission;
}

std::vector<int> CsFileDialogModel::closingCommands() const
{
    if (!m_refresh)
        return {};
    return {kCmClearRates, kCmClearAllCalculations};
}

std::vector<int> CsFileDialogModel::Ok(bool makeDefault)
{
    // The switches need no storing here, because SettingChanged already wrote them to the file
    // object when they were clicked.
    if (makeDefault)
        MarkOptionGroupChanged(m_options, kOptionGroup);
    return closingCommands();
}

std::vector<int> CsFileDialogModel::Cancel()
{
    // Restoring the switches does not clear m_refresh: a chi-square switch changed and then
    // cancelled still sends both commands, as does a list that was loaded or copied into.
    applySettings(m_kept);
    return closingCommands();
}

} // namespace zefo
