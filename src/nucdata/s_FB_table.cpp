#include "nucdata/s_FB_table.h"

#include "base/file_support.h"
#include "base/missing_value.h"
#include "base/number_text.h"
#include "base/text_lines.h"
#include "nucdata/NuclearData.h"
#include "options/s_paths.h"

#include <cmath>
#include <memory>
#include <string>

namespace zefo {

namespace {

double barrierOrNone(double value) { return value > 0.0 && std::isfinite(value) ? value : kMissingValue; }

// The search key A + 999 Z, computed where no int overflows.
long long keyOf(int A, int Z) { return A + 999LL * Z; }

// The largest A whose key names one nucleus.
constexpr int kMaxKeyA = 998;

} // namespace

s_FB_user::s_FB_user(int A, int Z, double inner, double outer)
    : m_A(A), m_Z(Z), m_key(static_cast<int>(keyOf(A, Z)))
{
    SetValues(inner, outer);
}

void s_FB_user::SetValues(double inner, double outer)
{
    m_inner = barrierOrNone(inner);
    m_outer = barrierOrNone(outer);
}

double s_FB_user::Value(int column) const
{
    switch (column) {
    case 0: return m_inner;
    case 1: return m_outer;
    case 2: return m_inner > m_outer ? m_inner : m_outer;   // -777 only when both are absent
    default: return kMissingValue;
    }
}

s_FB_table::s_FB_table(const char* path)
{
    if (path)
        Read(path);
}

bool s_FB_table::Read(const std::string& path)
{
    FileHandle file = OpenTextFile(path);
    if (!file)
        return false;
    // Whole lines of any length (a comment after the four fields stays on its line), ending in LF, CR LF
    // or CR.
    TextLineReader lines(file.get(), TextLineReader::kNoLimit);
    for (std::string line; lines.next(line);) {
        if (line.empty() || line[0] == '#')
            continue;
        int Z = 0, A = 0;
        double inner = kMissingValue, outer = kMissingValue;
        const char* p = ReadIntToken(Z, line.c_str());
        if (p)
            p = ReadIntToken(A, p);
        if (p)
            p = ReadDoubleToken(inner, p);
        if (!p || Z <= 0 || A < Z || A > kMaxKeyA)
            continue;
        ReadDoubleToken(outer, p);
        Add(A, Z, inner, outer);
    }
    return true;
}

void s_FB_table::Add(int A, int Z, double inner, double outer)
{
    if (Find(A, Z)) {
        m_entries[m_current].SetValues(inner, outer);
        return;
    }
    m_index.emplace(keyOf(A, Z), static_cast<int>(m_entries.size()));
    m_entries.emplace_back(A, Z, inner, outer);
}

bool s_FB_table::Find(int A, int Z)
{
    // A search through the entries per line made reading a long file quadratic.
    const auto found = m_index.find(keyOf(A, Z));
    m_current = found == m_index.end() ? -1 : found->second;
    return m_current >= 0;
}

double s_FB_table::Barrier(int A, int Z, int column)
{
    if (m_entries.empty())
        return kEmptyTable;
    if (!Find(A, Z))
        return kAbsentNucleus;
    return m_entries[m_current].Value(column);
}

s_FB_table* FissionBarrierTableOfModel(NuclearData& data, const s_paths& paths, int model)
{
    // Model 3 reads the second file of the path record, 4 the first, 5 and 6 the third and fourth.
    int index;
    switch (model) {
    case 3: index = 1; break;
    case 4: index = 0; break;
    case 5: index = 2; break;
    case 6: index = 3; break;
    default: return nullptr;
    }
    std::unique_ptr<s_FB_table>& table = data.fissionBarrierTables[index];
    if (!table) {
        // The settings reader makes the names full; a name still relative is taken in the installation's bin.
        std::string path = paths.fissionBarrierFiles[index];
        MakeFullPath(path, paths.binFolder());
        table = std::make_unique<s_FB_table>(path.c_str());
    }
    return table.get();
}

} // namespace zefo
