#include "beamline/MatrixKinem.h"

#include "numerics/NumericServices.h"
#include "numerics/distribution.h"
#include "numerics/numerics_in_force.h"
#include "options/s_paths.h"
#include "session/Session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace zefo {
namespace {

using CellFunction = std::function<double(double x, double y)>;   // angles in mrad

// A matrix of n bins over -range..+range mrad with both branches' weights and energies given per cell, and
// the energy spectrum over [eLow, eHigh] MeV/u, as the fill leaves them.
void Lay(MatrixKinem& m, int n, double range, const CellFunction& weight, const CellFunction& energy,
         double eLow, double eHigh)
{
    m.Allocate(n);
    m.AngleAxis(0)->SetRange(-range, range);
    m.AngleAxis(1)->SetRange(-range, range);
    m.GetDistribution()->SetRange(eLow, eHigh);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double x = m.AngleAxis(0)->GetX(i), y = m.AngleAxis(1)->GetX(j);
            const auto c = static_cast<std::size_t>(m.CellIndex(i, j));
            for (int b = 0; b < 2; ++b) {
                m.Layer(b)[c] = weight(x, y);
                m.Layer(b + 2)[c] = energy(x, y);
            }
        }
}

double Flat(double, double) { return 1.0; }

// The matrix's energy spectrum: its values, then the ends of its grid.
std::vector<double> SpectrumAndGrid(MatrixKinem& m)
{
    const distribution& E = *m.GetDistribution();
    std::vector<double> v(E.GetValues(), E.GetValues() + E.GetNumberOfBins() + 1);
    v.push_back(E.GetXMin());
    v.push_back(E.GetXMax());
    return v;
}

TEST(MatrixKinem, AllocatesOnlyWhenTheBinCountChanges)
{
    MatrixKinem m;
    EXPECT_EQ(m.GetNumberOfBins(), 0);
    EXPECT_EQ(m.GetDistribution(), nullptr);
    EXPECT_TRUE(m.Layer(0).empty());

    m.Allocate(8);
    ASSERT_EQ(m.GetNumberOfBins(), 8);
    for (int layer = 0; layer < MatrixKinem::kLayers; ++layer)
        EXPECT_EQ(m.Layer(layer).size(), 81u);
    for (const distribution* d : {m.EnergySpread(), m.BeamAngle(0), m.BeamAngle(1), m.GetDistribution(),
                                  m.AngleAxis(0), m.AngleAxis(1)}) {
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetNumberOfBins(), 8);
        EXPECT_EQ(d->GetXMax(), 1.0);
    }
    EXPECT_EQ(m.CellIndex(2, 3), 2 + 3 * 9);

    // The same count keeps what was filled; another count starts afresh.
    m.Layer(2)[5] = 4.5;
    const distribution* energy = m.GetDistribution();
    m.Allocate(8);
    EXPECT_EQ(m.Layer(2)[5], 4.5);
    EXPECT_EQ(m.GetDistribution(), energy);
    m.Allocate(4);
    EXPECT_EQ(m.Layer(2).size(), 25u);
    EXPECT_EQ(m.GetDistribution()->GetNumberOfBins(), 4);

    m.Free();
    EXPECT_EQ(m.GetNumberOfBins(), 0);
    EXPECT_EQ(m.AngleAxis(1), nullptr);
    EXPECT_TRUE(m.Layer(3).empty());
}

TEST(MatrixKinem, AnEmptyMatrixOrABadArgumentChangesNothing)
{
    MatrixKinem empty;
    distribution pass(-10.0, 10.0, 8);
    EXPECT_EQ(empty.LayerIntegral(0), -777.0);
    EXPECT_EQ(empty.Project(0, 0, false, false, false), nullptr);
    EXPECT_EQ(empty.ApplyToDistribution(2, false, false, false), -779);
    EXPECT_EQ(empty.ApplyAngularAcceptance(2, 0, pass, true), -777.0);
    EXPECT_EQ(empty.ApplyEnergyAcceptance(2, 100.0, 1.0), -777.0);
    empty.ScaleLayer(0, 2.0, 1.0);   // must not touch missing storage

    MatrixKinem m;
    Lay(m, 8, 10.0, Flat, Flat, 0.0, 2.0);
    const std::vector<double> before = m.Layer(0);
    for (int layer : {-1, 4}) {
        EXPECT_EQ(m.LayerIntegral(layer), -777.0);
        EXPECT_EQ(m.Project(layer, 0, false, false, false), nullptr);
        m.ScaleLayer(layer, 2.0, 1.0);
    }
    for (int selector : {-1, 3}) {
        EXPECT_EQ(m.ApplyToDistribution(selector, false, false, false), -777);
        EXPECT_EQ(m.ApplyAngularAcceptance(selector, 0, pass, true), -777.0);
        EXPECT_EQ(m.ApplyEnergyAcceptance(selector, 1.0, 1.0), -777.0);
    }
    EXPECT_EQ(m.Layer(0), before);
}

TEST(MatrixKinem, LayerIntegralScaleAndEnergyCells)
{
    MatrixKinem m;
    Lay(m, 4, 2.0, Flat, [](double, double) { return 5.0; }, 0.0, 10.0);
    // 25 cells of 1 times both steps of 1 mrad.
    EXPECT_DOUBLE_EQ(m.LayerIntegral(0), 25.0);
    m.ScaleLayer(0, 50.0, 0.0);   // current taken from the integral
    EXPECT_DOUBLE_EQ(m.LayerIntegral(0), 50.0);
    m.ScaleLayer(0, 1.0, 4.0);
    EXPECT_DOUBLE_EQ(m.Layer(0)[3], 0.5);

    EXPECT_EQ(m.SetEnergyCell(1, 3, 7.0), -1);   // not an energy layer
    EXPECT_EQ(m.SetEnergyCell(3, 3, 7.0), 1);
    EXPECT_EQ(m.Layer(3)[3], 7.0);
    EXPECT_EQ(m.SetEnergyCell(3, 3, -0.1), 0);  // a negative energy loses the cell's weight
    EXPECT_EQ(m.Layer(3)[3], 0.0);
    EXPECT_EQ(m.Layer(1)[3], 0.0);
    EXPECT_EQ(m.Layer(0)[3], 0.5);              // the other branch keeps its own

    m.ShiftEnergies(-5.0);
    EXPECT_EQ(m.Layer(2)[0], 0.0);
    EXPECT_EQ(m.Layer(0)[0], 0.5);              // exactly 0 is still an energy
    m.ShiftEnergies(-1.0);
    EXPECT_EQ(m.Layer(0)[0], 0.0);
    EXPECT_EQ(m.LayerIntegral(0), 0.0);
}

TEST(MatrixKinem, ProjectsRowsAndColumnsAndAccumulatesLayers)
{
    MatrixKinem m;
    Lay(m, 4, 2.0, [](double x, double y) { return (x + 3.0) * (y == 0.0 ? 10.0 : 1.0); }, Flat, 0.0, 1.0);
    m.Layer(1).assign(m.Layer(1).size(), 1.0);
    const distribution* px = m.Project(0, 0, false, false, false);
    ASSERT_EQ(px, m.AngleAxis(0));
    // Column i sums (x_i + 3) over the five rows, the middle row ten times.
    for (int i = 0; i <= 4; ++i)
        EXPECT_DOUBLE_EQ(px->GetBin(i), (px->GetX(i) + 3.0) * 14.0) << i;
    m.Project(1, 0, true, false, false);
    EXPECT_DOUBLE_EQ(px->GetBin(0), 1.0 * 14.0 + 5.0);
    const distribution* py = m.Project(0, 1, false, false, false);
    EXPECT_DOUBLE_EQ(py->GetBin(2), 10.0 * (1 + 2 + 3 + 4 + 5));
    EXPECT_DOUBLE_EQ(py->GetBin(0), 1.0 * (1 + 2 + 3 + 4 + 5));
}

TEST(MatrixKinem, FlatteningLevelsOnlyACentralDip)
{
    MatrixKinem m;
    m.Allocate(16);
    struct Case {
        const char* name;
        std::function<double(int)> shape;
        bool dip;
    };
    const Case cases[] = {
        {"crater", [](int i) { return 1.0 + std::fabs(i - 8.0) / (i < 3 || i > 13 ? 100.0 : 2.0); }, true},
        {"peak", [](int i) { return std::exp(-(i - 8.0) * (i - 8.0) / 8.0); }, false},
        {"rising", [](int i) { return 1.0 + i; }, false},
    };
    for (const Case& c : cases) {
        distribution f(-8.0, 8.0, 16), smoothed(-8.0, 8.0, 16);
        for (int i = 0; i <= 16; ++i)
            f.SetBin(i, c.shape(i));
        smoothed.Assign(f);
        m.SmoothAndFlatten(smoothed, true, false);
        m.SmoothAndFlatten(f, false, true);
        if (c.dip) {
            // The rims and the dip between them share one level; nothing outside rises above it.
            const double level = f.GetBin(8);
            EXPECT_NEAR(f.GetBin(6), level, 1e-12) << c.name;
            EXPECT_NEAR(f.GetBin(10), level, 1e-12) << c.name;
            for (int i = 0; i <= 16; ++i)
                EXPECT_LE(f.GetBin(i), level + 1e-12) << c.name << " bin " << i;
        } else {
            for (int i = 0; i <= 16; ++i)
                EXPECT_DOUBLE_EQ(f.GetBin(i), smoothed.GetBin(i)) << c.name << " bin " << i;
        }
    }
}

TEST(MatrixKinem, EnergySpectrumFromTheGrid)
{
    // Weights 1 on a 16-bin grid of +-8 mrad; energies rising with x from 90 to 110 MeV/u.
    MatrixKinem m;
    Lay(m, 16, 8.0, Flat, [](double x, double) { return 100.0 + 1.25 * x; }, 80.0, 120.0);
    ASSERT_EQ(m.ApplyToDistribution(0, false, false, false), 1);
    const distribution& E = *m.GetDistribution();
    // Every square's probability lands in the spectrum: the sum is the weight over the 16 x 16 squares.
    double sum = 0.0;
    for (int i = 0; i <= 16; ++i)
        sum += E.GetBin(i);
    EXPECT_NEAR(sum, 256.0, 1e-9);
    EXPECT_EQ(E.GetBin(0), 0.0);      // 80 MeV/u: no cell there
    EXPECT_GT(E.GetBin(8), 0.0);      // 100 MeV/u
    // Both branches give twice as much.
    ASSERT_EQ(m.ApplyToDistribution(2, false, false, false), 1);
    double both = 0.0;
    for (int i = 0; i <= 16; ++i)
        both += E.GetBin(i);
    EXPECT_NEAR(both, 512.0, 1e-9);

    // A square whose corners all have zero energy adds nothing, whatever its weights.
    Lay(m, 16, 8.0, Flat, [](double x, double) { return x < 0.0 ? 0.0 : 100.0; }, 80.0, 120.0);
    ASSERT_EQ(m.ApplyToDistribution(0, false, false, false), 1);
    double inner = 0.0;
    for (int i = 0; i <= 16; ++i)
        inner += E.GetBin(i);
    // 8 columns of squares at 100 MeV/u, one column with two corners at 0 (half its weight), 7 with none.
    EXPECT_NEAR(inner, 16.0 * (8.0 + 0.5), 1e-9);

    // A single energy without spread still reaches the neighbouring bins, and no further.
    Lay(m, 16, 8.0, Flat, [](double, double) { return 100.0; }, 80.0, 120.0);
    ASSERT_EQ(m.ApplyToDistribution(0, false, false, false), 1);
    EXPECT_GT(E.GetBin(7), 0.0);
    EXPECT_GT(E.GetBin(9), 0.0);
    EXPECT_NEAR(E.GetBin(9) / E.GetBin(8), std::exp(-0.5 * 2.9 * 2.9), 1e-12);   // sigma = step / 2.9
    EXPECT_DOUBLE_EQ(E.GetBin(7), E.GetBin(9));
    EXPECT_EQ(E.GetBin(6), 0.0);
    EXPECT_EQ(E.GetBin(10), 0.0);

    // Zoom: that narrow line on the wide range is re-sampled onto where it is.
    ASSERT_EQ(m.ApplyToDistribution(0, false, false, true), 1);
    EXPECT_GT(E.GetXMin(), 90.0);
    EXPECT_LT(E.GetXMax(), 110.0);
    EXPECT_GT(m.GetDistribution()->MaxValue(), 0.0);

    // An absurd energy in one corner spreads its squares over the whole range without overflowing.
    Lay(m, 16, 8.0, Flat, [](double x, double y) { return x == 8.0 && y == 8.0 ? 1e120 : 100.0; }, 80.0, 120.0);
    ASSERT_EQ(m.ApplyToDistribution(0, false, false, false), 1);
    for (int i = 0; i <= 16; ++i)
        EXPECT_TRUE(std::isfinite(E.GetBin(i))) << i;

    // A spectrum of another bin count than the grid is refused.
    m.GetDistribution()->Rebin(distribution(0.0, 1.0, 8), 2, false);
    EXPECT_EQ(m.ApplyToDistribution(0, false, false, false), -778);
}

// A rebuild gives what a matrix rebuilt for the first time gives, bit for bit, whatever the rebuild before
// it read: unchanged (it takes that rebuild's sums), or with a cell's weight or energy changed through the
// layers, an angle axis or the spectrum's grid moved, or another branch selector.
TEST(MatrixKinem, ARebuildIsTheFirstRebuildOfWhatItReads)
{
    const auto laid = [](MatrixKinem& m) {
        Lay(
            m, 16, 8.0, [](double x, double y) { return 1.0 + 0.01 * x * y; },
            [](double x, double y) { return 100.0 + 1.25 * x - 0.5 * y; }, 80.0, 120.0);
    };
    struct Case {
        const char* what;
        std::function<void(MatrixKinem&)> change;
        int branch;
    };
    const Case cases[] = {
        {"nothing changed", [](MatrixKinem&) {}, 2},
        {"a weight", [](MatrixKinem& m) { m.Layer(1)[40] *= 1.5; }, 2},
        {"an energy", [](MatrixKinem& m) { m.Layer(2)[100] += 1e-9; }, 2},
        {"a cell cleared", [](MatrixKinem& m) { m.SetEnergyCell(3, 200, -1.0); }, 2},
        {"the X angle axis", [](MatrixKinem& m) { m.AngleAxis(0)->SetRange(-6.0, 6.0); }, 2},
        {"the spectrum's grid", [](MatrixKinem& m) { m.GetDistribution()->SetRange(85.0, 120.0); }, 2},
        {"the branch", [](MatrixKinem&) {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatrixKinem m, fresh;
        laid(m);
        laid(fresh);
        ASSERT_EQ(m.ApplyToDistribution(2, false, false, false), 1);
        c.change(m);
        c.change(fresh);
        ASSERT_EQ(m.ApplyToDistribution(c.branch, true, true, false), 1);
        ASSERT_EQ(fresh.ApplyToDistribution(c.branch, true, true, false), 1);
        EXPECT_EQ(SpectrumAndGrid(m), SpectrumAndGrid(fresh));
    }
    // The rebuild inside an operation that moves the energies (onto the range they span) is a first one too.
    MatrixKinem m, fresh;
    laid(m);
    laid(fresh);
    ASSERT_EQ(m.ApplyToDistribution(2, false, false, true), 1);
    const double from[] = {0.0, 1000.0}, to[] = {-5.0, 995.0};
    ASSERT_EQ(m.CarryEnergies(from, to, 2), 1);
    ASSERT_EQ(fresh.CarryEnergies(from, to, 2), 1);
    EXPECT_EQ(SpectrumAndGrid(m), SpectrumAndGrid(fresh));
}

// Energies carried with the rebuild waiting to be read give, whatever reads or changes the matrix next, what
// the rebuild done at once gives, bit for bit: the spectrum read, rebuilt smoothed, cut in energy or angle,
// a cell or a weight changed through the layers, an angle axis moved, the energies shifted or carried again
// on their own grid; and a refill that writes everything anew drops the waiting rebuild unseen.
TEST(MatrixKinem, ARebuildWaitingToBeReadGivesTheSameSpectrum)
{
    // Cells without weight far above the rest stretch the carried spectrum's grid: its rebuild zooms onto
    // the rest, so what comes next starts from the grid the waiting rebuild sets.
    const auto laid = [](MatrixKinem& m) {
        Lay(
            m, 16, 8.0, [](double x, double y) { return x >= 6.0 ? 0.0 : 1.0 + 0.01 * x * y; },
            [](double x, double y) { return x >= 7.0 ? 400.0 : 100.0 + 1.25 * x - 0.5 * y; }, 80.0, 120.0);
    };
    const double from[] = {0.0, 90.0, 1000.0}, to[] = {-5.0, 60.0, 970.0};
    distribution window(-20.0, 20.0, 16);
    window.SetRectangle(6.0, 0.0);
    struct Case {
        const char* what;
        std::function<double(MatrixKinem&)> next;
    };
    const Case cases[] = {
        {"read", [](MatrixKinem&) { return 0.0; }},
        {"rebuilt smoothed", [](MatrixKinem& m) { return double(m.ApplyToDistribution(2, true, true, true)); }},
        {"cut in energy", [](MatrixKinem& m) { return m.ApplyEnergyAcceptance(2, 75.0, 10.0); }},
        {"cut in angle",
         [&window](MatrixKinem& m) { return m.ApplyAngularAcceptance(2, 0, window, true); }},
        // A cell of the rest raised far up, and weight given to a cell far up (x = 7, y = 0).
        {"an energy cell", [](MatrixKinem& m) { return double(m.SetEnergyCell(2, 30, 380.0)); }},
        {"a weight", [](MatrixKinem& m) { m.Layer(0)[15 + 8 * 17] = 5.0; return 0.0; }},
        {"an angle axis", [](MatrixKinem& m) { m.AngleAxis(1)->SetRange(-4.0, 4.0); return 0.0; }},
        {"the energies shifted", [](MatrixKinem& m) { m.ShiftEnergies(2.5); return double(m.ShiftEnergyAxis(2.5)); }},
        {"carried again on their grid",
         [](MatrixKinem& m) {
             const double a[] = {0.0, 1e10}, b[] = {-3.0, 1e10 - 3.0};
             return double(m.CarryEnergies(a, b, 2, true));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatrixKinem now, waiting;
        laid(now);
        laid(waiting);
        ASSERT_EQ(now.CarryEnergies(from, to, 3), 1);
        ASSERT_EQ(waiting.CarryEnergies(from, to, 3, false, MatrixKinem::Rebuild::kWhenRead), 1);
        EXPECT_EQ(c.next(now), c.next(waiting));
        ASSERT_EQ(now.ApplyToDistribution(2, false, false, true), waiting.ApplyToDistribution(2, false, false, true));
        EXPECT_EQ(SpectrumAndGrid(now), SpectrumAndGrid(waiting));
        EXPECT_EQ(now.GetReferenceEnergy(), waiting.GetReferenceEnergy());
    }
    // A refill: what the waiting rebuild would have made is never seen.
    MatrixKinem refilled, fresh;
    laid(refilled);
    ASSERT_EQ(refilled.CarryEnergies(from, to, 3, false, MatrixKinem::Rebuild::kWhenRead), 1);
    refilled.DropWaitingRebuild();
    laid(refilled);
    laid(fresh);
    ASSERT_EQ(refilled.ApplyToDistribution(2, false, false, true), fresh.ApplyToDistribution(2, false, false, true));
    EXPECT_EQ(SpectrumAndGrid(refilled), SpectrumAndGrid(fresh));
}

TEST(MatrixKinem, AngularAcceptanceCutsColumnsAndReportsTheShare)
{
    MatrixKinem m;
    const auto lay = [&] { Lay(m, 16, 8.0, Flat, Flat, 0.0, 2.0); };
    lay();
    distribution transmission(-8.0, 8.0, 16);
    struct Case {
        const char* name;
        std::function<double(double)> shape;
        int selector;
        double ratio;
    };
    // Column shares on 17 columns of 17 cells each.
    const Case cases[] = {
        {"everything passes", [](double) { return 1.0; }, 2, 1.0},
        {"half of each column", [](double) { return 0.5; }, 2, 0.5},
        {"right half", [](double x) { return x >= 0.0 ? 1.0 : 0.0; }, 0, 9.0 / 17.0},
        // One transmitting column per branch: the cut is reported as the share that passed, never as 1.
        {"one column", [](double x) { return x == 0.0 ? 1.0 : 0.0; }, 2, 1.0 / 17.0},
        {"one column of one branch", [](double x) { return x == 0.0 ? 1.0 : 0.0; }, 1, 1.0 / 17.0},
    };
    for (const Case& c : cases) {
        lay();
        for (int i = 0; i <= 16; ++i)
            transmission.SetBin(i, c.shape(transmission.GetX(i)));
        const std::vector<double> untouched = m.Layer(c.selector == 1 ? 0 : 1);
        EXPECT_NEAR(m.ApplyAngularAcceptance(c.selector, 0, transmission, true), c.ratio, 1e-12) << c.name;
        if (c.selector != 2) {
            EXPECT_EQ(m.Layer(c.selector == 1 ? 0 : 1), untouched) << c.name;
        }
    }
    // Rows on axis 1; without wantRatio the answer is 0 though the cut is made.
    lay();
    for (int i = 0; i <= 16; ++i)
        transmission.SetBin(i, i == 16 ? 1.0 : 0.0);
    EXPECT_EQ(m.ApplyAngularAcceptance(0, 1, transmission, false), 0.0);
    EXPECT_EQ(m.Layer(0)[static_cast<std::size_t>(m.CellIndex(3, 16))], 1.0);
    EXPECT_EQ(m.Layer(0)[static_cast<std::size_t>(m.CellIndex(16, 3))], 0.0);
}

TEST(MatrixKinem, EnergyAcceptanceWindowAtLeastHalfAPercent)
{
    // Energies spread evenly over 95..105 MeV/u along x; no production spread.
    MatrixKinem m;
    const auto lay = [&] {
        Lay(m, 64, 32.0, Flat, [](double x, double) { return 100.0 + 5.0 * x / 32.0; }, 90.0, 110.0);
        m.EnergySpread()->SetRange(-1.0, 1.0);
        m.EnergySpread()->SetGauss(-1.0, 1.0, 0.0, 1e-6);
    };
    lay();
    const double narrow = m.ApplyEnergyAcceptance(2, 100.0, 0.2);
    lay();
    const double halfPercent = m.ApplyEnergyAcceptance(2, 100.0, 0.5);
    lay();
    const double twoPercent = m.ApplyEnergyAcceptance(2, 100.0, 2.0);
    EXPECT_DOUBLE_EQ(narrow, halfPercent);
    // +-0.5 MeV/u of the even 10 MeV/u: about a tenth, blurred by the half-step smearing of the window.
    EXPECT_NEAR(halfPercent, 0.1, 0.03);
    EXPECT_NEAR(twoPercent, 0.4, 0.03);
    // A production spread never filled counts as none (its mean is the missing value, not an offset).
    Lay(m, 64, 32.0, Flat, [](double x, double) { return 100.0 + 5.0 * x / 32.0; }, 90.0, 110.0);
    EXPECT_NEAR(m.ApplyEnergyAcceptance(2, 100.0, 2.0), twoPercent, 0.01);
    // A window far from every energy cuts everything; nothing there gives 0.
    lay();
    EXPECT_NEAR(m.ApplyEnergyAcceptance(2, 200.0, 1.0), 0.0, 1e-9);
    EXPECT_EQ(m.ApplyEnergyAcceptance(2, 100.0, 1.0), 0.0);
}

TEST(MatrixKinem, ShiftingTheEnergyAxisBelowZeroRecentresIt)
{
    MatrixKinem m;
    Lay(m, 16, 8.0, Flat, [](double x, double) { return 10.0 + x; }, 2.0, 18.0);
    EXPECT_EQ(m.ShiftEnergyAxis(-1.0), 0);
    EXPECT_DOUBLE_EQ(m.GetDistribution()->GetXMin(), 1.0);
    EXPECT_DOUBLE_EQ(m.GetReferenceEnergy(), -1.0);
    EXPECT_EQ(m.ShiftEnergyAxis(-3.0), 1);
    EXPECT_DOUBLE_EQ(m.GetDistribution()->GetXMin(), -2.0);
    // Re-centred at half the upper bound (14 / 2); the cut around it keeps the range.
    EXPECT_DOUBLE_EQ(m.GetReferenceEnergy(), 7.0);
}

// The cells carried through a table of energies (where the products are made -> where they leave a layer):
// linear between the table's points, its end values beyond; a cell carried to 0 or below stops (loses its
// weight), the reference energy follows, and the spectrum is rebuilt over the carried energies, or, asked to
// carry its grid, over its own range carried (a shift then moves the spectrum with its bins).
TEST(MatrixKinem, CarriesItsEnergiesThroughATable)
{
    struct Row {
        const char* what;
        double from[3], to[3];
        bool carryGrid;
        double low, high;       // the spectrum's range after
        double reference;       // after (before: 10 MeV/u; the cells' energies are 2, 3, ... 18 MeV/u)
        double keptWeight;      // share of the weight left (columns of cells)
    };
    const Row rows[] = {
        {"a shift down by 1 MeV/u, the grid with it",
         {0.0, 100.0, 200.0}, {-1.0, 99.0, 199.0}, true, 1.0, 17.0, 9.0, 1.0},
        {"halved, the spectrum over the carried cells",
         {0.0, 100.0, 200.0}, {0.0, 50.0, 100.0}, false, 1.0, 9.0, 5.0, 1.0},
        {"at 6 MeV/u and below they stop",
         {6.0, 18.0, 30.0}, {0.0, 24.0, 48.0}, false, 2.0, 24.0, 8.0, 12.0 / 17.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MatrixKinem m;
        Lay(m, 16, 8.0, Flat, [](double x, double) { return 10.0 + x; }, 2.0, 18.0);
        MatrixKinem::FillRecord record = m.GetFillRecord();
        record.referenceEnergy = 10.0;
        m.SetFillRecord(record);
        const double before = m.LayerIntegral(0);
        ASSERT_EQ(m.CarryEnergies(row.from, row.to, 3, row.carryGrid), 1);
        EXPECT_NEAR(m.GetReferenceEnergy(), row.reference, 1e-9);
        if (row.carryGrid) {
            EXPECT_NEAR(m.GetDistribution()->Low(), row.low, 1e-9);
            EXPECT_NEAR(m.GetDistribution()->High(), row.high, 1e-9);
        } else {   // the zoom may narrow the range onto where the spectrum is
            EXPECT_GE(m.GetDistribution()->Low(), row.low - 1e-9);
            EXPECT_LE(m.GetDistribution()->High(), row.high + 1e-9);
        }
        // Stopped cells (energy cleared) lose their weight; the others keep theirs.
        EXPECT_NEAR(m.LayerIntegral(0) / before, row.keptWeight, 1e-9);
        for (std::size_t c = 0; c < m.Layer(2).size(); ++c) {
            if (m.Layer(2)[c] <= 0.0) {
                EXPECT_EQ(m.Layer(0)[c], 0.0) << c;
            }
        }
    }
}

TEST(MatrixKinem, DebugFilesOnlyWhileTheSwitchIsOn)
{
    ScopedSession session;
    test::TempDir user;
    Options& options = session.state().options;
    InitPathRecord(options.paths, user.path().string(), user.path().string());
    std::filesystem::create_directories(user / "spectra");
    MatrixKinem m;
    Lay(m, 8, 4.0, [](double x, double y) { return 2.0 + x + y; }, Flat, 0.0, 2.0);
    ASSERT_EQ(m.ApplyToDistribution(0, false, false, false), 1);

    options.option.distributionDebug = false;
    for (int layer = 0; layer < 4; ++layer)
        m.WriteSpectrumFile(layer, false);
    m.WriteEnergyFile();
    EXPECT_TRUE(std::filesystem::is_empty(user / "spectra"));

    options.option.distributionDebug = true;
    m.WriteSpectrumFile(0, true);
    m.WriteSpectrumFile(7, true);   // no such layer: no file, no number used
    for (int layer = 1; layer < 4; ++layer)
        m.WriteSpectrumFile(layer, false);
    m.WriteEnergyFile();
    m.WriteEnergyFile();
    // One counter for the four layer names, its own for the energy spectra.
    for (const char* name : {"minten00.spa", "minten_b01.spa", "menergy02.spa", "menergy_b03.spa",
                             "denergy00.txt", "denergy01.txt"})
        EXPECT_TRUE(std::filesystem::exists(user / "spectra" / name)) << name;
    EXPECT_EQ(CurrentNumericServices().kinematicsSpectrumCounter, 4);

    // The scaled weights: the largest cell is 32767, the smallest positive one 0 (not written).
    const std::string spa = test::ReadFile(user / "spectra" / "minten00.spa");
    EXPECT_EQ(spa.rfind("\"minten00\" (9 9)\n", 0), 0u) << spa.substr(0, 40);
    EXPECT_NE(spa.find("(8 8) 32767\n"), std::string::npos);
    EXPECT_EQ(spa.find("(0 0) "), std::string::npos);
    EXPECT_NE(spa.find("(-1 -1) -1\n"), std::string::npos);
    const std::string text = test::ReadFile(user / "spectra" / "denergy00.txt");
    EXPECT_EQ(text.rfind("0.000 ", 0), 0u);

    // A folder that cannot take the file is skipped without a word.
    options.paths.folderSpectra = (user / "missing").string();
    m.WriteSpectrumFile(0, false);
    EXPECT_FALSE(std::filesystem::exists(user / "missing"));
}

// The explicit form writes with the switch, folder and counters it is given, not those installed: a second
// calculation beside the program's keeps its own numbering.
TEST(MatrixKinem, DebugFilesFollowTheOptionsAndCountersGiven)
{
    ScopedSession installed;
    test::TempDir installedUser;
    const std::string installedFolder = installedUser.path().string();
    InitPathRecord(installed.state().options.paths, installedFolder, installedFolder);
    std::filesystem::create_directories(installedUser / "spectra");
    installed.state().options.option.distributionDebug = true;

    test::TempDir user;
    Options options;
    InitPathRecord(options.paths, user.path().string(), user.path().string());
    std::filesystem::create_directories(user / "spectra");
    NumericServices numerics;
    MatrixKinem m;
    Lay(m, 4, 2.0, Flat, Flat, 0.0, 2.0);

    options.option.distributionDebug = false;
    m.WriteSpectrumFile(options, numerics, 0, false);
    m.WriteEnergyFile(options, numerics);
    EXPECT_TRUE(std::filesystem::is_empty(user / "spectra"));
    EXPECT_EQ(numerics.kinematicsSpectrumCounter, 0);

    options.option.distributionDebug = true;
    numerics.kinematicsSpectrumCounter = 7;
    m.WriteSpectrumFile(options, numerics, 2, false);
    m.WriteEnergyFile(options, numerics);
    EXPECT_TRUE(std::filesystem::exists(user / "spectra" / "menergy07.spa"));
    EXPECT_TRUE(std::filesystem::exists(user / "spectra" / "denergy00.txt"));
    EXPECT_EQ(numerics.kinematicsSpectrumCounter, 8);
    EXPECT_EQ(numerics.kinematicsEnergyCounter, 1);
    EXPECT_EQ(installed.state().numerics.kinematicsSpectrumCounter, 0);
    EXPECT_EQ(installed.state().numerics.kinematicsEnergyCounter, 0);
    EXPECT_TRUE(std::filesystem::is_empty(installedUser / "spectra"));
}

} // namespace
} // namespace zefo
