/*
 * Edits a differential cross-section entry and the excitation energies of its reaction on private
 * copies, and turns them into cell texts and enabled flags looked up by control id. The order is
 * construction, Setup, then any number of loads, clears and energy changes, and finally Ok or
 * Cancel; the caller's entry is written in Ok alone. The line counters are different: they are a
 * reference to the caller's object, so Setup, Load and Clear change them at once and Cancel does
 * not bring them back. Throughout, the kinetic energy field of the four bodies carries their
 * excitation energy.
 */
#include "dialogs/fission/DifCSFileModel.h"

#include "base/number_text.h"
#include "numerics/distribution2.h"
#include "platform/user_hooks.h"

#include <charconv>

namespace zefo {

namespace {

// Text returns a reference, so the empty answer for an unset cell must outlive the call.
const std::string kDifCSNoText;

// The number a cell holds (the cells take digits and the point only); 0 when it holds none.
double difCSCellNumber(const std::string& text)
{
    // std::from_chars does not skip leading blanks, so they are passed over here.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return 0.0;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data() + first, text.data() + text.size(), value);
    (void)end;
    // Reading stops at the first character that does not fit: "1.5 x" gives 1.5, while "x" or a
    // number too large for a double gives 0.
    return ec == std::errc{} ? value : 0.0;
}

std::string difCSExcitationText(double value) { return FormatNumber("%.4f", value); }

}   // namespace

DifCSFileModel::DifCSFileModel(DifCcross* callerEntry, const ReactionCinematiqueDistribution& kinematics,
    int mode, DifCSLineCounts& counts, std::string crossSectionsFolder, const Compound* targetMaterial)
    : m_callerEntry(callerEntry), m_kinematics(kinematics), m_mode(mode), m_counts(counts),
      m_folder(std::move(crossSectionsFolder)), m_targetMaterial(targetMaterial)
{
    // Without a caller's entry m_entry stays default-constructed.
    if (m_callerEntry)
        m_entry.Assign(*m_callerEntry);
    // The entrance channel carries no excitation here. A photon's "excitation" is its energy and stays.
    if (!m_kinematics.Projectile().IsPhoton())
        m_kinematics.Projectile().SetKineticEnergy(0.0);
    m_kinematics.Target().SetKineticEnergy(0.0);
    // Kept before the user can type anything, so Cancel returns to these values however often the
    // energies were applied.
    m_keptEjectileExcitation = m_kinematics.Ejectile().GetKineticEnergy();
    m_keptResidueExcitation = m_kinematics.Residue().GetKineticEnergy();
    // The energies of the reaction replace whatever the copied entry held.
    m_entry.SetExcitations(m_keptEjectileExcitation, m_keptResidueExcitation);
    m_hasData = m_entry.HasFileName();
    // A single space stands for "no file"; LoadRequest tests for exactly this text. fullPath needs
    // m_entry and m_folder, both set by now.
    m_currentPath = m_hasData ? fullPath(false) : " ";
}

std::string DifCSFileModel::fullPath(bool full) const
{
    std::string path = m_entry.GetFileName();
    // An empty name stays empty, so the folder alone never passes for a file.
    if (path.empty())
        return path;
    if (full)
        MakeFullPath(path, m_folder);
    else
        RemovePathPrefix(path, m_folder);
    return path;
}

double DifCSFileModel::ProjectileEnergy() const
{
    return static_cast<double>(m_kinematics.Projectile().TperA);
}

void DifCSFileModel::Setup()
{
    if (m_hasData) {
        m_displayName = StripPathAndExtension(m_currentPath, 1);
        // The constructor left this path relative to the folder; the open dialog's request needs
        // the folder in it, so it becomes a full path here.
        MakeFullPath(m_currentPath, m_folder);
    }
    // Minus one means that no file was read since the dialog opened. It must be set before
    // RefreshDataCells below, which then leaves the counter cells blank even if the caller's entry
    // already has data.
    m_counts = {-1, -1, -1};
    const RelativElement& c = m_kinematics.Ejectile();
    const RelativElement& d = m_kinematics.Residue();
    std::string reaction
        = StringPrintf("%s (%.1f MeV/u) + ", m_kinematics.Projectile().Name(0).c_str(), ProjectileEnergy());
    reaction += StringPrintf("%s --> ", m_kinematics.Target().Name(0).c_str());
    reaction += c.Name(0);
    reaction += StringPrintf("  ( +%s)", d.Name(0).c_str());
    setText(difcell::kReaction, reaction);
    setText(difcell::kEjectileLabel, StringPrintf("E* of  %s =", c.Name(0).c_str()));
    setText(difcell::kResidueLabel, StringPrintf("E* of  %s =", d.Name(0).c_str()));
    setText(difcell::kEjectileExcitation, difCSExcitationText(c.GetKineticEnergy()));
    setText(difcell::kResidueExcitation, difCSExcitationText(d.GetKineticEnergy()));
    m_enabled[difcell::kLoad] = true;
    m_enabled[difcell::kKinematicsPlots] = true;
    RefreshDataCells();
}

void DifCSFileModel::RefreshDataCells()
{
    static constexpr int kCounterCells[] = {difcell::kRows, difcell::kComments, difcell::kLines};
    if (m_hasData) {
        setText(difcell::kFileName, fullPath(false));
        const double total = m_entry.GetTotal();
        // A total of zero or less is shown as blank, not as a number.
        setText(difcell::kTotal, total > 0.0 ? StringPrintf("%.4g", total) : " ");
        // The three counters are set together, so testing one is enough.
        if (m_counts.lines < 0) {
            for (int id : kCounterCells)
                setText(id, " ");
        } else {
            setText(difcell::kRows, StringPrintf("%d", m_counts.rows));
            setText(difcell::kComments, StringPrintf("%d", m_counts.comments));
            setText(difcell::kLines, StringPrintf("%d", m_counts.lines));
        }
    } else {
        setText(difcell::kFileName, kDifCSAbsent);
        for (int id : kCounterCells)
            setText(id, " ");
        setText(difcell::kTotal, " ");
    }
    // Load and the kinematics plots are left out because they need no table: Setup enables them
    // once and they stay enabled.
    for (int id : {difcell::kView, difcell::kClear, difcell::kCrossSectionPlots, difcell::kTwoDimensional})
        m_enabled[id] = m_hasData;
}

const std::string& DifCSFileModel::Text(int id) const
{
    // A look-up with find adds no element, which operator[] would do and a const method cannot.
    const auto it = m_texts.find(id);
    return it == m_texts.end() ? kDifCSNoText : it->second;
}

bool DifCSFileModel::Enabled(int id) const
{
    const auto it = m_enabled.find(id);
    // A control that was never given a state counts as disabled.
    return it != m_enabled.end() && it->second;
}

FileDialogData DifCSFileModel::LoadRequest() const
{
    FileDialogData data;
    std::string path = m_currentPath;
    if (path == " ")
        path.clear();
    SplitFileNameAndFolder(m_folder, path, data);
    // Set after the split, so that with no current file the dialog starts in the cross-sections
    // folder whatever the split put there.
    if (path.empty())
        data.initialDir = m_folder;
    data.filter = kDifCSFilter;
    data.defaultExt = "txt";
    return data;
}

int DifCSFileModel::Load(const std::string& path)
{
    // The counters change only with a file that was read: a refused one keeps the last file's.
    DifCSLineCounts read = m_counts;
    std::string reason;
    const int result = m_entry.ReadFile(m_folder, path.c_str(), read.comments, read.rows, read.lines, &reason);
    // Leaving here skips the assignments below, so the path, the display name and the cells also
    // stay those of the previous file.
    if (result < 0) {
        if (reason.empty())
            reason = "The differential cross-section file \"" + path + "\" could not be read.";
        MessageBox(kAttentionCaption, reason, MB_OK | MB_ICONSTOP);
        return result;
    }
    m_counts = read;
    m_currentPath = path;
    m_displayName = StripPathAndExtension(path, 1);
    // A result of 0 is not an error, yet it brings no data: path and counters are taken over, but
    // the view, clear and plot buttons go off.
    m_hasData = result >= 1;
    RefreshDataCells();
    return result;
}

void DifCSFileModel::Clear()
{
    // The flag has to be off before the refresh, which then writes the "absent" text and blanks
    // the counters although they are 0. As the path is kept, the next LoadRequest starts from the
    // old file.
    m_hasData = false;
    m_entry.Clear();
    m_counts = {0, 0, 0};
    RefreshDataCells();
}

std::vector<std::string> DifCSFileModel::ViewDataLines() const
{
    std::vector<std::string> lines = {"d Sigma / d Omega [mb/sr] in Center-Of-Mass", ""};
    lines.push_back(StringPrintf("File: %s", fullPath(true).c_str()));
    lines.emplace_back();
    if (m_entry.HasDescription()) {
        lines.emplace_back("Comment:");
        lines.push_back(m_entry.GetDescription());
        lines.emplace_back();
    }
    // The index runs up to and including the number of bins, so a curve with 3 bins lists four
    // points, #01 to #04. Without a curve only the header and the total appear.
    if (const distribution2* curve = m_entry.GetOmegaDistribution())
        for (int i = 0; i <= curve->GetNumberOfBins(); ++i)
            lines.push_back(
                StringPrintf("#%02d\t %6.2f \t %.3g", i + 1, curve->GetGridX(i), curve->GetBin(i)));
    lines.emplace_back();
    lines.emplace_back();
    lines.push_back(StringPrintf("Integrated Cross Section: %.4g mb", m_entry.GetTotal()));
    return lines;
}

bool DifCSFileModel::ApplyExcitationEnergies(const std::string& ejectileText, const std::string& residueText)
{
    // An empty cell reads as 0 and so sets the excitation energy to zero.
    const double e1 = difCSCellNumber(ejectileText), e2 = difCSCellNumber(residueText);
    bool changed = false;
    if (e1 != m_kinematics.Ejectile().GetKineticEnergy()) {
        m_kinematics.Ejectile().SetKineticEnergy(e1);
        changed = true;
    }
    if (e2 != m_kinematics.Residue().GetKineticEnergy()) {
        m_kinematics.Residue().SetKineticEnergy(e2);
        changed = true;
    }
    // Done even without a change, so that entry and reaction hold the same two energies on return.
    m_entry.SetExcitations(e1, e2);
    if (changed) {
        // The Q value depends on the excitation energies and is renewed before the tables are
        // filled. Both steps are skipped when neither energy changed.
        m_kinematics.QValue();
        m_kinematics.Fill(ProjectileEnergy());
    }
    return changed;
}

void DifCSFileModel::Ok(const std::string& ejectileText, const std::string& residueText)
{
    // Has to come before the hand-over, or the caller's entry would miss the energies typed last.
    ApplyExcitationEnergies(ejectileText, residueText);
    if (m_callerEntry)
        m_callerEntry->Assign(m_entry);
}

void DifCSFileModel::Cancel()
{
    m_kinematics.Ejectile().SetKineticEnergy(m_keptEjectileExcitation);
    m_kinematics.Residue().SetKineticEnergy(m_keptResidueExcitation);
}

ReactionKinematicsArgs DifCSFileModel::KinematicsPlotArgs() const
{
    const ReactionCinematiqueDistribution& k = m_kinematics;
    ReactionKinematicsArgs args;
    args.E = ProjectileEnergy();
    args.A = k.Projectile();
    args.B = k.Target();
    args.C = k.Ejectile();
    args.D = k.Residue();
    // A photon keeps its energy in the excitation field, and that energy already goes out as E;
    // passing it here too would count it twice.
    args.exA = k.Projectile().IsPhoton() ? 0.0 : k.Projectile().GetKineticEnergy();
    args.exB = k.Target().GetKineticEnergy();
    args.exC = k.Ejectile().GetKineticEnergy();
    args.exD = k.Residue().GetKineticEnergy();
    args.target = m_targetMaterial;
    args.Q = k.GetQReaction();
    return args;
}

}   // namespace zefo
