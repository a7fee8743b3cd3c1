// The default stopping model against measured stopping powers of heavy ions: Ca, Xe, Pb and Bi in 60 solids
// and gases at 1-880 MeV/u (tests/eloss/data, a selection of the IAEA database of measured electronic stopping
// powers, doi 10.1016/j.nimb.2024.165336; every point with its own publication). The deviation of a point is
// model / measured - 1, the model summed over the elements of the target with their mass fractions.
#include "eloss/element_data.h"
#include "eloss/stopping.h"
#include "support/tab_separated.h"
#include "support/quantile.h"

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
    bool light = false;   // every element of the target up to aluminium
    bool heavy = false;   // one element heavier than silicon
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
            p.light = std::all_of(target->second.begin(), target->second.end(), [](const Atoms& a) { return a.Z <= 13; });
            p.heavy = target->second.size() == 1 && target->second.front().Z > 14;
            out.push_back(p);
        }
        return out;
    }();
    return points;
}

enum class Selection {
    Measured, MeasuredSolids, MeasuredLightSolids, MeasuredHeavySolids, MeasuredGases, Derived
};

bool selected(const MeasuredPoint& p, Selection selection)
{
    switch (selection) {
    case Selection::Measured:
        return !derivedSet(p.ref);
    case Selection::MeasuredSolids:
        return !derivedSet(p.ref) && !p.gas;
    case Selection::MeasuredLightSolids:
        return !derivedSet(p.ref) && !p.gas && p.light;
    case Selection::MeasuredHeavySolids:
        return !derivedSet(p.ref) && !p.gas && p.heavy;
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
// percentile of its size. The default model gives (measured sets; before the scaled helium stopping for ions
// from Kr up in solids heavier than silicon from 2.5 MeV/u, in brackets):
//   1-5 MeV/u: -0.9 % / 3.5 % / 11.9 % (-0.1 % / 5.2 % / 12.1 %); in Ti to Th -1.1 % / 3.3 % / 11.1 %
//     (-0.2 % / 5.6 % / 11.8 %: ZBL, 2-23 % high for Pb and Bi from Ho up at 2.5-5 MeV/u and 4-11 % low in
//     Ti to Zn); in Be, C, Mg, Al and their compounds +1.9 % / 3.5 % / 12.7 % (as before). What is left is
//     ZBL's below 2 MeV/u: Pb and Bi at 1.0-1.35 MeV/u 10-17 % low in Ti, Zr, Ag, Sn and Bi and in C, CH4 and
//     N2 (Geissel 1982), where points of one target at one energy scatter by up to 17 % among themselves
//     (docs/physics.md, Stopping, gives the figures of what was tried there);
//   5-100 MeV/u: +0.5 % / 2.4 % / 9.0 %; solids +0.1 % / 2.4 % / 8.6 %; gases +1.3 % / 2.5 % / 9.2 % (all
//     as before);
//   above 100 MeV/u: -1.2 % / 1.2 % / 3.1 % (the Bethe formula with the Lindhard-Sorensen term, as before;
//     Weick et al. 2000, Scheidenberger et al. 1994).
// The derived sets (Kul1998 and Kul1999 on integer-MeV/u grids, 5-17 MeV/u) scatter by themselves: Xe in
// polycarbonate loses 13 % between 9 and 10 MeV/u and 3 % over the next 2 MeV/u, and Xe in mica stays at
// 68.0 from 7 to 10 MeV/u; they are held to 10 % in the median and 21 % at p90 as orientation.
// The tolerances are the figures with a little room; the model before this one fails the rows of all ions,
// of the solids heavier than silicon and of Xe, Pb and Bi at 1-5 MeV/u.
TEST(MeasuredHeavyIonStopping, EveryBandAndIonWithinItsTolerance)
{
    struct Row {
        const char* what;
        const char* ion;   // nullptr: every ion
        Selection selection;
        double lo, hi;
        double median, medianAbs, p90Abs;   // largest allowed |median|, median |dev| and p90 |dev|
    } rows[] = {
        {"1-5 MeV/u", nullptr, Selection::Measured, 1.0, 5.0, 0.015, 0.04, 0.125},
        {"1-5 MeV/u, light solids", nullptr, Selection::MeasuredLightSolids, 1.0, 5.0, 0.025, 0.04, 0.13},
        {"1-5 MeV/u, heavier solids", nullptr, Selection::MeasuredHeavySolids, 1.0, 5.0, 0.015, 0.035, 0.115},
        {"5-30 MeV/u", nullptr, Selection::Measured, 5.0, 30.0, 0.01, 0.03, 0.095},
        {"30-100 MeV/u", nullptr, Selection::Measured, 30.0, 100.0, 0.015, 0.015, 0.015},
        {"5-100 MeV/u", nullptr, Selection::Measured, 5.0, 100.0, 0.01, 0.03, 0.095},
        {"5-100 MeV/u, solids", nullptr, Selection::MeasuredSolids, 5.0, 100.0, 0.01, 0.03, 0.09},
        {"5-100 MeV/u, gases", nullptr, Selection::MeasuredGases, 5.0, 100.0, 0.02, 0.03, 0.10},
        {"above 100 MeV/u", nullptr, Selection::Measured, 100.0, 1000.0, 0.015, 0.015, 0.035},
        {"derived sets, 5-100 MeV/u", nullptr, Selection::Derived, 5.0, 100.0, 0.10, 0.10, 0.21},
        {"Ca, 1-5 MeV/u", "Ca", Selection::Measured, 1.0, 5.0, 0.01, 0.025, 0.04},
        {"Ca, 5-100 MeV/u", "Ca", Selection::Measured, 5.0, 100.0, 0.015, 0.025, 0.045},
        {"Xe, 1-5 MeV/u", "Xe", Selection::Measured, 1.0, 5.0, 0.025, 0.045, 0.105},
        {"Xe, 5-100 MeV/u", "Xe", Selection::Measured, 5.0, 100.0, 0.01, 0.03, 0.095},
        {"Xe, above 100 MeV/u", "Xe", Selection::Measured, 100.0, 1000.0, 0.015, 0.015, 0.025},
        {"Pb, 1-5 MeV/u", "Pb", Selection::Measured, 1.0, 5.0, 0.015, 0.04, 0.135},
        {"Pb, 5-100 MeV/u (derived only)", "Pb", Selection::Derived, 5.0, 100.0, 0.05, 0.05, 0.10},
        {"Pb, above 100 MeV/u", "Pb", Selection::Measured, 100.0, 1000.0, 0.02, 0.02, 0.035},
        {"Bi, 1-5 MeV/u", "Bi", Selection::Measured, 1.0, 5.0, 0.03, 0.04, 0.13},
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
        EXPECT_LE(std::abs(test::Quantile(signedDeviations, 0.5)), row.median);
        EXPECT_LE(test::Quantile(sizes, 0.5), row.medianAbs);
        EXPECT_LE(test::Quantile(sizes, 0.9), row.p90Abs);
    }
}

// Every ion/target/publication family with points from 5 to 100 MeV/u, derived sets included, within 10 % in
// its median, save these:
// - Xe in Xe gas near 25 MeV/u (Herault et al., Nucl. Instrum. Methods B 61 (1991) 156): 11 % high (34 % with
//   the scaled helium stopping before the form for gases), the same publication's Kr 10 %, CF4 7 %, the light
//   gases within 3 %.
// - Xe in Al and Ni at exactly 5 MeV/u (Trzaska et al. 2009), 13 % and 12 % high: their uncertainties are
//   6-7 %, and the same publication's C, Ag and Lu points at 5 MeV/u lie at +8 %, +9 % and +10 % (Ni +9 %,
//   Ag +12 % and Lu +16 % before the scaled helium stopping from 2.5 MeV/u in solids heavier than silicon;
//   Bimbot et al. 1980 at 4.8-5.0 MeV/u and Geissel 1982 at 6 MeV/u put Xe in Ni within 2-6 %). In
//   aluminium, where the scaled helium stopping holds, Bimbot et al. (1980) at 4.75 MeV/u and Geissel (1982)
//   at 6 MeV/u lie within 1-2 % (8 % low with ZBL before).
// - Xe in polycarbonate (Kul1999, a derived set on an integer-MeV/u grid, 5-17 MeV/u): 13 % high with the
//   Hubert-Bimbot-Gauvin charge in its C, H and O (6 % with ZBL's below 20 MeV/u); the set's own Xe in mica and
//   its companion Pb in polycarbonate (Kul1998) lie within 4 %.
TEST(MeasuredHeavyIonStopping, EveryFamilyWithinTenPercentSaveTheStatedOnes)
{
    struct Exception {
        const char* ion;
        const char* target;
        const char* ref;
        double bound;
    } exceptions[] = {
        {"Xe", "Xe", "He1991", 0.12},
        {"Xe", "Al", "Trz2009", 0.14},
        {"Xe", "Ni", "Trz2009", 0.12},
        {"Xe", "Polycarbonate", "Kul1999", 0.14},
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
        EXPECT_LE(std::abs(test::Quantile(deviations, 0.5)), bound) << family;
    }
}
