#include "dialogs/mechanism/MechanismChoiceModel.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "options/mechanism_mask.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/reaction_mechanism.h"
#include "options/Options.h"
#include "options/options_in_force.h"

#include <cctype>

namespace zefo {

namespace {

// The mechanism of each additional box; the abrasion-fission box stands for 4..6.
constexpr int kBoxMechanism[kAdditionalBoxes] = {0, 1, 2, 3, kMechanismFirstAbrasionFission, kMechanismTwoBody};
constexpr int kAbrasionFissionBox = 4;

bool isAbrasionFission(int mechanism)
{
    return mechanism >= kMechanismFirstAbrasionFission &&
           mechanism < kMechanismFirstAbrasionFission + kAbrasionFissionMechanisms;
}

// The radio button a mechanism is shown on: the three abrasion-fission variants share one.
int choiceOf(int reaction) { return isAbrasionFission(reaction) ? kMechanismFirstAbrasionFission : reaction; }

// The whole number the text holds (blanks around it allowed), or nothing.
std::optional<long> wholeNumber(const std::string& text)
{
    const char* begin = text.c_str();
    while (*begin == ' ')
        ++begin;
    const char* end = nullptr;
    const long value = ParseLeadingLong(begin, &end);
    if (!end || end == begin)
        return std::nullopt;
    while (*end == ' ')
        ++end;
    if (*end != '\0')
        return std::nullopt;
    return value;
}

} // namespace

MechanismChoiceModel::MechanismChoiceModel(Options& options, int& abrasionFissionChoice)
    : m_options(options), m_abrasionFissionChoice(abrasionFissionChoice),
      m_reactionAtOpening(options.option.Mechanism_Reaction), m_maskAtOpening(options.MechanismMask)
{
    m_abrasionFissionChoice = InitialAbrasionFissionChoice(m_reactionAtOpening, options.option.AbrasionFission_HML);
    m_choice = choiceOf(m_reactionAtOpening);
    if (m_choice < 0 || m_choice >= kMechanismChoices)
        m_choice = 0;
}

int MechanismChoiceModel::InitialAbrasionFissionChoice(int reaction, int HML)
{
    if (isAbrasionFission(reaction))
        return reaction - kMechanismFirstAbrasionFission;
    for (int bit = 0; bit < kAbrasionFissionMechanisms; ++bit)
        if (HML & (1 << bit))
            return bit;
    return 0;
}

void MechanismChoiceModel::Choose(int choice)
{
    if (choice < 0 || choice >= kMechanismChoices)
        return;
    m_choice = choiceOf(choice);
    m_options.option.Mechanism_Reaction =
        m_choice == kMechanismFirstAbrasionFission ? kMechanismFirstAbrasionFission + m_abrasionFissionChoice : m_choice;
    UpdateAdditionalReactions();
}

AdditionalBoxes MechanismChoiceModel::UpdateAdditionalReactions()
{
    EnsureCurrentMechanismSelected(m_options);
    const AdditionalBoxes shown = AdditionalChecked();
    ApplyAdditionalReactions(shown);
    return shown;
}

AdditionalBoxes MechanismChoiceModel::AdditionalEnabled() const
{
    AdditionalBoxes enabled{};
    const int reaction = m_options.option.Mechanism_Reaction;
    if (reaction == kMechanismIsol)
        return enabled;
    for (int box = 0; box < kAdditionalBoxes; ++box)
        enabled[box] = box == kAbrasionFissionBox ? !isAbrasionFission(reaction) : reaction != kBoxMechanism[box];
    return enabled;
}

AdditionalBoxes MechanismChoiceModel::AdditionalChecked() const
{
    AdditionalBoxes checked{};
    const std::uint32_t mask = m_options.MechanismMask;
    for (int box = 0; box < kAdditionalBoxes; ++box)
        checked[box] = box == kAbrasionFissionBox ? IsAbrasionFissionSelected(mask)
                                                  : IsMechanismSelected(mask, kBoxMechanism[box]);
    return checked;
}

void MechanismChoiceModel::ApplyAdditionalReactions(const AdditionalBoxes& boxes)
{
    const int HML = m_options.option.AbrasionFission_HML;
    for (int box = 0; box < kAdditionalBoxes; ++box) {
        if (box != kAbrasionFissionBox) {
            if (boxes[box])
                SetMechanismBit(m_options, kBoxMechanism[box]);
            else
                ClearMechanismBit(m_options, kBoxMechanism[box]);
            continue;
        }
        for (int variant = 0; variant < kAbrasionFissionMechanisms; ++variant) {
            const int mechanism = kMechanismFirstAbrasionFission + variant;
            if (boxes[box] && (HML & (1 << variant)))
                SetMechanismBit(m_options, mechanism);
            else
                ClearMechanismBit(m_options, mechanism);
        }
    }
    // An abrasion-fission variant that HML leaves out would otherwise drop the current mechanism itself.
    const int reaction = m_options.option.Mechanism_Reaction;
    if (reaction >= 0 && reaction < kMechanismCount)
        SetMechanismBit(m_options, reaction);
}

std::optional<int> MechanismChoiceModel::ShownPicture() const
{
    if (m_choice == kMechanismIsol)
        return std::nullopt;
    return m_choice == kMechanismTwoBody ? kAbrasionFissionBox + 1 : m_choice;
}

void MechanismChoiceModel::AbrasionFissionSettingsClosed(const AdditionalBoxes& boxes)
{
    const int reaction = m_options.option.Mechanism_Reaction;
    if (isAbrasionFission(reaction))
        m_abrasionFissionChoice = reaction - kMechanismFirstAbrasionFission;
    ApplyAdditionalReactions(boxes);
}

void MechanismChoiceModel::Restore()
{
    m_options.option.Mechanism_Reaction = m_reactionAtOpening;
    m_options.MechanismMask = m_maskAtOpening;
    m_choice = choiceOf(m_reactionAtOpening);
}

MechanismCellEnables CellEnables(int chargeModel, int stragglingModel, bool databaseAndCalculations,
                                 int useChargeForEnergy)
{
    MechanismCellEnables e;
    e.leon = chargeModel == 1 || chargeModel == 4;
    e.global = chargeModel == 3 || chargeModel == 4;
    e.stragglingCoefficients = stragglingModel == 0;
    e.massDatabase = databaseAndCalculations;
    e.autoEnergy = useChargeForEnergy == 2;
    return e;
}

std::optional<MechanismCellRefusal> ValidateMechanismCells(const MechanismCells& cells, int projectileZ)
{
    // Width and gZt correction of Leon's charge-state distribution, and the power of Zp in its width.
    const double dn = ParseLeadingDouble(cells.dn.c_str());
    const double gzt = ParseLeadingDouble(cells.gzt.c_str());
    const double power = ParseLeadingDouble(cells.power.c_str());
    const struct {
        int cell;
        double value, low, high;
    } leon[] = {{16778, dn, 0.1, 10.0}, {16781, gzt, 0.1, 10.0}, {19767, power, 0.00001, 10.0}};
    for (const auto& c : leon)
        if (!(c.value > c.low && c.value <= c.high))
            return MechanismCellRefusal{c.cell, kLeonCaption, kLeonRefusal};

    const struct {
        int cell;
        const std::string* text;
        long low, high;
        bool live;
    } ranges[] = {{16806, &cells.ub, 35, 200, cells.globalCellsLive},
                  {16824, &cells.minZ, 2, 200, cells.globalCellsLive},
                  {16834, &cells.zmq, 0, projectileZ - 1, true}};
    for (const auto& r : ranges) {
        if (!r.live)
            continue;
        const auto value = wholeNumber(*r.text);
        if (!value || *value < r.low || *value > r.high)
            return MechanismCellRefusal{r.cell, "Error!",
                                        StringPrintf("Value is not in the range %ld to %ld.", r.low, r.high)};
    }
    return std::nullopt;
}

MechanismFolders MechanismFoldersOf(const Options& options)
{
    return {options.paths.userFolder + "bin", options.paths.programFolder + "bin"};
}

std::string RelativeToFolder(const std::string& name, const std::string& folder)
{
    std::string full = name;
    MakeFullPath(full, folder);
    RemovePathPrefix(full, folder);
    return full;
}

MechanismFileNames FullFileNames(const MechanismFileNames& names, const MechanismFolders& folders)
{
    MechanismFileNames full = names;
    MakeFullPath(full.massExcess, folders.userBin);
    MakeFullPath(full.isomerDatabase, folders.programBin);
    if (!full.userDatabase.empty())
        MakeFullPath(full.userDatabase, folders.userBin);
    return full;
}

MechanismFileNames RelativeFileNames(const MechanismFileNames& names, const MechanismFolders& folders)
{
    return {RelativeToFolder(names.massExcess, folders.userBin),
            RelativeToFolder(names.isomerDatabase, folders.programBin),
            names.userDatabase.empty() ? std::string() : RelativeToFolder(names.userDatabase, folders.userBin)};
}

MechanismOkPlan PlanMechanismOk(const MechanismFileNames& kept, const MechanismFileNames& now,
                                const MechanismFolders& folders, int reactionAtOpening, int reaction)
{
    const MechanismFileNames before = RelativeFileNames(kept, folders);
    const MechanismFileNames after = RelativeFileNames(now, folders);
    MechanismOkPlan plan;
    plan.rebuildMasses = before.massExcess != after.massExcess;
    plan.reopenIsomers = before.isomerDatabase != after.isomerDatabase;
    plan.userDatabaseChanged = before.userDatabase != after.userDatabase;
    plan.writeSettings = plan.rebuildMasses || plan.reopenIsomers || plan.userDatabaseChanged;
    plan.zeroThicknesses = reaction == kMechanismIsol;
    const bool sameMechanism =
        reaction == reactionAtOpening || (isAbrasionFission(reaction) && isAbrasionFission(reactionAtOpening));
    plan.lastCommand = sameMechanism ? kCmMechanismRefreshBlock : kCmMechanismSettingsChanged;
    return plan;
}

} // namespace zefo
