#include "selection/IsomerDatabaseModel.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "nucdata/NuclearData.h"
#include "nucdata/element_table.h"
#include "nucdata/isotope_database.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "platform/DBF.h"
#include "platform/user_hooks.h"
#include "selection/isomer_database.h"
#include "selection/status_names.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/transport_in_force.h"

#include <algorithm>

namespace zefo {

namespace {

using M = IsomerDatabaseModel;

constexpr int kMaxN = 500;
constexpr std::size_t kCellLimit = 29;   // characters of a cell written to the table
constexpr const char* kAbsent = "Absent!";

std::string withoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

std::string withoutTrailingBlanks(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string field(const DBF& table, int number)
{
    std::string text;
    d_getfld(table, number, text);
    return text;
}

long keyBase(const Celement& nucleus) { return nucleus.GetA() * 1000000L + nucleus.GetZ() * 10000L; }

} // namespace

IsomerDatabaseModel::IsomerDatabaseModel(NuclearData& data, const Celement& start, std::function<void()> rebuild,
                                         DeleteRecord deleter)
    : m_data(data), m_nucleus(start.GetZ(), start.GetN(), start.GetZ(), 0), m_rebuild(std::move(rebuild)),
      m_delete(deleter ? deleter : d_delrec)
{
    if (!m_rebuild)
        m_rebuild = [] { RebuildIsomerStore(); };
}

const DatabaseControl& IsomerDatabaseModel::control(int id) const
{
    static const DatabaseControl kNone;
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? kNone : found->second;
}

DBF* IsomerDatabaseModel::table() const
{
    DBF* t = m_data.isomerTable.get();
    return t && t->open ? t : nullptr;
}

bool IsomerDatabaseModel::writable() const
{
    const DBF* t = table();
    return t && t->accessMode == kDbfReadWrite;
}

void IsomerDatabaseModel::Setup()
{
    const auto& columns = InitIsomerFieldTable();
    for (int i = 0; i < kIsomerColumns; ++i) {
        at(valueCell(i));
        at(errorCell(i)).visible = columns[static_cast<std::size_t>(i)].hasError != 0;
    }
    m_ready = true;
    at(CM_ADD).enabled = writable();
    if (!writable()) {
        at(CM_ADD).text = "\"Read only\" mode";
        at(CM_DELETE).text = "\"Read only\" mode";
    }
    Refresh();
    if (m_count == 0 && table()) {
        positionBefore(keyBase(m_nucleus));
        NextRecord();
    }
}

// Makes the last record with a key below key current (the table's first when there is none), so that the
// next record is the first one of the nucleus's place.
void IsomerDatabaseModel::positionBefore(long key)
{
    DBF& t = *table();
    int lo = 1, hi = t.recordCount;   // the first record with a key >= key lies in lo..hi+1
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (d_getrec(t, mid) != kDbfOk)
            return;
        if (ParseLeadingLong(field(t, 1).c_str()) < key)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    d_getrec(t, std::max(1, lo - 1));
    if (lo == 1)
        t.recordNumber = 0;   // the next step reaches record 1
}

void IsomerDatabaseModel::Refresh()
{
    if (!m_ready)
        return;
    ShowNucleus();
    ShowRecords(0);
}

void IsomerDatabaseModel::ShowNucleus()
{
    at(kA).text = std::to_string(m_nucleus.GetA());
    at(kZ).text = std::to_string(m_nucleus.GetZ());
    at(kN).text = std::to_string(m_nucleus.GetN());
    at(kSymbol).text = m_nucleus.DisplayName();
    const char* status = StatusNameTable(IsotopeStatus(m_nucleus));
    at(kStatus).text = status ? status : "";
}

void IsomerDatabaseModel::ShowRecords(int mode)
{
    m_index = mode == 1 ? kMissingValue : 1;
    m_count = table() ? FindIsomerRecords(m_nucleus, m_index) : 0;
    if (m_count < 1) {
        m_count = 0;
        m_index = 0;
    }
    const auto& columns = InitIsomerFieldTable();
    if (m_count > 0) {
        const DBF& t = *table();
        int f = 4;
        for (int i = 0; i < kIsomerColumns; ++i) {
            const bool keepsInnerBlanks = i == kIsomerSourceColumn || i == kIsomerUserColumn;
            DatabaseControl& value = at(valueCell(i));
            value.text = keepsInnerBlanks ? withoutTrailingBlanks(field(t, f)) : withoutBlanks(field(t, f));
            value.readOnly = false;
            if (columns[static_cast<std::size_t>(i)].hasError) {
                DatabaseControl& error = at(errorCell(i));
                error.text = withoutBlanks(field(t, f + 1));
                error.readOnly = false;
                f += 2;
            } else {
                f += 1;
            }
        }
        at(kKey).text = withoutBlanks(field(t, 1));
        at(kRecordNumber).text = std::to_string(t.recordNumber);
    } else {
        for (int i = 0; i < kIsomerColumns; ++i) {
            at(valueCell(i)) = {kAbsent, true, true, true};
            if (columns[static_cast<std::size_t>(i)].hasError)
                at(errorCell(i)) = {kAbsent, true, true, true};
        }
        at(kKey).text = StringPrintf("%d****", m_nucleus.GetA() * 100 + m_nucleus.GetZ());
        at(kRecordNumber).text.assign(1, ' ');   // (a literal assignment here trips a false GCC 12 -Wrestrict)
    }
    const bool editable = m_count > 0 && writable();
    at(CM_DELETE).enabled = editable;
    at(CM_SAVE).enabled = editable;
    at(kIndex).text = std::to_string(m_index);
    at(kCount).text = std::to_string(m_count);
}

void IsomerDatabaseModel::ReadCurrentRecord()
{
    DBF* t = table();
    if (!t || d_getrec(*t, t->recordNumber) != kDbfOk)
        return;
    const int A = static_cast<int>(ParseLeadingLong(field(*t, 2).c_str()));
    const int Z = static_cast<int>(ParseLeadingLong(field(*t, 3).c_str()));
    m_nucleus.SetZNQ(Z, A - Z, Z);
    ShowNucleus();
    ShowRecords(1);
}

void IsomerDatabaseModel::PreviousRecord()
{
    DBF* t = table();
    if (!m_ready || !t)
        return;
    t->recordNumber = std::max(1, t->recordNumber - 1);
    ReadCurrentRecord();
}

void IsomerDatabaseModel::NextRecord()
{
    DBF* t = table();
    if (!m_ready || !t)
        return;
    t->recordNumber = std::min(t->recordCount, t->recordNumber + 1);
    ReadCurrentRecord();
}

void IsomerDatabaseModel::ZPlus()
{
    const int Z = m_nucleus.GetZ();
    m_nucleus.SetZNQ(Z < kMaxZ ? Z + 1 : Z, m_nucleus.GetN(), 0);
    Refresh();
}

void IsomerDatabaseModel::ZMinus()
{
    const int Z = m_nucleus.GetZ();
    m_nucleus.SetZNQ(Z > 1 ? Z - 1 : Z, m_nucleus.GetN(), 0);
    Refresh();
}

void IsomerDatabaseModel::NPlus()
{
    const int N = m_nucleus.GetN();
    m_nucleus.SetZNQ(m_nucleus.GetZ(), N < kMaxN ? N + 1 : N, 0);
    Refresh();
}

void IsomerDatabaseModel::NMinus()
{
    const int N = m_nucleus.GetN();
    m_nucleus.SetZNQ(m_nucleus.GetZ(), N > 0 ? N - 1 : N, 0);
    Refresh();
}

void IsomerDatabaseModel::ShowNucleusOf(const Celement& nucleus)
{
    m_nucleus.SetZNQ(nucleus.GetZ(), nucleus.GetN(), 0);
    Refresh();
}

bool IsomerDatabaseModel::Save()
{
    DBF* t = table();
    if (!m_ready || !t || m_count == 0 || !writable())
        return false;
    const auto cell = [this](int id) { return text(id).substr(0, kCellLimit); };
    if (withoutBlanks(cell(valueCell(kIsomerUserColumn))).empty()) {
        MessageBox("Field is empty!", "Enter your name\nin the \"User name\" field!", MB_ICONSTOP);
        return false;
    }
    const long energy_keV = ParseLeadingLong(cell(valueCell(0)).c_str());
    if (energy_keV < 0 || energy_keV >= kIsomerGammaLimit_keV) {
        MessageBox("Field is wrong!",
                   "The gamma energy must lie below 10000 keV:\nthe database key holds it in four digits.",
                   MB_ICONSTOP);
        return false;
    }
    // Another window's lookup may have moved the table since the record was shown.
    int index = m_index;
    if (FindIsomerRecords(m_nucleus, index) < 1) {
        MessageBox("Error!", "Writing to file..", MB_ICONSTOP);
        return false;
    }
    const auto& columns = InitIsomerFieldTable();
    int f = 4;
    for (int i = 0; i < kIsomerColumns; ++i) {
        d_putfld(*t, f, cell(valueCell(i)));
        if (columns[static_cast<std::size_t>(i)].hasError) {
            d_putfld(*t, f + 1, cell(errorCell(i)));
            f += 2;
        } else {
            f += 1;
        }
    }
    d_putfld(*t, 1, StringPrintf("%lu", static_cast<unsigned long>(keyBase(m_nucleus) + energy_keV)));
    if (d_putrec(*t, t->recordNumber) != kDbfOk) {
        d_getrec(*t, t->recordNumber);
        MessageBox("Error!", "Writing to file..", MB_ICONSTOP);
        return false;
    }
    m_changed = true;
    d_sorting(*t);
    ReadCurrentRecord();
    return true;
}

bool IsomerDatabaseModel::AddRecord()
{
    DBF* t = table();
    if (!m_ready || !t || !writable())
        return false;
    const auto fail = [] {
        MessageBox("Error!", "Write a record to file!", MB_ICONSTOP);
        return false;
    };
    if (d_addrec(*t) != kDbfOk)
        return fail();
    d_blank(*t);
    const auto& columns = InitIsomerFieldTable();
    const long energy_keV = ParseLeadingLong(columns[0].defaultText);
    d_putfld(*t, 1, StringPrintf("%lu", static_cast<unsigned long>(keyBase(m_nucleus) + energy_keV)));
    d_putfld(*t, 2, std::to_string(m_nucleus.GetA()));
    d_putfld(*t, 3, std::to_string(m_nucleus.GetZ()));
    int f = 4;
    for (const s_isomer_field& column : columns) {
        d_putfld(*t, f, column.defaultText);
        if (column.hasError) {
            d_putfld(*t, f + 1, std::string(column.defaultText) == " " ? " " : "AP");
            f += 2;
        } else {
            f += 1;
        }
    }
    // A record left at the end would break the table's order: it is taken back.
    if (d_putrec(*t, t->recordNumber) != kDbfOk || d_sorting(*t) != kDbfOk) {
        d_undoadd(*t);
        return fail();
    }
    m_changed = true;
    ReadCurrentRecord();
    return true;
}

int IsomerDatabaseModel::DeleteRecordAsked()
{
    DBF* t = table();
    if (!m_ready || !t || m_count == 0 || !writable())
        return 1;
    if (MessageBox("\"Delete a record\" command", "Do you want to delete this database record ???",
                   MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return 1;
    // The shown record, wherever another lookup has left the table meanwhile.
    int index = m_index;
    if (FindIsomerRecords(m_nucleus, index) < 1)
        return 1;
    const int kept = t->recordNumber;
    const int result = m_delete(*t);
    if (result != 0) {
        static const char* const kTexts[] = {"-1: Database file is protected", "-2: Error to remove a file",
                                             "-3: Error to rename a file", "-4: Error to open a database"};
        if (result >= -4 && result <= -1)
            MessageBox("\"Delete Record\" command ", kTexts[-result - 1], MB_ICONSTOP);
        return result;
    }
    m_changed = true;
    t->recordNumber = std::max(1, kept - 1);
    ReadCurrentRecord();
    return 0;
}

void IsomerDatabaseModel::Close()
{
    if (!m_changed)
        return;
    m_changed = false;
    m_rebuild();
}

} // namespace zefo
