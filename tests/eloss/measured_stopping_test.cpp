// The default stopping model against measured stopping powers of heavy ions: Ca, Xe, Pb and Bi in 60 solids
// and gases at 1-880 MeV/u (tests/eloss/data, a selection of the IAEA database of measured electronic stopping
// powers, doi 10.1016/j.nimb.2024.165336; every point with its own publication). The deviation of a point is
// model / measured - 1, the model summed over the elements of the target with their mass fractions.
#include "eloss/element_data.h"
#include "eloss/stopping.h"
#include "support/tab_separated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace zefo;

namespace {
struct Atoms {
    int Z;
    double count;
};

// The targets of the data file by the file's names.
const std::map<std::string, std::vector<Atoms>>& targetCompositions()
{
    static const std::map<std::string, std::vector<Atoms>> targets = [] {
        std::map<std::string, std::vector<Atoms>> t = {
            {"H2", {{1, 2}}},
            {"N2", {{7, 2}}},
            {"CH4", {{6, 1}, {1, 4}}},
            {"CO2", {{6, 1}, {8, 2}}},
            {"CF4", {{6, 1}, {9, 4}}},
            {"Butane", {{6, 4}, {1, 10}}},
            {"Polycarbonate", {{6, 16}, {1, 14}, {8, 3}}},
            {"NE-111", {{6, 1}, {1, 1.1}}},
            {"mica (muscovite KAl3Si3H2O12)", {{19, 1}, {13, 3}, {14, 3}, {1, 2}, {8, 12}}},
        };
        const std::pair<const char*, int> elements[] = {
            {"He", 2},  {"Be", 4},  {"C", 6},   {"Ne", 10}, {"Mg", 12}, {"Al", 13}, {"Si", 14}, {"Ar", 18},
            {"Ti", 22}, {"V", 23},  {"Cr", 24}, {"Mn", 25}, {"Fe", 26}, {"Co", 27}, {"Ni", 28}, {"Cu", 29},
            {"Zn", 30}, {"Kr", 36}, {"Zr", 40}, {"Nb", 41}, {"Mo", 42}, {"Rh", 45}, {"Pd", 46}, {"Ag", 47},
            {"Cd", 48}, {"In", 49}, {"Sn", 50}, {"Xe", 54}, {"Ho", 67}, {"Yb", 70}, {"Lu", 71}, {"Ta", 73},
            {"W", 74},  {"Re", 75}, {"Ir", 77}, {"Pt", 78}, {"Au", 79}, {"Pb", 82}, {"Bi", 83}, {"Th", 90},
        };
        for (const auto& [symbol, Z] : elements)
            t[symbol] = {{Z, 1.0}};
        return t;
    }();
    return targets;
}

struct MeasuredPoint {
    int Zp = 0;
    double A = 0.0;
    std::string ion, target, ref;
    bool gas = false;
    double E = 0.0, S = 0.0;
    double deviation = 0.0;   // model / measured - 1
};

// Sets that look derived rather than measured: integer-MeV/u grids without uncertainties (Kul1998, Kul1999,
// from range data or a curve) and effective charges derived from another set (Gs1983a).
bool derivedSet(const std::string& ref) { return ref == "Kul1998" || ref == "Kul1999" || ref == "Gs1983a"; }

double defaultModel(const MeasuredPoint& p, const std::vector<Atoms>& atoms)
{
    double mass = 0.0;
    for (const auto& a : atoms)
        mass += a.count * ElementMass_u(a.Z);
    double s = 0.0;
    for (const auto& a : atoms) {
        const double Mt = ElementMass_u(a.Z);
        s += a.count * Mt / mass * dedx(p.Zp, a.Z, p.A, Mt, nullptr, 0.0, 1.0, p.E, p.gas ? 1 : 0, 1);
    }
    return s;
}

// The points of the data file with the default model's deviation; an empty list (and a failure) when the file
// cannot be read or names a target the table above lacks.
const std::vector<MeasuredPoint>& measuredPoints()
{
    static const std::vector<MeasuredPoint> points = [] {
        std::vector<MeasuredPoint> out;
        const auto rows = test::ReadTabSeparatedRows(ZEFO_ELOSS_TEST_DATA "/heavy_ion_stopping_measured.tsv", 9);
        if (!rows)
            return out;
        for (const std::vector<std::string>& cells : *rows) {
            MeasuredPoint p;
            p.Zp = std::stoi(cells[0]);
            p.A = std::stod(cells[1]);
            p.ion = cells[2];
            p.target = cells[3];
            p.gas = cells[4] == "g";
            p.E = std::stod(cells[5]);
            p.S = std::stod(cells[6]);
            p.ref = cells[8];
            const auto target = targetCompositions().find(p.target);
            if (target == targetCompositions().end())
                return std::vector<MeasuredPoint>{};
            p.deviation = defaultModel(p, target->second) / p.S - 1.0;
            out.push_back(p);
        }
        return out;
    }();
    return points;
}

// Quantile q of values (linear between the order statistics).
double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto i = static_cast<std::size_t>(at);
    if (i + 1 >= values.size())
        return values.back();
    return values[i] + (at - static_cast<double>(i)) * (values[i + 1] - values[i]);
}

enum class Selection { Measured, MeasuredSolids, MeasuredGases, Derived };

bool selected(const MeasuredPoint& p, Selection selection)
{
    switch (selection) {
    case Selection::Measured:
        return !derivedSet(p.ref);
    case Selection::MeasuredSolids:
        return !derivedSet(p.ref) && !p.gas;
    case Selection::MeasuredGases:
        return !derivedSet(p.ref) && p.gas;
    case Selection::Derived:
        return derivedSet(p.ref);
    }
    return false;
}
} // namespace

TEST(MeasuredHeavyIonStopping, TheDataFileIsReadWhole)
{
    ASSERT_EQ(measuredPoints().size(), 439u) << "tests/eloss/data/heavy_ion_stopping_measured.tsv unread or changed";
}

// Per energy band (from lo, below hi) and per ion: the median of the signed deviation and the median and 90th
// percentile of its size. The default model gives (measured sets):
//   1-5 MeV/u: -1.7 % / 5.7 % / 12.8 %: the ZBL heavy-ion fit, as before (Pb in Be at 4 MeV/u 35 % low);
//   5-100 MeV/u: +0.6 % / 3.5 % / 12.3 %, solids -0.2 % / 2.4 % / 9.0 %, gases +5.9 % / 6.8 % / 30 %
//     (before: -3.8 % / 5.8 % / 16.7 %); the gases' upper tail is Xe in Kr, Xe and CF4 near 25 MeV/u
//     (Herault et al. 1991), 14-34 % high, where no charge known to the library is low enough;
//   above 100 MeV/u: -1.2 % / 1.2 % / 3.1 % (the Bethe formula with the Lindhard-Sorensen term, as before;
//     Weick et al. 2000, Scheidenberger et al. 1994).
// The derived sets (Kul1998 and Kul1999 on integer-MeV/u grids, 5-17 MeV/u) scatter by themselves: Xe in
// polycarbonate loses 13 % between 9 and 10 MeV/u and 3 % over the next 2 MeV/u, and Xe in mica stays at
// 68.0 from 7 to 10 MeV/u; they are held to 10 % in the median and 21 % at p90 as orientation.
// The tolerances are the figures with a little room; the model before this one fails the 5-100 rows.
TEST(MeasuredHeavyIonStopping, EveryBandAndIonWithinItsTolerance)
{
    struct Row {
        const char* what;
        const char* ion;   // nullptr: every ion
        Selection selection;
        double lo, hi;
        double median, medianAbs, p90Abs;   // largest allowed |median|, median |dev| and p90 |dev|
    } rows[] = {
        {"1-5 MeV/u", nullptr, Selection::Measured, 1.0, 5.0, 0.025, 0.06, 0.135},
        {"5-30 MeV/u", nullptr, Selection::Measured, 5.0, 30.0, 0.015, 0.04, 0.13},
        {"30-100 MeV/u", nullptr, Selection::Measured, 30.0, 100.0, 0.015, 0.015, 0.015},
        {"5-100 MeV/u", nullptr, Selection::Measured, 5.0, 100.0, 0.015, 0.04, 0.13},
        {"5-100 MeV/u, solids", nullptr, Selection::MeasuredSolids, 5.0, 100.0, 0.01, 0.03, 0.095},
        {"5-100 MeV/u, gases", nullptr, Selection::MeasuredGases, 5.0, 100.0, 0.065, 0.075, 0.31},
        {"above 100 MeV/u", nullptr, Selection::Measured, 100.0, 1000.0, 0.015, 0.015, 0.035},
        {"derived sets, 5-100 MeV/u", nullptr, Selection::Derived, 5.0, 100.0, 0.10, 0.10, 0.21},
        {"Ca, 1-5 MeV/u", "Ca", Selection::Measured, 1.0, 5.0, 0.01, 0.025, 0.04},
        {"Ca, 5-100 MeV/u", "Ca", Selection::Measured, 5.0, 100.0, 0.015, 0.025, 0.045},
        {"Xe, 1-5 MeV/u", "Xe", Selection::Measured, 1.0, 5.0, 0.01, 0.05, 0.11},
        {"Xe, 5-100 MeV/u", "Xe", Selection::Measured, 5.0, 100.0, 0.01, 0.04, 0.135},
        {"Xe, above 100 MeV/u", "Xe", Selection::Measured, 100.0, 1000.0, 0.015, 0.015, 0.025},
        {"Pb, 1-5 MeV/u", "Pb", Selection::Measured, 1.0, 5.0, 0.03, 0.075, 0.14},
        {"Pb, 5-100 MeV/u (derived only)", "Pb", Selection::Derived, 5.0, 100.0, 0.10, 0.10, 0.21},
        {"Pb, above 100 MeV/u", "Pb", Selection::Measured, 100.0, 1000.0, 0.02, 0.02, 0.035},
        {"Bi, 1-5 MeV/u", "Bi", Selection::Measured, 1.0, 5.0, 0.055, 0.07, 0.145},
        {"Bi, above 100 MeV/u", "Bi", Selection::Measured, 100.0, 1000.0, 0.015, 0.015, 0.035},
    };
    ASSERT_FALSE(measuredPoints().empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<double> signedDeviations, sizes;
        for (const auto& p : measuredPoints())
            if (p.E >= row.lo && p.E < row.hi && selected(p, row.selection) && (!row.ion || p.ion == row.ion)) {
                signedDeviations.push_back(p.deviation);
                sizes.push_back(std::abs(p.deviation));
            }
        ASSERT_FALSE(sizes.empty());
        EXPECT_LE(std::abs(quantile(signedDeviations, 0.5)), row.median);
        EXPECT_LE(quantile(sizes, 0.5), row.medianAbs);
        EXPECT_LE(quantile(sizes, 0.9), row.p90Abs);
    }
}

// Every ion/target/publication family with points from 5 to 100 MeV/u, derived sets included, within 10 % in
// its median, save these:
// - Xe in Kr, Xe and CF4 gas near 25 MeV/u (Herault et al., Nucl. Instrum. Methods B 61 (1991) 156): 28 %,
//   34 % and 14 % high. The same publication's light gases agree (H2 -4 %, He -2 %, CH4 0 %, butane +4 %), and
//   so do heavy solids (Xe in Ag, Ta, Au within 4 %, Gauvin et al. 1990): a heavy ion in a heavy gas carries a
//   lower charge than any charge formula of the library gives it (the Hubert-Bimbot-Gauvin solid charge leaves
//   22 % and 26 %, the Schiwietz-Grande gas mean charge in Bethe's formula 28 % and 36 %).
// - Xe in Lu and Ag at exactly 5 MeV/u (Trzaska et al. 2009), 16 % and 12 % high, where the model is still the
//   ZBL fit: their uncertainties are 6-7 %, and the same publication's Al, C and Ni points at 5 MeV/u lie at
//   +2 %, -9 % and +9 %.
TEST(MeasuredHeavyIonStopping, EveryFamilyWithinTenPercentSaveTheStatedOnes)
{
    struct Exception {
        const char* ion;
        const char* target;
        const char* ref;
        double bound;
    } exceptions[] = {
        {"Xe", "Kr", "He1991", 0.30}, {"Xe", "Xe", "He1991", 0.36}, {"Xe", "CF4", "He1991", 0.16},
        {"Xe", "Lu", "Trz2009", 0.18}, {"Xe", "Ag", "Trz2009", 0.13},
    };
    std::map<std::string, std::vector<double>> families;
    for (const auto& p : measuredPoints())
        if (p.E >= 5.0 && p.E < 100.0)
            families[p.ion + "|" + p.target + "|" + p.ref].push_back(p.deviation);
    ASSERT_GE(families.size(), 30u);
    for (const auto& [family, deviations] : families) {
        double bound = 0.10;
        for (const auto& e : exceptions)
            if (family == std::string(e.ion) + "|" + e.target + "|" + e.ref)
                bound = e.bound;
        EXPECT_LE(std::abs(quantile(deviations, 0.5)), bound) << family;
    }
}
