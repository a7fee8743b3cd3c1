#include "selection/NucleusEntry.h"

#include "base/number_text.h"
#include "selection/status_names.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr std::size_t kCellReadLength = 14;   // the cells' text buffer holds 14 characters and the NUL
constexpr long kCellIntLimit = 1000000000;

} // namespace

int ReadCellInt(const EntryCells& cells, int id)
{
    const std::string text = cells.Read(id).substr(0, kCellReadLength);
    const long value = ParseLeadingLong(text.c_str());
    return static_cast<int>(std::clamp(value, -kCellIntLimit, kCellIntLimit));
}

std::string EntryStateText(int state)
{
    const char* name = state >= 0 && state < kStatusNameCount / 2 ? StatusNameTable(state) : nullptr;
    return name ? name : kBadEntryText;
}

void NucleusEntry::SetNucleus(const Celement& nucleus)
{
    m_nucleus.Assign(nucleus);
    m_zRefused = false;
}

void NucleusEntry::setNucleus(int Z, int N, int q)
{
    m_zRefused = !m_nucleus.SetZNQ(Z, std::max(N, 0), q);
}

std::optional<int> NucleusEntry::AChanged(EntryCells& cells)
{
    if (!m_cellsLive)
        return std::nullopt;
    int A = ReadCellInt(cells, entrycell::kA);
    if (A <= 0) {
        quietly([&] { cells.Write(entrycell::kA, "1"); });
        A = 1;
    }
    const int Z = m_nucleus.GetZ();
    setNucleus(Z, A - Z, m_nucleus.GetQ());
    return A != m_nucleus.GetA() ? 1 : 0;
}

std::optional<int> NucleusEntry::SymbolChanged(EntryCells& cells)
{
    if (!m_cellsLive)
        return std::nullopt;
    std::string symbol = cells.Read(entrycell::kSymbol).substr(0, kCellReadLength);
    if (symbol.size() == 1)
        symbol += ' ';   // symbols are kept two characters wide
    m_nucleus.Parse(symbol);
    m_zRefused = false;
    const int A = ReadCellInt(cells, entrycell::kA);
    const int Z = m_nucleus.GetZ();
    setNucleus(Z, A - Z, Z);
    quietly([&] { cells.Write(entrycell::kZ, StringPrintf("%d", m_nucleus.GetZ())); });
    return A != m_nucleus.GetA() ? 1 : 0;
}

std::optional<int> NucleusEntry::ZChanged(EntryCells& cells)
{
    if (!m_cellsLive)
        return std::nullopt;
    const int Z = ReadCellInt(cells, entrycell::kZ);
    const int A = ReadCellInt(cells, entrycell::kA);
    setNucleus(Z, A - Z, Z);
    quietly([&] { cells.Write(entrycell::kSymbol, m_nucleus.Name(7)); });
    return A != m_nucleus.GetA() ? 1 : 0;
}

void NucleusEntry::StepZ(int step)
{
    const int Z = m_nucleus.GetZ();
    const int N = m_nucleus.GetN();
    if ((step > 0 && Z < kMaxZ) || (step < 0 && Z > 1))
        setNucleus(Z + step, N, Z + step);
    else
        setNucleus(Z, N, Z);
}

void NucleusEntry::StepN(int step)
{
    const int Z = m_nucleus.GetZ();
    const int N = m_nucleus.GetN();
    if ((step > 0 && N < kMaxN) || (step < 0 && N > 0))
        setNucleus(Z, N + step, Z);
    else
        setNucleus(Z, N, Z);
}

void NucleusEntry::WriteCells(EntryCells& cells)
{
    quietly([&] {
        cells.Write(entrycell::kA, StringPrintf("%i", m_nucleus.GetA()));
        cells.Write(entrycell::kSymbol, m_nucleus.Name(7));
        cells.Write(entrycell::kZ, StringPrintf("%i", m_nucleus.GetZ()));
    });
}

void NucleusEntry::SetChargeState(EntryCells& cells, int q)
{
    m_nucleus.SetQ(std::min(q, m_nucleus.GetZ()));
    quietly([&] { cells.Write(entrycell::kQ, StringPrintf("%d", m_nucleus.GetQ())); });
}

std::optional<bool> NucleusEntry::Check(EntryCells& cells, int force, int status)
{
    if (!m_checkEnabled)
        return std::nullopt;
    m_state = status;
    const int typedA = ReadCellInt(cells, entrycell::kA);
    const int Z = m_nucleus.GetZ();
    const int q = m_nucleus.GetQ();
    const int A = m_nucleus.GetA();
    const bool good = !m_zRefused && Z >= 1 && Z <= kMaxZ && q >= 1 && q <= Z && A <= kMaxA && A >= Z
                      && typedA == A && force != 1;
    if (!good)
        m_state = kBadEntry;
    quietly([&] { cells.Write(entrycell::kStatus, EntryStateText(m_state)); });
    return good;
}

} // namespace zefo
