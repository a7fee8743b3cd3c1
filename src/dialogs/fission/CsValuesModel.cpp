/*
 * Computes what the cross-section values dialog displays for one nucleus and one reaction, and
 * passes the user's edits on to the cross-section file. Its own state is little more than the
 * selected nucleus and reaction; rows, counters and enabled flags are worked out anew on each
 * call, so a caller has to ask again after a selection or an edit. Model values come from the
 * callback given at construction, user values from the CSfile. Open and Close bracket the dialog's
 * life and write to the shared options and range objects.
 */
#include "dialogs/fission/CsValuesModel.h"

#include "base/number_text.h"
#include "nucdata/CSfile.h"
#include "nucdata/DifCcross.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/Options.h"
#include "options/s_abrasion_range.h"
#include "numerics/scoped_restore.h"
#include "platform/user_hooks.h"
#include "settings/settings_file.h"

#include <array>

namespace zefo {

namespace {

// The position is the mechanism number, so the order is fixed: 7 is kTwoBody and 8 is kIsol. A
// missing initializer would still compile and leave a null pointer for Caption to append.
constexpr std::array<const char*, CsValuesModel::kReactions> kReactionNames = {
    "Projectile Fragmentation",  "Fusion -> Residual",        "Fusion -> Fission",
    "Coulomb fission",           "Abrasion-Fission (Low Ex)", "Abrasion-Fission (Mid Ex)",
    "Abrasion-Fission (High Ex)", "Two body reaction",        "ISOL method"};

// The fragmentation models by their index in the cross-section model; the first is followed by the
// abrasion-ablation version.
constexpr std::array<const char*, csvalues::kMaxRows> kFragmentationModels = {
    "0 - Abrasion/Ablation v.",
    "1 - EPAX 1.00: K.Zudizira et al.,Phys.Rev.C42(1990)2546",
    "2 - EPAX 2.15: K.Zudizira et al.,Phys.Rev.C61(2000)034607",
    "3 - EPAX 2.15 + user modifications",
    "4 - EPAX 3.1a: K.Zudizira,Phys.Rev.C86(2012)014601",
    "5 - FRACS 1.1: D.Ore, PRC 95, 034608 (2017)"};

constexpr int kFragmentation = 0, kFusionResidue = 1;
constexpr int kAnyDataKind = 3, kIntegral = 1, kDifferentialData = 2;
// CSfile::Find returns this when the nucleus has no entry for the reaction; it has to be ruled out
// before the result is used as an index.
constexpr int kNotFound = -777;

} // namespace

CsValuesModel::CsValuesModel(Options& options, s_abrasion_range& range, CSfile& file,
                             ModelCrossSection crossSection)
    : m_options(options), m_range(range), m_file(file), m_crossSection(std::move(crossSection)),
      m_reaction(options.option.Mechanism_Reaction)
{
}

std::string CsValuesModel::Caption(int mechanism)
{
    return std::string(mechanism == kIsol ? "Coefficients: " : "Cross sections: ") + ReactionName(mechanism);
}

const char* CsValuesModel::ReactionName(int reaction)
{
    return reaction >= 0 && reaction < kReactions ? kReactionNames[static_cast<std::size_t>(reaction)] : "";
}

int CsValuesModel::RowCount(int reaction)
{
    if (reaction == kFragmentation)
        return csvalues::kMaxRows;
    // Reactions 3 to 6 are Coulomb fission and the three abrasion-fission regions. Fusion ->
    // Fission (2) and the two-body reaction (7) reach the final 0, which gives them an empty
    // ModelValues list and empty row names.
    if (reaction == kFusionResidue || (reaction >= 3 && reaction <= 6) || reaction == kIsol)
        return 1;
    return 0;
}

std::string CsValuesModel::RowName(int reaction, int row)
{
    // The check against RowCount also keeps the index into kFragmentationModels within 0..5.
    if (row < 0 || row >= RowCount(reaction))
        return {};
    if (reaction == kFragmentation)
        return row == 0 ? std::string(kFragmentationModels[0]) + kAbrasionAblationVersion
                        : kFragmentationModels[static_cast<std::size_t>(row)];
    if (reaction == kFusionResidue)
        return std::string("ZefFus v.") + kFusionModelVersion;
    if (reaction == kIsol)
        return "Coefficient";
    return ReactionName(reaction);
}

std::string CsValuesModel::FormatCrossSection(double mb)
{
    // The limit itself counts as too small: 1e-98 and 0 give "---", while 0.0123 gives "1.23e-02".
    return mb > kSmallest_mb ? StringPrintf("%.2e", mb) : std::string("---");
}

std::string CsValuesModel::SourceText() const
{
    return m_options.option.Display_CrossSection_FitFile != 0 ? "FILE" : "FIT";
}

void CsValuesModel::Open()
{
    m_options.calculators.CrossSectionValuesOpen = 1;
    // The state depends on the current mechanism, not on m_reaction, so a later SetReaction leaves
    // it as it is.
    m_range.callerMode =
        m_options.option.Mechanism_Reaction == kIsol ? kRunStateNone : kRunStateAskOnce;
}

void CsValuesModel::Close()
{
    m_options.calculators.CrossSectionValuesOpen = 0;
    m_range.callerMode = kRunStateAsk;
}

void CsValuesModel::SetReaction(int reaction)
{
    // A number outside 0..8, such as -1, is ignored and the previous selection stays.
    if (reaction >= 0 && reaction < kReactions)
        m_reaction = reaction;
}

bool CsValuesModel::ShowsUnits() const { return m_options.option.Mechanism_Reaction != kIsol; }

std::vector<std::string> CsValuesModel::ModelValues(const Celement* projectile) const
{
    const int rows = RowCount(m_reaction);
    std::vector<std::string> values;
    values.reserve(static_cast<std::size_t>(rows));
    // Tested before the loop, so no model is run for the beam nucleus.
    if (projectile && m_nucleus.SameNucleus(*projectile)) {
        values.assign(static_cast<std::size_t>(rows), "beam");
        return values;
    }
    // The models follow the current mechanism: the selected reaction is it for the look-up only.
    ScopedRestore<int> mechanism(m_options.option.Mechanism_Reaction, m_reaction);
    // The row number doubles as the model index, so single-row reactions ask for model 0. Without
    // a callback the value is 0.0, which shows as "---".
    for (int row = 0; row < rows; ++row)
        values.push_back(FormatCrossSection(m_crossSection ? m_crossSection(m_nucleus.GetZ(), m_nucleus.GetA(), row)
                                                           : 0.0));
    return values;
}

CsValuesStatus CsValuesModel::Status() const
{
    CsValuesStatus s;
    s.all = m_file.Count(-1, 0);
    s.allIntegral = m_file.Count(-1, kIntegral);
    s.allDifferential = m_file.Count(-1, kDifferentialData);
    s.reaction = m_file.Count(m_reaction, kAnyDataKind);
    s.reactionIntegral = m_file.Count(m_reaction, kIntegral);
    s.reactionDifferential = m_file.Count(m_reaction, kDifferentialData);

    s.differentialFile = " -- ";
    // This one look-up decides the remaining cells. No entry: "absent", input allowed, nothing to
    // delete. Integral entry: its value, input and deletion allowed, differential off.
    // Differential entry: input off, deletion allowed, differential on for the two-body reaction.
    const int i = m_file.Find(m_nucleus, m_reaction);
    const DifCcross* differential = i == kNotFound ? nullptr : m_file.DifferentialAt(i);
    if (i == kNotFound) {
        s.userValue = "absent";
    } else {
        // Formatted without the kSmallest_mb limit, so a stored 0 reads "0.00e+00" and stays
        // distinct from "absent".
        s.userValue = StringPrintf("%.2e", m_file.GetCrossSection(i));
        s.deleteEnabled = true;
        if (differential)
            s.differentialFile = differential->HasFileName()
                                     ? PathUnderCrossSections(m_options.paths, differential->GetFileName(), false)
                                     : std::string("absent");
    }
    // Typed values and differential data exclude each other: to change from one kind to the other
    // the user first deletes the entry.
    s.inputEnabled = differential == nullptr;
    s.differentialEnabled = m_reaction == kTwoBody && (i == kNotFound || differential != nullptr);
    return s;
}

bool CsValuesModel::InputIntegral(const std::string& text)
{
    const std::string cell = text.substr(0, csvalues::kUserValueLimit);
    const double value = ParseLeadingDouble(cell.c_str());
    // Zero passes, so an empty cell stores an entry of 0 mb; "-5" is refused before the file is
    // touched.
    if (value < 0.0)
        return false;
    m_file.AddOrUpdate(m_nucleus, value, 0.0, m_reaction);
    return true;
}

bool CsValuesModel::DeleteCurrent() { return m_file.Remove(m_nucleus, m_reaction); }

bool CsValuesModel::DeleteAll()
{
    // No and Cancel both leave the file unchanged. The deletion covers every reaction, not just
    // the selected one.
    if (MessageBox("ZEFO++ attention", "Do you want really to delete\n\rall cross sections?",
                   MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return false;
    m_file.Clear();
    return true;
}

std::optional<Celement> CsValuesModel::Residual(const Celement& projectile, const Celement& target) const
{
    // Protons and neutrons are conserved separately. For 12C + 9Be with 10Be as the nucleus, Z = 4
    // + 6 - 4 = 6 and N = 5 + 6 - 6 = 5, so the residual is 11C. A nucleus with more protons or
    // neutrons than projectile and target together gives a negative number and no residual.
    const int Z = target.GetZ() + projectile.GetZ() - m_nucleus.GetZ();
    const int N = target.GetN() + projectile.GetN() - m_nucleus.GetN();
    if (Z < 0 || Z > kResidualMaxZ || N < 0 || N > kResidualMaxN)
        return std::nullopt;
    return Celement(Z, N, Z, 0);
}

DifCcross CsValuesModel::DifferentialCopy() const
{
    const int i = m_file.Find(m_nucleus, m_reaction);
    // An integral entry has no differential data and ends in the empty copy, just like a missing
    // one.
    if (i != kNotFound)
        if (const DifCcross* entry = m_file.DifferentialAt(i))
            return *entry;
    return DifCcross();
}

void CsValuesModel::ApplyDifferential(const DifCcross& copy)
{
    // Remove takes the entry of this nucleus and reaction without looking at its kind, so call
    // this only while Status reports differentialEnabled, which is off for an integral entry.
    if (copy.HasFileName())
        m_file.AddDifferential(m_nucleus, m_reaction, &copy);
    else
        m_file.Remove(m_nucleus, m_reaction);
}

} // namespace zefo
