#include "nucdata/s_ionization.h"

#include "nucdata/mass_lookup.h"

#include "base/number_text.h"
#include "base/text_lines.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {
// The digit 0..7 after the last '.' of a note (its first character when it has none), else 0.
int noteClassOf(const std::string& note)
{
    const std::size_t dot = note.rfind('.');
    const std::size_t at = dot == std::string::npos ? 0 : dot + 1;
    if (at >= note.size())
        return 0;
    const char c = note[at];
    return c >= '0' && c <= '7' ? c - '0' : 0;
}
} // namespace

int s_ion_local::Set(double energy_eV, bool owns, std::shared_ptr<const std::string> note)
{
    Clear();
    if (owns && !note)
        return -1;
    energy = energy_eV;
    ownsNote = owns;
    m_note = owns ? std::make_shared<const std::string>(*note) : std::move(note);
    noteClass = m_note ? noteClassOf(*m_note) : 0;
    return 0;
}

int s_ion_local::Clear()
{
    int result = 0;
    boundTotal = 0.0;
    noteClass = 0;
    if (energy != 0.0)
        result += 1;
    energy = 0.0;
    if (ownsNote && m_note)
        result += 2;
    ownsNote = false;
    m_note.reset();
    return result;
}

s_ionization::s_ionization(const std::string& path) : m_elements(kMaxZ + 1)
{
    for (int Z = 0; Z <= kMaxZ; ++Z)
        m_elements[Z].states.resize(std::max(Z, 1));
    readFile(path);
    CountNuclearMassChange();   // a new table: ion masses remembered from the old one are computed again
}

void s_ionization::readFile(const std::string& path)
{
    FileHandle in = OpenTextFile(path);
    if (!in) {
        m_status = -1;
        return;
    }
    TextLineReader lines(in.get(), kMaxLineLength);
    for (std::string line; lines.next(line);) {
        if (readLine(line))
            ++m_stored;
        else
            ++m_rejected;
    }
    computeTotals();
}

bool s_ionization::readLine(const std::string& line)
{
    int Z = 0, k = 0, flag = 0;
    double energy = 0.0;
    const char* p = ReadIntToken(Z, line.c_str());
    if (p)
        p = ReadIntToken(k, p);
    if (p)
        p = ReadDoubleToken(energy, p);
    if (!p)
        return false;   // each of the first three numbers must be followed by more text
    p = ReadIntToken(flag, p);
    if (flag != 0 && !p)
        return false;   // a note was announced but the line ends
    // Only entries of the table are stored; a negative energy (or a word read as -777) would corrupt the
    // totals of every lower charge state.
    if (Z < 1 || Z > kMaxZ || k < 1 || k > Z || !(energy >= 0.0) || !std::isfinite(energy))
        return false;

    std::shared_ptr<const std::string> note = m_lastNote;
    if (flag != 0) {
        if (*p == ',')
            ++p;
        note = std::make_shared<const std::string>(p);
    }
    m_elements[Z].states[Z - k].Set(energy, flag != 0, note);
    if (flag != 0)
        m_lastNote = m_elements[Z].states[Z - k].SharedNote();
    return true;
}

void s_ionization::computeTotals()
{
    for (int Z = 1; Z <= kMaxZ; ++Z) {
        double sum = 0.0;
        auto& states = m_elements[Z].states;
        for (int q = static_cast<int>(states.size()) - 1; q >= 0; --q) {
            sum += states[q].energy;
            states[q].boundTotal = sum;
        }
    }
}

const s_ion_local* s_ionization::GetEntry(int Z, int q) const
{
    if (Z < 0)
        return nullptr;
    const s_ion_z& element = m_elements[std::min(Z, kMaxZ)];
    if (q < 0 || q >= element.count())
        return nullptr;
    return &element.states[q];
}

s_ion_local* s_ionization::GetEntry(int Z, int q)
{
    return const_cast<s_ion_local*>(static_cast<const s_ionization&>(*this).GetEntry(Z, q));
}

double s_ionization::GetEnergy(int Z, int q) const
{
    const s_ion_local* entry = GetEntry(Z, q);
    return entry ? entry->boundTotal : 0.0;
}

std::string s_ionization::GetShellText(int Z, int q) const
{
    const s_ion_local* entry = q < Z ? GetEntry(Z, q) : nullptr;
    return entry && entry->Note() ? std::string(entry->Note()) : std::string(" ");
}

double s_ionization::GetIonisationEnergy(int Z, int q) const
{
    const s_ion_local* entry = q < Z ? GetEntry(Z, q) : nullptr;
    return entry ? entry->energy : 0.0;
}

int s_ionization::GetOuterShell(int Z, int q) const
{
    const s_ion_local* entry = q < Z ? GetEntry(Z, q) : nullptr;
    return entry ? entry->noteClass : 0;
}

} // namespace zefo
