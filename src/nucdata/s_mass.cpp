#include "nucdata/s_mass.h"

#include "nucdata/Celement.h"
#include "nucdata/isotope_database.h"
#include "nucdata/liquid_drop.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/s_me_table.h"
#include "base/file_support.h"
#include "base/number_text.h"
#include "platform/DBF.h"
#include "platform/stored_path.h"
#include "platform/user_hooks.h"
#include "nucdata/NuclearData.h"
#include "options/Options.h"

#include <filesystem>
#include <system_error>

namespace zefo {

const char* const kMassTableNames[2] = {"0 - AME2020 (database)", "1 - User's ME file"};
const char* const kMassFormulaNames[3] = {"0 - Liquid Drop Model (regular)",
                                          "1 - W.D.Zevoz & W.J.Didaridod, Nucl.Phys. 81(1966)1",
                                          "2 - W.D.Zevoz & W.J.Didaridod + shell corrections"};

namespace {

// Isotope-table fields that hold the mass data (1-based field numbers).
constexpr int kFieldA = 2;
constexpr int kFieldZ = 4;
constexpr int kFieldMassExcess = 5;
constexpr int kFieldMassExcessError = 16;

} // namespace

s_mass::s_mass(const s_paths& paths, const NuclearData* data, int source, int tableIndex, int formulaIndex)
    : m_data(data), m_source(source), m_tableIndex(tableIndex), m_formulaIndex(formulaIndex)
{
    m_pendingCode = Code();
    const std::string binFolder = paths.workFolder + "bin";
    m_path = paths.massExcessFile;
    MakeFullPath(m_path, binFolder);
    m_current = std::make_unique<s_me_table>(this, 0, true);
    m_database = std::make_unique<s_me_table>(this, 1, true);
    m_user = std::make_unique<s_me_table>(this, 2, true);
}

s_mass::s_mass(const s_mass& from, const NuclearData* data)
    : m_userFileWritten(from.m_userFileWritten), m_data(data), m_path(from.m_path),
      m_current(std::make_unique<s_me_table>(this, 0, true)), m_user(std::make_unique<s_me_table>(this, 2, true)),
      m_database(std::make_unique<s_me_table>(this, 1, true)), m_source(from.m_source),
      m_tableIndex(from.m_tableIndex), m_formulaIndex(from.m_formulaIndex), m_pendingCode(from.m_pendingCode)
{
    m_current->CopyFrom(*from.m_current);
    m_user->CopyFrom(*from.m_user);
    m_database->CopyFrom(*from.m_database);
}

std::unique_ptr<s_mass> s_mass::CopyServing(const NuclearData* data) const
{
    return std::unique_ptr<s_mass>(new s_mass(*this, data));
}

s_mass::~s_mass() = default;

bool s_mass::massesAvailable() const { return !m_data || m_data->SetupStage >= 2; }

bool s_mass::SetParts(int a, int b, int c)
{
    m_source = a;
    m_tableIndex = b;
    m_formulaIndex = c;
    m_pendingCode = Code();
    LoadDatabaseTable();
    BuildCurrentTable();
    return true;
}

int s_mass::SetCode(int a, int b, int c)
{
    if (a == -1)
        a = m_pendingCode / 10000;
    if (b == -1)
        b = (m_pendingCode % 10000) / 100;
    if (c == -1)
        c = m_pendingCode % 100;
    m_pendingCode = MassTableCode(a, b, c);
    return m_pendingCode;
}

bool s_mass::ApplyPendingCode()
{
    if (m_pendingCode == Code())
        return false;
    const int formulaBefore = m_formulaIndex;
    m_source = m_pendingCode / 10000;
    m_tableIndex = (m_pendingCode % 10000) / 100;
    m_formulaIndex = m_pendingCode % 100;
    if (m_formulaIndex != formulaBefore)
        LoadDatabaseTable();
    BuildCurrentTable();
    return true;
}

s_me_table& s_mass::tableOfType(int type) const
{
    switch (type) {
    case 1: return *m_database;
    case 2: return *m_user;
    default: return *m_current;
    }
}

double s_mass::TableMassExcess(int A, int Z, double& error, int type)
{
    return tableOfType(type).MassExcess(A, Z, error);
}

double s_mass::TableMassExcessOf(const Celement& nucleus, double& error, int type)
{
    return tableOfType(type).MassExcessOf(nucleus, error);
}

int s_mass::TableFlag(int A, int Z, int type) const { return tableOfType(type).FlagOf(A, Z); }

int s_mass::TableFlagOf(const Celement& nucleus, int type) const
{
    return tableOfType(type).FlagOfNucleus(nucleus);
}

double s_mass::MassExcessByCode(double A, double Z, double& error, int code)
{
    if (A <= 0.0) {
        error = 0.0;
        return 0.0;
    }
    error = kMissingValue;
    if (code < 10000)
        return TableMassExcess(static_cast<int>(A), static_cast<int>(Z), error, code / 100);
    error = 0.0;
    return LiquidDropMassExcess(A, Z, code % 100, true);
}

void s_mass::SetTableEntry(int A, int Z, double value, double error, int flag)
{
    m_user->SetEntryFlagged(A, Z, value, error, flag);
}

bool s_mass::SaveExternalTable()
{
    if (!m_user->WriteFlagged(m_path))
        return false;
    if (m_source == 0 && m_tableIndex != 0)
        m_current->CopyFrom(*m_user);
    return true;
}

void s_mass::reportWriteFailure(const std::string& reason) const
{
    MessageBox("User mass table",
               "The user mass-excess file could not be created:\n" + m_path + "\n" + reason +
                   "\nThe user table is kept for this session only.",
               MB_OK | MB_ICONWARNING);
}

void s_mass::LoadDatabaseTable()
{
    m_database->Clear();
    if (DBF* table = m_data ? m_data->isotopeTable.get() : nullptr; table && table->open) {
        std::string text;
        for (int record = 1; record <= table->recordCount; ++record) {
            if (d_getrec(*table, record) != 0)
                break;
            d_getfld(*table, kFieldMassExcess, text);
            const double value = DatabaseNumber(text);
            if (value == kMissingValue)
                continue;
            d_getfld(*table, kFieldMassExcessError, text);
            const double error = DatabaseNumber(text);
            d_getfld(*table, kFieldA, text);
            const int A = static_cast<int>(ParseLeadingLong(text.c_str()));
            d_getfld(*table, kFieldZ, text);
            const int Z = static_cast<int>(ParseLeadingLong(text.c_str()));
            if (!s_me_table::inGrid(A, Z))
                continue;
            m_database->SetEntryFlagged(A, Z, value, error, 1);
            ++m_database->m_count;
        }
    }
    m_database->FillMissingElements();

    std::string report;
    if (m_user->Read(m_path, &report)) {
        m_user->FillMissingElements();
        if (!report.empty())
            MessageBox("User mass table",
                       "Some lines of the user mass-excess file\n" + m_path +
                           "\nwere skipped (a later save leaves them out):\n" + report,
                       MB_OK | MB_ICONWARNING);
        return;
    }
    m_user->CopyFrom(*m_database);
    // A file that is there but cannot be read (a folder, a broken link, no permission) is the user's:
    // it is never replaced by the database's table.
    std::error_code ec;
    const auto type = std::filesystem::symlink_status(ResolveStoredPath(m_path), ec).type();
    if (type != std::filesystem::file_type::not_found && !ec) {
        MessageBox("User mass table",
                   "The user mass-excess file could not be read:\n" + report +
                       "\nIt is left as it is; the user table starts from the database for this session.",
                   MB_OK | MB_ICONWARNING);
        return;
    }
    std::string reason;
    m_userFileWritten = m_user->WriteFlagged(m_path, &reason);
    if (!m_userFileWritten)
        reportWriteFailure(reason);
}

void s_mass::BuildCurrentTable()
{
    m_current->Clear();
    if (m_source == 0) {
        m_current->CopyFrom(m_tableIndex != 0 ? *m_user : *m_database);
        return;
    }
    if (!m_statusAt)
        return;
    const int code = Code();
    for (int Z = 1; Z <= s_me_table::kMaxZ; ++Z) {
        for (int N = 0; N <= s_me_table::kMaxN; ++N) {
            if (m_statusAt(Z, N) <= 0)
                continue;
            double error = 0.0;
            const double value = m_data ? zefo::MassExcessByCode(*m_data, Z + N, Z, error, code)
                                        : this->MassExcessByCode(Z + N, Z, error, code);
            m_current->SetEntryFlagged(Z + N, Z, value, error, 0);
        }
    }
}

void CreateMassTables(NuclearData& data, const s_paths& paths)
{
    data.mass = std::make_unique<s_mass>(paths, &data, 0, 0, 2);
    // A formula choice fills the table in use for the nuclei the status grid calls existing.
    data.mass->setStatusLookup([&data](int Z, int N) { return IsotopeStatusAt(data, Z, N); });
    const auto valueTable = [] {
        auto table = std::make_unique<s_me_table>(nullptr, 0, false);
        table->ClearFlag();
        return table;
    };
    data.betaHalfLives = valueTable();
    data.alphaHalfLives = valueTable();
    data.branchingRatios = valueTable();
}

int LoadMassTables(NuclearData& data, const s_paths& paths)
{
    if (!data.mass)
        CreateMassTables(data, paths);
    data.mass->LoadDatabaseTable();
    data.mass->BuildCurrentTable();
    int read = 0;
    s_me_table* const tables[3] = {data.betaHalfLives.get(), data.alphaHalfLives.get(),
                                   data.branchingRatios.get()};
    for (int i = 0; i < 3; ++i)
        read += tables[i]->Read(paths.halfLifeTables[i]) ? 1 : 0;
    return read;
}

} // namespace zefo
