#include "selection/IsotopeDatabaseModel.h"

#include "base/file_support.h"
#include "base/missing_value.h"
#include "base/number_text.h"
#include "nucdata/NuclearData.h"
#include "nucdata/decay_modes.h"
#include "nucdata/element_table.h"
#include "nucdata/half_lives.h"
#include "nucdata/isotope_database.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclear_properties.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/s_mass.h"
#include "platform/DBF.h"
#include "platform/user_hooks.h"
#include "selection/IsotopeTableRecord.h"
#include "selection/NucleusEntry.h"
#include "selection/status_names.h"

#include <algorithm>

namespace zefo {

namespace {

using M = IsotopeDatabaseModel;

constexpr int kMaxN = 500;   // (Z runs to kMaxZ of the element table)

// Value cells and the record field each shows in the database view (the beta energies are calculated).
constexpr std::pair<int, int> kValueFields[] = {
    {M::kMassExcess, kFieldMassExcess}, {M::kBinding, kFieldBinding}, {M::kS2n, kFieldS2n},
    {M::kS2p, kFieldS2p}, {M::kQAlpha, kFieldQAlpha}, {M::kS1n, kFieldS1n}, {M::kS1p, kFieldS1p},
};
// Error cells and their fields; the mass excess and binding energy share field 16.
constexpr std::pair<int, int> kErrorFields[] = {
    {M::kMassError, kFieldMassError}, {M::kBindingError, kFieldMassError},
    {M::kS2n - M::kErrorOffset, kFieldS2nError}, {M::kS2p - M::kErrorOffset, kFieldS2pError},
    {M::kQAlpha - M::kErrorOffset, kFieldQAlphaError}, {M::kS1n - M::kErrorOffset, kFieldS1nError},
    {M::kS1p - M::kErrorOffset, kFieldS1pError},
};
// Value cells and the kind of NuclearProperty calculated for them.
constexpr std::pair<int, int> kValueKinds[] = {
    {M::kMassExcess, kPropertyMassExcess}, {M::kBinding, kPropertyBindingEnergy},
    {M::kBetaMinus, kPropertyQBetaMinus}, {M::kBetaPlus, kPropertyQBetaPlus}, {M::kS2n, kPropertyS2n},
    {M::kS2p, kPropertyS2p}, {M::kQAlpha, kPropertyQAlpha}, {M::kS1n, kPropertySn}, {M::kS1p, kPropertySp},
};

constexpr const char* kAbsent = "Absent!";

std::string fixed4(double value) { return StringPrintf("%.4f", value); }

// The leading number of a cell; a blank (or number-less) cell counts as missing.
double cellNumber(const std::string& text)
{
    const char* end = nullptr;
    const double value = ParseLeadingDouble(text.c_str(), &end);
    return end == text.c_str() ? kMissingValue : value;
}

} // namespace

IsotopeDatabaseModel::IsotopeDatabaseModel(NuclearData& data, const Celement& start)
    : m_data(data), m_nucleus(start.GetZ(), start.GetN(), start.GetZ(), 0)
{
    // (Unflagged: a fragment's record cannot hold the neutron, whose record is the table's first.)
}

const DatabaseControl& IsotopeDatabaseModel::control(int id) const
{
    static const DatabaseControl kNone;
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? kNone : found->second;
}

int IsotopeDatabaseModel::formulaIndex() const { return m_data.mass ? m_data.mass->GetFormulaIndex() : 0; }

bool IsotopeDatabaseModel::tableWritable() const
{
    const DBF* table = m_data.isotopeTable.get();
    return table && table->open && table->accessMode == kDbfReadWrite;
}

std::array<std::string, 2> IsotopeDatabaseModel::SourceItems() const
{
    const std::string userFile = m_data.mass ? StripPathAndExtension(m_data.mass->path(), 0) : std::string();
    return {kMassTableNames[0], StringPrintf("%s (%s)", kMassTableNames[1], userFile.c_str())};
}

void IsotopeDatabaseModel::Setup(int view)
{
    m_view = view == kUserView ? kUserView : kDatabaseView;
    m_unit = 1;
    setText(kHalfLifeLabel, "T_{1/2}");
    setText(kHalfLifeErrorLabel, "dT_{1/2}");
    for (int id = kMassExcess; id <= kS1p; ++id) {
        at(id);
        at(id - kErrorOffset);
    }
    m_ready = true;
    SourceChanged(m_view);
}

bool IsotopeDatabaseModel::SourceChanged(int view)
{
    if (!m_ready || AskSaveUserValue() == IDCANCEL)
        return false;
    m_view = view == kUserView ? kUserView : kDatabaseView;
    const bool database = m_view == kDatabaseView;
    at(CM_STRUCTURE).enabled = database;
    for (int id : {CM_PREVIOUS, CM_NEXT, kRecordNumber, kHalfLifeLabel, kHalfLife, kUnit})
        at(id).visible = database;
    const bool errorShown = database && (m_unit < kUnitStable || m_unit > kUnitUnknown);
    at(kHalfLifeErrorLabel).visible = errorShown;
    at(kHalfLifeError).visible = errorShown;
    for (int id = kBinding; id <= kS1p; ++id)
        at(id).readOnly = !database;
    for (int id : {kBetaMinus, kBetaPlus, kBetaMinus - kErrorOffset, kBetaPlus - kErrorOffset})
        at(id).readOnly = true;
    // The table keeps one error for the mass excess and the binding energy: the database view shows it in
    // both rows, and takes it from the binding-energy row when it saves (the mass-excess row only reads).
    at(kMassError).visible = true;
    if (database)
        at(kMassError).readOnly = true;
    if (!database)
        LoadUserValue();
    Refresh();
    return true;
}

void IsotopeDatabaseModel::Refresh()
{
    if (!m_ready)
        return;
    showIdentity();
    ShowNucleus(false);
}

void IsotopeDatabaseModel::showIdentity()
{
    setText(kA, std::to_string(m_nucleus.GetA()));
    setText(kZ, std::to_string(m_nucleus.GetZ()));
    const int Z = m_nucleus.GetZ();
    setText(kElementName, Z >= 0 && Z <= kMaxZ ? ElementOf(Z).name : "");
    at(CM_DISCOVERY).visible = DiscoveryStatus(m_nucleus) != 0;
}

void IsotopeDatabaseModel::ShowNucleus(bool found)
{
    setText(kSymbol, m_nucleus.DisplayName().substr(0, 2));
    setText(kN, std::to_string(m_nucleus.GetN()));
    setText(kKey, std::to_string(m_nucleus.GetZ() * 1000 + m_nucleus.GetN()));
    const char* status = StatusNameTable(IsotopeStatus(m_nucleus));
    setText(kStatus, status ? status : "");
    ShowRecord(found);
}

void IsotopeDatabaseModel::ShowRecord(bool found)
{
    if (m_view == kDatabaseView)
        showDatabaseRecord(found);
    else
        showUserValues();

    const bool database = m_view == kDatabaseView;
    for (int id = kMassExcess; id <= kS1p; ++id) {
        at(id).enabled = (database && m_recordFound) || !database;
        at(id - kErrorOffset).enabled = database && m_recordFound;
    }
    // The user's own error is typed in the mass-excess error cell, which only the user view shows.
    if (!database)
        at(kMassError).enabled = true;
    at(CM_DELETE).enabled = !database && m_userValueExists;
    at(CM_SAVE).enabled =
        database ? tableWritable() && m_recordFound : m_modified && m_userValueExists;
    showHalfLives();
}

void IsotopeDatabaseModel::showDatabaseRecord(bool found)
{
    setText(kNote, "Put  \" * \"  into a cell  If  value is unknown ");
    m_recordFound = found || FindIsotopeRecord(m_nucleus);
    const DBF* table = m_data.isotopeTable.get();
    if (m_recordFound && table) {
        const IsotopeRecordTexts record = ReadIsotopeRecord(*table);
        for (const auto& [id, field] : kValueFields)
            setText(id, record[static_cast<std::size_t>(field)]);
        for (const auto& [id, field] : kErrorFields)
            setText(id, record[static_cast<std::size_t>(field)]);
        const int code = MassTableCode(0, 1, formulaIndex());
        for (int kind : {kPropertyQBetaMinus, kPropertyQBetaPlus}) {
            const int id = kind == kPropertyQBetaMinus ? kBetaMinus : kBetaPlus;
            double error = kMissingValue;
            const double value = NuclearProperty(m_nucleus, kind, error, code, false);
            setText(id, IsMissing(value) ? " " : fixed4(value));
            setText(id - kErrorOffset, IsMissing(value) || IsMissing(error) ? " " : fixed4(error));
        }
        m_halfLifeHeld = record[kFieldHalfLife];
        m_halfLifeErrorHeld = record[kFieldHalfLifeError];
        setText(kRecordNumber, std::to_string(table->recordNumber));
        UnitChanged(HalfLifeUnitIndex(record[kFieldUnit]));
    } else {
        m_recordFound = false;
        for (int id : {kHalfLife, kHalfLifeError})
            setText(id, kAbsent);
        for (int id = kMassExcess; id <= kS1p; ++id) {
            setText(id, kAbsent);
            setText(id - kErrorOffset, kAbsent);
        }
        m_unit = kUnitUnknown;
        setText(kRecordNumber, " ");
        at(kHalfLife).enabled = false;
        at(kHalfLifeError).enabled = false;
    }
    at(kUnit).enabled = m_recordFound;
    at(CM_ADD).enabled = !m_recordFound && tableWritable();
}

void IsotopeDatabaseModel::showUserValues()
{
    if (!m_userValueExists)
        setText(kNote, "LDM calculation.\nClick \"add record\" to put it in ME file");
    else if (m_modified)
        setText(kNote, "ME value has been modified!");
    else
        setText(kNote, "Data from User's ME file");
    const int code = MassTableCode(0, 2, formulaIndex());
    for (const auto& [id, kind] : kValueKinds) {
        if (id == kMassExcess)
            continue;   // LoadUserValue writes it (and its error)
        double error = kMissingValue;
        const double value = NuclearProperty(m_nucleus, kind, error, code, false);
        setText(id, IsMissing(value) ? "*" : fixed4(value));
        setText(id - kErrorOffset, IsMissing(error) ? " " : fixed4(error));
    }
    at(CM_ADD).enabled = !m_userValueExists;
}

void IsotopeDatabaseModel::showHalfLives()
{
    const bool unbound = IsUnboundNucleus(m_nucleus, nullptr);
    double error = 0.0;
    const double total = NuclearHalfLifeOrDecay(m_nucleus, zefo::kHalfLifeDatabase, false, error);
    const bool stable = total >= 1e20;   // the half-life lookup's "stable"
    if (stable)
        setText(kCalcTotal, "stable");
    else if (total < 0.0)
        setText(kCalcTotal, unbound ? "unbound" : " ");
    else
        setText(kCalcTotal, StringPrintf("%.2e", total));

    // A half-life the models cannot give is replaced by a typical one when the decay is open. A stable
    // nucleus (48Ca has Q beta- > 0 but no observed decay) shows no decay half-life at all.
    double unused = 0.0;
    if (unbound || stable) {
        setText(kCalcBeta, " ");
        setText(kCalcAlpha, " ");
    } else {
        const double beta = NuclearHalfLifeOrDecay(m_nucleus, zefo::kHalfLifeBeta, false, error);
        const bool betaOpen = NuclearProperty(m_nucleus, kPropertyQBetaMinus, unused, 0, false) > 0.0 ||
                              NuclearProperty(m_nucleus, kPropertyQBetaPlus, unused, 0, false) > 0.0;
        setText(kCalcBeta, !IsMissing(beta) ? StringPrintf("%.2e", beta) : betaOpen ? "* 1e-4 *" : " ");
        const double alpha = NuclearHalfLifeOrDecay(m_nucleus, zefo::kHalfLifeAlpha, false, error);
        const bool alphaOpen = NuclearProperty(m_nucleus, kPropertyQAlpha, unused, 0, false) > 6.0;
        setText(kCalcAlpha, !IsMissing(alpha) ? StringPrintf("%.2e", alpha) : alphaOpen ? "* 1e-5 *" : " ");
    }
    const double proton = NuclearHalfLifeOrDecay(m_nucleus, zefo::kHalfLifeProton, false, error);
    if (proton < 0.0)
        setText(kCalcProton, "xp-unbound");
    else if (proton > 1e19)
        setText(kCalcProton, " ");
    else
        setText(kCalcProton, StringPrintf("%.1e", proton));
}

void IsotopeDatabaseModel::UnitChanged(int unit)
{
    m_unit = std::clamp(unit, 0, kHalfLifeUnitCount - 1);
    if (m_unit == kUnitUnbound || m_unit == kUnitUnknown) {
        for (int id : {kHalfLife, kHalfLifeError}) {
            at(id).enabled = false;
            setText(id, " ");
        }
    } else {
        at(kHalfLife).enabled = true;
        at(kHalfLifeError).enabled = true;
        const auto shown = [this](const std::string& held) {
            return m_unit == kUnitPrivate && !held.empty() && held.front() == '*' ? held.substr(1) : held;
        };
        setText(kHalfLife, shown(m_halfLifeHeld));
        setText(kHalfLifeError, shown(m_halfLifeErrorHeld));
    }
    if (m_unit == kUnitStable) {
        setText(kHalfLifeLabel, "Abundance,%");
    } else if (m_unit == kUnitPrivate) {
        setText(kHalfLifeLabel, "Private string");
        setText(kHalfLifeErrorLabel, "comment");
    } else {
        setText(kHalfLifeLabel, "T_{1/2}");
        setText(kHalfLifeErrorLabel, "dT_{1/2}");
    }
    const bool errorShown = m_view == kDatabaseView && (m_unit < kUnitStable || m_unit > kUnitUnknown);
    at(kHalfLifeErrorLabel).visible = errorShown;
    at(kHalfLifeError).visible = errorShown;
}

void IsotopeDatabaseModel::SetCellText(int id, const std::string& text)
{
    setText(id, text);
    if (!m_ready || m_view != kUserView || (id != kMassExcess && id != kMassError))
        return;
    // The typed value is in the user's table at once; the file is written by Save.
    const double value = cellNumber(this->text(kMassExcess));
    const double error = cellNumber(this->text(kMassError));
    if (m_data.mass)
        m_data.mass->SetTableEntry(m_nucleus.GetA(), m_nucleus.GetZ(), value, error, 1);
    m_modified = true;
    Refresh();
}

void IsotopeDatabaseModel::LoadUserValue()
{
    if (!m_ready || m_view != kUserView)
        return;
    m_userValueExists = m_data.mass && m_data.mass->TableFlag(m_nucleus.GetA(), m_nucleus.GetZ(), 2) > 0;
    m_modified = false;
    double error = kMissingValue;
    m_keptValue = NuclearProperty(m_nucleus, kPropertyMassExcess, error, MassTableCode(0, 2, formulaIndex()), false);
    m_keptError = error;
    setText(kMassExcess, fixed4(m_keptValue));
    const bool errorKnown = !IsMissing(m_keptError);
    setText(kMassError, errorKnown ? fixed4(m_keptError) : " ");
    at(kMassError).readOnly = !errorKnown;
}

int IsotopeDatabaseModel::AskSaveUserValue()
{
    if (!m_ready || m_view != kUserView || !m_modified)
        return IDYES;
    const int answer = MessageBox("ME value has been changed!", "Do you want to save the new value in User's ME file?",
                                  MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDYES) {
        Save();
    } else if (answer == IDNO) {
        m_modified = false;
        if (m_data.mass)
            m_data.mass->SetTableEntry(m_nucleus.GetA(), m_nucleus.GetZ(), m_keptValue, m_keptError,
                                       m_userValueExists ? 1 : 0);
    }
    return answer;
}

void IsotopeDatabaseModel::readCurrentRecord()
{
    DBF* table = m_data.isotopeTable.get();
    if (!table || d_getrec(*table, table->recordNumber) != kDbfOk)
        return;
    const IsotopeRecordTexts record = ReadIsotopeRecord(*table);
    const int A = static_cast<int>(ParseLeadingDouble(record[kFieldA].c_str()));
    const int Z = static_cast<int>(ParseLeadingDouble(record[kFieldZ].c_str()));
    m_nucleus.SetZNQ(Z, A - Z, Z);
    // A, Z and the name follow the record too (a step does not pass through Refresh).
    showIdentity();
    ShowNucleus(true);
}

void IsotopeDatabaseModel::PreviousRecord()
{
    DBF* table = m_data.isotopeTable.get();
    if (!m_ready || !table || !table->open)
        return;
    table->recordNumber = std::max(1, table->recordNumber - 1);
    readCurrentRecord();
}

void IsotopeDatabaseModel::NextRecord()
{
    DBF* table = m_data.isotopeTable.get();
    if (!m_ready || !table || !table->open)
        return;
    table->recordNumber = std::min(table->recordCount, table->recordNumber + 1);
    readCurrentRecord();
}

bool IsotopeDatabaseModel::moveTo(int Z, int N)
{
    if (AskSaveUserValue() == IDCANCEL)
        return false;
    m_nucleus.SetZNQ(Z, N, Z);
    LoadUserValue();
    Refresh();
    return true;
}

bool IsotopeDatabaseModel::ZPlus()
{
    const int Z = m_nucleus.GetZ();
    // Up to the last element the table names; beyond it lie made-up symbols only.
    return moveTo(IsEntryElement(Z + 1) ? Z + 1 : Z, m_nucleus.GetN());
}

bool IsotopeDatabaseModel::ZMinus()
{
    const int Z = m_nucleus.GetZ();
    return moveTo(Z > 1 ? Z - 1 : Z, m_nucleus.GetN());
}

bool IsotopeDatabaseModel::NPlus()
{
    const int N = m_nucleus.GetN();
    return moveTo(m_nucleus.GetZ(), N < kMaxN ? N + 1 : N);
}

bool IsotopeDatabaseModel::NMinus()
{
    const int N = m_nucleus.GetN();
    return moveTo(m_nucleus.GetZ(), N > 0 ? N - 1 : N);
}

void IsotopeDatabaseModel::ShowNucleusOf(const Celement& nucleus)
{
    m_nucleus.SetZNQ(nucleus.GetZ(), nucleus.GetN(), nucleus.GetZ());
    LoadUserValue();
    Refresh();
}

bool IsotopeDatabaseModel::Save()
{
    if (!m_ready)
        return false;
    return m_view == kDatabaseView ? saveDatabaseRecord() : saveUserValue();
}

bool IsotopeDatabaseModel::saveDatabaseRecord()
{
    DBF* table = m_data.isotopeTable.get();
    if (!table || !m_recordFound || !tableWritable())
        return false;
    const auto halfLife = HalfLifeFieldsFor(m_unit, text(kHalfLife), text(kHalfLifeError), m_halfLifeErrorHeld);
    if (!halfLife) {
        MessageBox(kCheckCellsCaption, halfLife.error.message, MB_ICONSTOP);
        return false;
    }
    IsotopeRecordTexts record;
    const auto cell = [this](int id) { return text(id).substr(0, kCellTextLimit); };
    for (const auto& [id, field] : kValueFields)
        record[static_cast<std::size_t>(field)] = cell(id);
    // Field 16 is the one error of the mass excess and the binding energy, shown in the binding row.
    for (const auto& [id, field] : kErrorFields)
        if (id != kMassError)
            record[static_cast<std::size_t>(field)] = cell(id);
    record[kFieldHalfLife] = halfLife.value->value;
    record[kFieldUnit] = HalfLifeUnitTable[m_unit].name;
    record[kFieldHalfLifeError] = halfLife.value->error;
    // Another window's lookup may have moved the table to another record since it was shown.
    if (!FindIsotopeRecord(m_nucleus)) {
        MessageBox("Error!", "Writing to file..", MB_ICONSTOP);
        return false;
    }
    if (!RewriteIsotopeRecord(*table, record))
        return false;
    ShowRecord(true);
    return true;
}

bool IsotopeDatabaseModel::saveUserValue()
{
    if (!m_data.mass)
        return false;
    const double value = cellNumber(text(kMassExcess));
    m_data.mass->SetTableEntry(m_nucleus.GetA(), m_nucleus.GetZ(), IsMissing(value) ? 0.0 : value,
                               cellNumber(text(kMassError)), 1);
    bool saved = m_data.mass->SaveExternalTable();
    if (saved) {
        m_modified = false;
        m_userValueExists = true;
    } else {
        MessageBox("Error!", "Writing to file..\nProbaly the file is protected", MB_ICONSTOP);
    }
    Refresh();
    return saved;
}

bool IsotopeDatabaseModel::AddRecord()
{
    if (!m_ready)
        return false;
    if (m_view == kUserView)
        return saveUserValue();
    DBF* table = m_data.isotopeTable.get();
    if (!table || m_recordFound || !tableWritable())
        return false;
    if (!AppendIsotopeRecord(*table, m_nucleus.GetZ(), m_nucleus.GetN(), m_nucleus.DisplayName()))
        return false;
    ShowRecord(false);
    return true;
}

bool IsotopeDatabaseModel::DeleteRecord()
{
    if (!m_ready || m_view != kUserView || !m_userValueExists || !m_data.mass)
        return false;
    m_data.mass->SetTableEntry(m_nucleus.GetA(), m_nucleus.GetZ(), kMissingValue, kMissingValue, 0);
    const bool saved = m_data.mass->SaveExternalTable();
    if (saved) {
        m_modified = false;
        m_userValueExists = false;
    } else {
        MessageBox("Error!", "Writing to file..\nProbaly the file is protected", MB_ICONSTOP);
    }
    Refresh();
    return saved;
}

std::map<int, std::string> CalculatedDatabaseValues(const Celement& nucleus, int source)
{
    static constexpr int kCodes[5] = {100000, 100001, 100002, 100, 200};
    const int code = kCodes[std::clamp(source, 0, 4)];
    std::map<int, std::string> values;
    for (const auto& [id, kind] : kValueKinds) {
        double error = kMissingValue;
        values[id] = fixed4(NuclearProperty(nucleus, kind, error, code, false));
    }
    return values;
}

std::array<std::string, 5> CalculationSourceItems(const std::string& userFile, int k)
{
    const std::string userName = StripPathAndExtension(userFile, 0);
    return {
        std::string("LDM") + kMassFormulaNames[0],
        std::string("LDM") + kMassFormulaNames[1],
        std::string("LDM") + kMassFormulaNames[2],
        StringPrintf("3 %s + LDM%d", kMassTableNames[0] + 2, k),
        StringPrintf("4 %s (%s) + LDM%d", kMassTableNames[1] + 2, userName.c_str(), k),
    };
}

} // namespace zefo
