#include "nucdata/s_me_table.h"

#include "nucdata/Celement.h"
#include "nucdata/Extrapolation.h"
#include "nucdata/liquid_drop.h"
#include "nucdata/mass_lookup.h"
#include "nucdata/s_mass.h"
#include "numerics/scoped_restore.h"
#include "base/number_text.h"
#include "base/text_lines.h"
#include "platform/AtomicFile.h"
#include "platform/stored_path.h"
#include "nucdata/NuclearData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zefo {

namespace {

constexpr int kGridSize = (s_me_table::kMaxZ + 1) * s_me_table::kRowLength;
constexpr float kMissingFloat = kMissingValue;   // the marker in the float storage
constexpr std::size_t kMaxLineLength = 199;
constexpr int kMaxReportedLines = 20;   // skipped lines named one by one in a read's report

// Hydrogen isotopes 1H..7H (mass excess and uncertainty, MeV) that every table read from a file starts with.
struct PresetEntry { int A; double value, error; };
constexpr PresetEntry kHydrogenPresets[] = {
    {1, 7.289, 1e-07},      {2, 13.1357, 1.5e-07},   {3, 14.9498, 2.21e-06}, {4, 24.6211, 0.1},
    {5, 32.8924, 0.089443}, {6, 41.8757, 0.25413},   {7, 47.9351, 0.35157},
};

// " %.6e" without the C locale: the GUI may switch it to one with a decimal comma, which the token
// readers would split at.
void appendScientific(std::string& out, double value)
{
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
    out.append(buffer, result.ptr);
}

void appendInt(std::string& out, int value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

} // namespace

s_me_table::s_me_table(s_mass* owner, int kind, bool withFlags)
    : m_withFlags(withFlags), m_owner(owner), m_kind(kind), m_values(kGridSize), m_errors(kGridSize)
{
    if (m_withFlags)
        m_flags.resize(kGridSize);
    Clear();
}

// Every change of an entry counts in the mass generation (ion masses remembered from the older entries are
// then computed again), except the entries a lookup of a gap stores, which count in the owner's GapsFilled.
void s_me_table::Clear()
{
    CountNuclearMassChange();
    std::fill(m_values.begin(), m_values.end(), kMissingFloat);
    std::fill(m_errors.begin(), m_errors.end(), kMissingFloat);
    std::fill(m_flags.begin(), m_flags.end(), std::int16_t{0});
    m_minA.fill(kMissingValue);
    m_maxA.fill(kMissingValue);
    m_count = 0;
}

bool s_me_table::inGrid(int A, int Z)
{
    return A >= 1 && A <= kMaxA && Z >= 0 && Z <= kMaxZ && A - Z >= 0 && A - Z <= kMaxN;
}

void s_me_table::SetEntry(int A, int Z, double value, double error)
{
    if (!inGrid(A, Z))
        return;
    if (m_fillingGap && m_owner)
        m_owner->CountGapFilled();
    else
        CountNuclearMassChange();
    const int i = indexOf(A, Z);
    m_values[i] = static_cast<float>(value);
    m_errors[i] = static_cast<float>(error);
    if (m_maxA[Z] == kMissingValue) {
        m_minA[Z] = m_maxA[Z] = A;
    } else {
        m_minA[Z] = std::min(m_minA[Z], A);
        m_maxA[Z] = std::max(m_maxA[Z], A);
    }
}

void s_me_table::SetOrExtrapolate(int A, int Z, double value, double error)
{
    if (!inGrid(A, Z))
        return;
    const bool extrapolate = value == kMissingValue;
    if (extrapolate)
        value = ExtrapolateMassExcess(*this, A, Z, error);
    SetEntry(A, Z, value, error);
    if (extrapolate && m_withFlags)
        m_flags[indexOf(A, Z)] = 0;
}

void s_me_table::SetEntryFlagged(int A, int Z, double value, double error, int flag)
{
    SetOrExtrapolate(A, Z, value, error);
    if (m_withFlags && flag >= 0 && inGrid(A, Z))
        m_flags[indexOf(A, Z)] = static_cast<std::int16_t>(flag);
}

double s_me_table::MassExcess(int A, int Z, double& error)
{
    if (m_owner) {
        if (Z == 0)
            return (A - Z) * kNeutronMassExcess_MeV;
        // Before the isotope grids exist nothing may depend on a mass; the mass number stands in.
        if (!m_owner->massesAvailable())
            return A;
    }
    if (Z < 0 || Z > kMaxZ || A - Z > kMaxN) {
        error = kMissingValue;
        return 0.0;
    }
    if (!inGrid(A, Z)) {   // N < 0 or A outside 1..700: no such nucleus
        error = kMissingValue;
        return kMissingValue;
    }
    const int i = indexOf(A, Z);
    if (m_values[i] == kMissingFloat && m_extrapolateOnDemand) {
        const ScopedRestore<bool> filling(m_fillingGap, true);
        SetOrExtrapolate(A, Z, kMissingValue, kMissingValue);
    }
    error = m_errors[i];
    return m_values[i];
}

double s_me_table::MassExcessOf(const Celement& nucleus, double& error)
{
    return MassExcess(nucleus.GetA(), nucleus.GetZ(), error);
}

bool s_me_table::IsKnown(int A, int Z) const
{
    return inGrid(A, Z) && m_values[indexOf(A, Z)] != kMissingFloat;
}

int s_me_table::FlagOf(int A, int Z) const
{
    if (!m_withFlags)
        return kMissingValue;
    return inGrid(A, Z) ? m_flags[indexOf(A, Z)] : 0;
}

int s_me_table::FlagOfNucleus(const Celement& nucleus) const { return FlagOf(nucleus.GetA(), nucleus.GetZ()); }

bool s_me_table::Read(const std::string& path, std::string* report)
{
    if (report)
        report->clear();
    FileHandle in = OpenTextFile(ResolveStoredPath(path), report);
    if (!in)
        return false;

    // The whole file is read before the table changes: a file that fails on the way leaves it as it was.
    struct Entry { int A, Z; double value, error; };
    std::vector<Entry> entries;
    int skipped = 0;
    const auto skip = [&](int lineNumber, const char* why) {
        if (report && ++skipped <= kMaxReportedLines)
            *report += StringPrintf("line %d: %s; the line was skipped.\n", lineNumber, why);
    };
    TextLineReader lines(in.get(), kMaxLineLength);
    for (std::string line; lines.next(line);) {
        // Comments: '!' lines, and '#' lines as other tables write them.
        if (!line.empty() && (line[0] == '!' || line[0] == '#'))
            continue;
        // A blank line is skipped: ending the table there would silently drop every entry after it.
        if (!SkipSeparators(line.c_str()))
            continue;
        if (lines.hasNul()) {
            skip(lines.lineNumber(), "it holds a NUL byte");
            continue;
        }
        int key = 0;
        const char* p = ReadIntToken(key, line.c_str());
        if (key <= 0 || !p || !SkipSeparators(p)) {
            skip(lines.lineNumber(), key <= 0 ? "no key Z*1000+N" : "a key without a value");
            continue;
        }
        double value = kMissingValue;
        p = ReadDoubleToken(value, p);
        const int Z = key / 1000;
        const int N = key % 1000;
        if (Z < 1 || Z > kMaxZ || N > kMaxN || value == kMissingValue)
            continue;
        double error = kMissingValue;
        if (p)
            ReadDoubleToken(error, p);
        // The table keeps floats: a larger number would be stored as infinite.
        constexpr double kLargest = std::numeric_limits<float>::max();
        if (!(std::fabs(value) <= kLargest) || !(std::fabs(error) <= kLargest)) {
            skip(lines.lineNumber(), "a number too large for the table");
            continue;
        }
        entries.push_back({Z + N, Z, value, error});
    }
    if (lines.failed()) {
        if (report)
            *report =
                StringPrintf("\"%s\" could not be read after line %d.", path.c_str(), lines.lineNumber());
        return false;
    }
    if (report && skipped > kMaxReportedLines)
        *report += StringPrintf("... and %d more lines.\n", skipped - kMaxReportedLines);

    Clear();
    for (const PresetEntry& h : kHydrogenPresets)
        SetEntryFlagged(h.A, 1, h.value, h.error, 1);
    for (const Entry& e : entries)
        SetEntryFlagged(e.A, e.Z, e.value, e.error, 1);
    m_count = static_cast<int>(entries.size());
    return true;
}

bool s_me_table::write(const std::string& path, bool flaggedOnly, std::string* error) const
{
    std::string text;
    for (int Z = 1; Z <= kMaxZ; ++Z) {
        if (m_maxA[Z] == kMissingValue)
            continue;
        for (int A = m_minA[Z]; A <= m_maxA[Z]; ++A) {
            const int i = indexOf(A, Z);
            if (m_values[i] == kMissingFloat)
                continue;
            if (flaggedOnly && m_withFlags && m_flags[i] == 0)
                continue;
            appendInt(text, Z * 1000 + (A - Z));
            text += ' ';
            appendScientific(text, m_values[i]);
            if (m_errors[i] != kMissingFloat) {
                text += ' ';
                appendScientific(text, m_errors[i]);
            }
            text += '\n';
        }
    }
    return WriteFileAtomically(ResolveStoredPath(path), text, error);
}

bool s_me_table::Write(const std::string& path, std::string* error) const { return write(path, false, error); }

bool s_me_table::WriteFlagged(const std::string& path, std::string* error) const
{
    return write(path, true, error);
}

void s_me_table::CopyFrom(const s_me_table& other)
{
    CountNuclearMassChange();
    m_minA = other.m_minA;
    m_maxA = other.m_maxA;
    m_values = other.m_values;
    m_errors = other.m_errors;
    m_count = other.m_count;
    if (!m_withFlags)
        return;
    if (other.m_withFlags) {
        m_flags = other.m_flags;
        return;
    }
    for (int i = 0; i < kGridSize; ++i)
        m_flags[i] = m_values[i] != kMissingFloat ? 1 : 0;
}

int s_me_table::FillMissingElements()
{
    if (!m_owner)
        return 0;
    const int formula = m_owner->GetFormulaIndex();
    // The formula's mass excess; nothing (0) for A <= 0, as the mass source codes give it.
    const auto F = [formula](int A, int Z) { return A <= 0 ? 0.0 : LiquidDropMassExcess(A, Z, formula, true); };
    int lastMinN = -1, lastMaxN = -1;
    int seeded = 0;
    for (int Z = 1; Z <= kMaxZ; ++Z) {
        if (m_maxA[Z] != kMissingValue) {
            lastMinN = m_minA[Z] - Z;
            lastMaxN = m_maxA[Z] - Z;
            continue;
        }
        // The row below, at the middle of the last known N range, says how far the table lies from the
        // formula there; the seed keeps that offset: F - (F - T)_below, the same sign as the extrapolation
        // of a gap takes. (Adding F - T instead would flip the offset from one empty row to the next.)
        const int mid = (lastMinN + lastMaxN) / 2;
        const int P = Z - 2 <= 0 ? 1 : Z - 1;
        double errorT = 0.0;
        const double T = mid + P <= 0 ? 0.0 : MassExcess(mid + P, P, errorT);
        if (!inGrid(mid + Z, Z))
            continue;
        SetEntryFlagged(mid + Z, Z, F(mid + Z, Z) - (F(mid + P, P) - T), errorT, 0);
        ++seeded;
    }
    return seeded;
}

double ExtrapolateMassExcess(s_me_table& table, int A, int Z, double& error)
{
    error = kMissingValue;
    s_mass* owner = table.m_owner;
    if (!owner || !s_me_table::inGrid(A, Z))
        return kMissingValue;
    if (owner->GetMassSource() != 0)
        return owner->MassExcessByCode(A, Z, error, owner->Code());

    // Grow the row one nucleus at a time towards A, so every nucleus in between is filled on the way.
    if (table.m_maxA[Z] != kMissingValue) {
        while (A >= table.m_maxA[Z] + 2) {
            const int before = table.m_maxA[Z];
            table.SetEntryFlagged(before + 1, Z, kMissingValue, kMissingValue, 0);
            if (table.m_maxA[Z] == before)
                break;
        }
        while (A <= table.m_minA[Z] - 2) {
            const int before = table.m_minA[Z];
            table.SetEntryFlagged(before - 1, Z, kMissingValue, kMissingValue, 0);
            if (table.m_minA[Z] == before)
                break;
        }
    }

    // Up to three known isotopes nearest in N (the first found wins a tie).
    std::array<int, 3> picks = {-1, -1, -1};
    if (table.m_maxA[Z] != kMissingValue) {
        for (int k = 0; k < 3; ++k) {
            int best = 1000;
            for (int a = table.m_minA[Z]; a <= table.m_maxA[Z]; ++a) {
                if (!table.IsKnown(a, Z) || std::find(picks.begin(), picks.begin() + k, a) != picks.begin() + k)
                    continue;
                if (std::abs(a - A) < best) {
                    best = std::abs(a - A);
                    picks[k] = a;
                }
            }
        }
    }

    const int formula = owner->GetFormulaIndex();
    const double F = LiquidDropMassExcess(A, Z, formula, true);
    double xs[3], ds[3], es[3];
    double sumW = 0.0, sumWD = 0.0, sumWE = 1e-8;
    int n = 0, measured = 0;
    for (int k = 0; k < 3; ++k) {
        if (picks[k] < 0)
            continue;
        const int i = s_me_table::indexOf(picks[k], Z);
        const double T = table.m_values[i];
        const double tableError = table.m_errors[i];
        const double weight = 3 - k;
        const bool errorKnown = tableError != kMissingValue;
        xs[n] = picks[k];
        ds[n] = LiquidDropMassExcess(picks[k], Z, formula, true) - T;
        es[n] = errorKnown ? std::clamp(std::fabs(tableError), 0.01, 10.0) : 1.0;
        sumW += weight;
        sumWD += weight * ds[n];
        if (errorKnown)
            sumWE += weight * es[n] * es[n];
        if (table.FlagOf(picks[k], Z) == 1)
            ++measured;
        ++n;
    }
    if (n == 0)   // no isotope of this element is known at all: the bare formula, uncertainty unknown
        return F;

    const double meanShift = sumWD / sumW;
    const double sigma = std::sqrt(sumWE / sumW);
    const double fromMean = F - meanShift;

    bool trendFitted = false;
    double fromTrend = 0.0, trendError = 0.0;
    if (n >= 2) {
        Extrapolation line(n, xs, ds, es);
        if (line.Fit() > 0) {
            const double shift = line.Evaluate(A, trendError);
            trendError = std::clamp(trendError, 0.001, 100.0);
            fromTrend = F - shift;
            trendFitted = true;
        }
    }
    // The trend counts more the more of the neighbours were measured rather than extrapolated themselves.
    double weightOfMean = 1.0;
    if (trendFitted && measured >= 1)
        weightOfMean = static_cast<double>(n + 1 - measured) / (n + 1);
    error = std::sqrt(trendError * trendError * (1.0 - weightOfMean) + sigma * sigma * weightOfMean);
    return (1.0 - weightOfMean) * fromTrend + weightOfMean * fromMean;
}

double LookupMassTable(s_me_table& table, const Celement& nucleus, double& error)
{
    return table.MassExcessOf(nucleus, error);
}

} // namespace zefo
