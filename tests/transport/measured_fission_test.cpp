// The fission part of 238U at 1 A GeV against measured fission fragments (tests/transport/data, extracted from
// EXFOR by tools/extract_measured_fission.py; each set cites its paper there): on 208Pb the fission part
// Enqvist et al. (Nucl. Phys. A 658 (1999) 47) separated by the fragments' velocities, on hydrogen the
// fission residues of Bernas et al. (Nucl. Phys. A 725 (2003) 213), on titanium the fragments Z 28-37 of
// Ricciardi et al. (Nucl. Phys. A 733 (2004) 299). Measured through the program's own path: the sample
// document with the beam, energy and target changed, the installation data loaded, the production cross
// section of the session's calculation (ModelCrossSection) summed over the fission mechanisms.
//
// Two ways to give the abrasion-fission regions:
// - the built-in regions: Coulomb fission (mechanism 3) plus the three regions (4, 5, 6);
// - the regions the abrasion-fission dialog calculates and takes over with "use all": the three regions only,
//   since the low one then holds the projectile's electromagnetic fission already (adding mechanism 3 would
//   count it twice).
// The deviation of a fragment is log10(model / measured); a fragment the model answers 0 counts apart.
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "options/Options.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "reactions/fission/FissionCS.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/sample_document.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/abrasion_fission_run_context.h"
#include "transport/cross_section_branch_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace zefo;

namespace {

struct MeasuredFragment {
    std::string set;
    int Z = 0, A = 0;
    double sigma_mb = 0.0, unc_mb = 0.0;
};

const std::vector<MeasuredFragment>& measuredFragments()
{
    static const std::vector<MeasuredFragment> points = [] {
        std::vector<MeasuredFragment> out;
        std::ifstream in(ZEFO_TRANSPORT_TEST_DATA "/measured_fission_238U.tsv");
        std::string line;
        if (!std::getline(in, line))
            return out;
        while (std::getline(in, line)) {
            std::vector<std::string> cells;
            std::stringstream cellsOfLine(line);
            for (std::string cell; std::getline(cellsOfLine, cell, '\t');)
                cells.push_back(cell);
            if (cells.size() < 8)
                return std::vector<MeasuredFragment>{};
            MeasuredFragment p;
            p.set = cells[0];
            p.Z = std::stoi(cells[4]);
            p.A = std::stoi(cells[5]);
            p.sigma_mb = std::stod(cells[6]);
            p.unc_mb = std::stod(cells[7]);
            out.push_back(p);
        }
        return out;
    }();
    return points;
}

enum class Regions { BuiltIn, Calculated };

// 238U at 1000 MeV/u on a thin target of one nuclide in the sample's line, the post-scission evaporation on.
class UraniumOnTarget {
public:
    UraniumOnTarget(const char* target, Regions regions)
    {
        Session& s = m_session.state();
        EXPECT_TRUE(test::ReadSampleDocument(s));
        EXPECT_TRUE(s.lineSetup.projectile->SetZNQ(92, 146, 92));
        s.lineSetup.projectile->SetEnergy(1000.0);
        BLOCK_Cible& block = *s.lineSetup.line->TargetBlock();
        block.Material().SetIngredientName(0, target, true);
        block.SetThickness(50.0, 1);   // mg/cm2
        s.options.option.Fission_FisPostScissionEvaporation = 1;
        s.calculation.abrasionRange.callerMode = 3;
        if (!s.calculation.fissileRegion)
            s.calculation.fissileRegion = std::make_unique<AF_FissileRegion>();
        AF_FissileRegion& region = *s.calculation.fissileRegion;
        region.Rebuild(ReactionPartnersOf(s.nuclear));
        m_mechanisms = {3, 4, 5, 6};
        if (regions == Regions::Calculated) {
            region.Calculate(AbrasionFissionRunContextOf(CalculationContextOf(s)));
            for (int i = 0; i < AF_FissileRegion::kRegions; ++i)
                region.Accept(i);
            m_mechanisms = {4, 5, 6};
        }
        if (std::getenv("ZEFO_FISSION_DUMP"))
            for (int i = 0; i < AF_FissileRegion::kRegions; ++i) {
                const AF_FissileNucleus* r = region.GetRegion(i);
                std::printf("  region %d: Z %d N %d  %.1f mb  %.1f MeV  width %.1f\n", i, r->GetZ(), r->GetN(),
                            r->GetCrossSection(), r->GetExcitationEnergy(), r->GetRegionValue());
            }
    }

    // The fission part of fragment (Z, A), mb.
    double CrossSection(int Z, int A)
    {
        Session& s = m_session.state();
        double sum = 0.0;
        for (int mechanism : m_mechanisms) {
            s.options.option.Mechanism_Reaction = mechanism;
            const double value = ModelCrossSection(CalculationContextOf(s), Z, A, -1);
            if (value > 0.0)
                sum += value;
        }
        return sum;
    }

    Session& state() { return m_session.state(); }

    void PrintTotals()
    {
        Session& s = m_session.state();
        for (int mechanism : m_mechanisms) {
            s.options.option.Mechanism_Reaction = mechanism;
            double total = 0.0, light = 0.0;
            for (int Z = 2; Z <= 90; ++Z)
                for (int N = 2; N <= 144; ++N) {
                    const double v = ModelCrossSection(CalculationContextOf(s), Z, Z + N, -1);
                    if (v > 0.0) {
                        total += v;
                        if (Z < 46)
                            light += v;
                    }
                }
            std::printf("  mechanism %d: sum %.1f mb, Z<46 %.1f mb\n", mechanism, total, light);
        }
    }

private:
    test::InstalledSession m_session;
    std::vector<int> m_mechanisms;
};

struct Deviations {
    std::vector<double> logs;   // log10(model / measured) of the fragments the model makes
    int zeros = 0;              // measured above 1e-3 mb, answered 0
    double medianLog() const;
    double medianAbsLog() const;
    double withinFactorTwo() const;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double Deviations::medianLog() const { return median(logs); }

double Deviations::medianAbsLog() const
{
    std::vector<double> a(logs.size());
    std::transform(logs.begin(), logs.end(), a.begin(), [](double x) { return std::abs(x); });
    return median(a);
}

double Deviations::withinFactorTwo() const
{
    const auto n = std::count_if(logs.begin(), logs.end(), [](double x) { return std::abs(x) <= std::log10(2.0); });
    return logs.empty() ? 0.0 : static_cast<double>(n) / static_cast<double>(logs.size());
}

// The deviations of one measured set; ZEFO_FISSION_DUMP names a file that receives every point.
Deviations deviationsOf(UraniumOnTarget& reaction, const std::string& set, const char* label)
{
    Deviations d;
    const char* dump = std::getenv("ZEFO_FISSION_DUMP");
    std::ofstream out;
    if (dump)
        out.open(dump, std::ios::app);
    for (const MeasuredFragment& p : measuredFragments()) {
        if (p.set != set)
            continue;
        const double model = reaction.CrossSection(p.Z, p.A);
        if (dump)
            out << label << '\t' << p.Z << '\t' << p.A << '\t' << p.sigma_mb << '\t' << model << '\n';
        if (model > 0.0)
            d.logs.push_back(std::log10(model / p.sigma_mb));
        else if (p.sigma_mb > 1e-3)
            ++d.zeros;
    }
    return d;
}

} // namespace

TEST(MeasuredFission, TheDataFileIsReadWhole)
{
    ASSERT_EQ(measuredFragments().size(), 1016u) << "tests/transport/data/measured_fission_238U.tsv unread or changed";
}

// Per reaction and way of giving the regions: the median of log10(model/measured), its size, the share of
// fragments within a factor of two and the count of measured fragments (above 1e-3 mb) answered 0.
TEST(MeasuredFission, EveryReactionWithinItsTolerance)
{
    struct Row {
        const char* what;
        const char* set;
        const char* target;
        Regions regions;
        double median, medianAbs, factorTwo;   // largest |median|, largest median |log10|, least share
        int zeros;                             // most fragments answered 0
    } rows[] = {
        {"Pb, built-in regions", "Pb", "208Pb", Regions::BuiltIn, 1.0, 1.0, 0.0, 1000},
        {"H, built-in regions", "H", "1H", Regions::BuiltIn, 1.0, 1.0, 0.0, 1000},
        {"Ti, built-in regions", "Ti", "48Ti", Regions::BuiltIn, 2.0, 2.0, 0.0, 1000},
        {"Pb, calculated regions", "Pb", "208Pb", Regions::Calculated, 1.0, 1.0, 0.0, 1000},
        {"H, calculated regions", "H", "1H", Regions::Calculated, 1.0, 1.0, 0.0, 1000},
        {"Ti, calculated regions", "Ti", "48Ti", Regions::Calculated, 2.0, 2.0, 0.0, 1000},
    };
    ASSERT_FALSE(measuredFragments().empty());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        UraniumOnTarget reaction(row.target, row.regions);
        const Deviations d = deviationsOf(reaction, row.set, row.what);
        if (std::getenv("ZEFO_FISSION_DUMP"))
            reaction.PrintTotals();
        std::printf("%-26s n %4zu  median %+.2f  |median| %.2f  within x2 %.2f  zeros %d\n", row.what,
                    d.logs.size(), d.medianLog(), d.medianAbsLog(), d.withinFactorTwo(), d.zeros);
        ASSERT_FALSE(d.logs.empty());
        EXPECT_LE(std::abs(d.medianLog()), row.median);
        EXPECT_LE(d.medianAbsLog(), row.medianAbs);
        EXPECT_GE(d.withinFactorTwo(), row.factorTwo);
        EXPECT_LE(d.zeros, row.zeros);
    }
}

TEST(MeasuredFission, Scratch)
{
    if (!std::getenv("ZEFO_FISSION_SCRATCH"))
        GTEST_SKIP();
    {
        UraniumOnTarget be("9Be", Regions::BuiltIn);
        be.state().lineSetup.projectile->SetEnergy(345.0);
        for (int A = 130; A <= 136; ++A)
            std::printf("Sn%d  %.3g mb\n", A, be.CrossSection(50, A));
        for (int m = 0; m < 5; ++m) {
            auto* cs = dynamic_cast<FissionCS*>(be.state().calculation.reactionCaches.fissionCaches[m].get());
            if (!cs) continue;
            std::printf("cache %d nucleus Z %d N %d E %.1f sigma %.1f\n", m, cs->GetZ(), cs->GetN(), cs->GetExcitationEnergy(), cs->GetCrossSection());
            for (int N = 80; N <= 87; ++N) {
                double e1 = 0, e2 = 0;
                cs->FragmentExcitation(Celement(50, N, 50, 0), &e1, &e2);
                std::printf("  Sn N %d primary %.3g final %.3g  e1 %.1f e2 %.1f\n", N, cs->FragmentCS(50, N, true), cs->FragmentCS(50, N, false), e1, e2);
            }
        }
    }
    UraniumOnTarget be("9Be", Regions::BuiltIn);
    be.CrossSection(60, 150);
    for (int m = 0; m < 5; ++m) {
        auto* cs = dynamic_cast<FissionCS*>(be.state().calculation.reactionCaches.fissionCaches[m].get());
        if (!cs) continue;
        std::printf("cache %d nucleus Z %d N %d\n", m, cs->GetZ(), cs->GetN());
        for (int N = 94; N <= 106; ++N)
            std::printf("  Nd N %d primary %.3g final %.3g\n", N, cs->FragmentCS(60, N, true), cs->FragmentCS(60, N, false));
    }
    for (int Z : {58, 60, 62, 64})
        for (int A = 2 * Z + 20; A <= 2 * Z + 50; A += 2)
            std::printf("Z %d A %d  %.3g mb\n", Z, A, be.CrossSection(Z, A));
}
