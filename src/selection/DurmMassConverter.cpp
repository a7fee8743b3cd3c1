#include "selection/DurmMassConverter.h"

#include "base/file_support.h"
#include "base/missing_value.h"
#include "base/number_text.h"
#include "base/text_lines.h"
#include "nucdata/s_me_table.h"

#include <array>
#include <cmath>
#include <vector>

namespace zefo {

namespace {

constexpr int kMaxZ = s_me_table::kMaxZ;
constexpr int kMaxN = s_me_table::kMaxN;

// A value per nucleus (Z 0..200, N 0..500) with the lowest and highest A held per Z. Doubles, not the
// floats of s_me_table: a binding energy of 1600 MeV in single precision is good to 1e-4 MeV only, which
// the sixth digit of a mass excess of a few MeV does not survive.
class Grid {
public:
    Grid() : m_values((kMaxZ + 1) * (kMaxN + 1), kMissingValue)
    {
        m_minA.fill(kMissingValue);
        m_maxA.fill(kMissingValue);
    }

    void set(int A, int Z, double value)
    {
        if (!inGrid(A, Z))
            return;
        m_values[index(A, Z)] = value;
        if (m_minA[Z] == kMissingValue || A < m_minA[Z])
            m_minA[Z] = A;
        if (m_maxA[Z] == kMissingValue || A > m_maxA[Z])
            m_maxA[Z] = A;
    }
    // -777 for a nucleus not held or outside the grid.
    double get(int A, int Z) const { return inGrid(A, Z) ? m_values[index(A, Z)] : kMissingValue; }
    bool holds(int Z) const { return m_maxA[Z] != kMissingValue; }
    int minA(int Z) const { return m_minA[Z]; }
    int maxA(int Z) const { return m_maxA[Z]; }

private:
    static bool inGrid(int A, int Z) { return Z >= 0 && Z <= kMaxZ && A - Z >= 0 && A - Z <= kMaxN; }
    static std::size_t index(int A, int Z) { return std::size_t(Z) * (kMaxN + 1) + std::size_t(A - Z); }
    std::vector<double> m_values;
    std::array<int, kMaxZ + 1> m_minA{}, m_maxA{};
};

double mean(double a, double b) { return 0.5 * (a + b); }
bool known(double value) { return !IsMissing(value); }

// Beyond this a number is no binding energy or gap and would not survive the mass-excess file's floats.
constexpr double kLargestValue_MeV = 1e30;
bool usable(double value) { return std::isfinite(value) && std::fabs(value) < kLargestValue_MeV; }

} // namespace

struct DurmMassConverter::WorkTables {
    Grid binding;      // E, MeV
    Grid protonGap;    // P, MeV
    Grid neutronGap;   // G, MeV
};

DurmMassConverter::DurmMassConverter() = default;
DurmMassConverter::~DurmMassConverter() = default;

int DurmMassConverter::ReadMassFile(const std::string& path, bool store)
{
    FileHandle in = OpenTextFile(path);
    if (!in)
        return -1;
    m_counts = {0, 0, 0};
    TextLineReader reader(in.get(), kMaxLineLength);
    for (std::string line; reader.next(line);) {
        ++m_counts.totalLines;
        if (!line.empty() && (line[0] == '!' || line[0] == ';')) {
            ++m_counts.commentLines;
            continue;
        }
        // Each reader returns null when the line holds nothing after the token it read.
        int Z = 0, N = 0;
        double binding = kMissingValue, protonGap = kMissingValue, neutronGap = kMissingValue;
        const char* p = ReadIntToken(Z, line.c_str());
        if (!p)
            continue;
        p = ReadIntToken(N, p);
        if (!p || Z < 1 || Z > 200 || N < 0 || N > 500)
            continue;
        p = ReadDoubleToken(binding, p);
        if (!p)
            continue;
        p = ReadDoubleToken(protonGap, p);
        if (!p)
            continue;
        ReadDoubleToken(neutronGap, p);
        if (IsMissing(neutronGap) || !usable(binding) || !usable(protonGap) || !usable(neutronGap))
            continue;
        ++m_counts.dataRows;
        if (store && m_tables) {
            const int A = Z + N;
            m_tables->binding.set(A, Z, binding);
            m_tables->protonGap.set(A, Z, protonGap);
            m_tables->neutronGap.set(A, Z, neutronGap);
        }
    }
    return m_counts.dataRows;
}

void DurmMassConverter::fillOddNuclei()
{
    Grid& E = m_tables->binding;
    Grid& P = m_tables->protonGap;
    Grid& G = m_tables->neutronGap;
    // Three passes over the even-Z rows, each over the A range the row had when read: odd N first, since
    // the odd-odd nuclei of the last pass take their neighbours from it.
    const auto forEachEvenEven = [&E](auto&& step) {
        for (int Z = 2; Z <= 198; Z += 2) {
            if (!E.holds(Z))
                continue;
            const int lastA = E.maxA(Z);
            for (int A = E.minA(Z); A < lastA; A += 2)
                step(A, Z);
        }
    };
    // Odd N between two isotopes: the mean binding energy plus the mean neutron gap.
    forEachEvenEven([&](int A, int Z) {
        const double g1 = G.get(A, Z), g2 = G.get(A + 2, Z), e1 = E.get(A, Z), e2 = E.get(A + 2, Z);
        if (!known(g1) || !known(g2) || !known(e1) || !known(e2))
            return;
        const double g = mean(g1, g2);
        E.set(A + 1, Z, mean(e1, e2) + g);
        G.set(A + 1, Z, g);
        if (known(P.get(A, Z)) && known(P.get(A + 2, Z)))
            P.set(A + 1, Z, mean(P.get(A, Z), P.get(A + 2, Z)));
    });
    // Odd Z, even N between two isotones: the mean binding energy plus the mean proton gap.
    forEachEvenEven([&](int A, int Z) {
        const double p1 = P.get(A, Z), p2 = P.get(A + 2, Z + 2), e1 = E.get(A, Z), e2 = E.get(A + 2, Z + 2);
        if (!known(p1) || !known(p2) || !known(e1) || !known(e2))
            return;
        const double g = mean(p1, p2);
        E.set(A + 1, Z + 1, mean(e1, e2) + g);
        P.set(A + 1, Z + 1, g);
    });
    // Odd Z, odd N between the odd-N isotones of the rows below and above.
    forEachEvenEven([&](int A, int Z) {
        const double p1 = P.get(A + 1, Z), p2 = P.get(A + 3, Z + 2);
        const double e1 = E.get(A + 1, Z), e2 = E.get(A + 3, Z + 2);
        if (!known(p1) || !known(p2) || !known(e1) || !known(e2))
            return;
        const double g = mean(p1, p2);
        E.set(A + 2, Z + 1, mean(e1, e2) + g);
        P.set(A + 2, Z + 1, g);
    });
}

Result<std::string> DurmMassConverter::Convert(const std::string& path)
{
    const std::string output = OutputFileFor(path);
    // A table that already ends in ".zmx" would be replaced by its own conversion.
    if (output == path)
        return Result<std::string>::failure(-3, "The mass table " + path + " would be overwritten by its own "
                                                "conversion; rename it to another extension than .zmx.");
    m_tables = std::make_unique<WorkTables>();
    const int rows = ReadMassFile(path, true);
    if (rows <= 0) {
        m_tables.reset();
        if (rows < 0)
            return Result<std::string>::failure(-1, "Could not read the mass table " + path + ".");
        return Result<std::string>::failure(0, "The mass table " + path + " holds no data row (Z, N, binding "
                                               "energy, proton gap and neutron gap).");
    }
    fillOddNuclei();

    // The value table of the file: no extrapolation into gaps.
    s_me_table massExcess(nullptr, 2, false);
    massExcess.ClearFlag();
    const Grid& E = m_tables->binding;
    for (int Z = 2; Z <= 199; ++Z) {
        if (!E.holds(Z))
            continue;
        for (int A = E.minA(Z); A <= E.maxA(Z); ++A)
            if (const double e = E.get(A, Z); known(e))
                massExcess.SetEntry(A, Z, MassExcessFromBinding(e, A, Z), kMissingValue);
    }
    m_tables.reset();

    std::string error;
    if (!massExcess.Write(output, &error))
        return Result<std::string>::failure(-2, error);
    return Result<std::string>::success(output);
}

std::string DurmMassConverter::OutputFileFor(const std::string& path)
{
    std::string output = path;
    RemoveExtension(output);
    return output + ".zmx";
}

} // namespace zefo
