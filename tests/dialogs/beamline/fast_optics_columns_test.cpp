// Fast optics editing without a window: the rows, the column texts by block group and the cut cells.
#include "beamline/line_in_force.h"
#include "dialogs/beamline/fast_optics_columns.h"

#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Fit.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace zefo;

namespace {

struct FastOpticsLine : ::testing::Test {
    ScopedSession state;
    BeamLine& line = CurrentBeamLine(state.state().lineSetup);

    template <class T = BLOCK_Optic>
    T& append(int kind, const char* name = nullptr)
    {
        return *static_cast<T*>(CreateBlock(line, kind, name, line.tail()));
    }
    BLOCK_Drift& multipole(double Bq_kG, double Bs_kG)
    {
        auto& d = append<BLOCK_Drift>(blockkind::kDrift);
        d.SetKind(BLOCK_Drift::kMultipole);
        d.SetLength(0.5, false);
        d.SetEffectiveLength(0.4);
        d.SetMagneticField(Bq_kG);
        d.SetRadius(5.0);
        d.SetSextupoleField(Bs_kG);
        d.SetSextupoleRadius(3.0);
        return d;
    }
};

} // namespace

TEST(FastOpticsText, MiddleDotsAreJoinedBySingleBlanks)
{
    EXPECT_EQ(MiddleDots(1), "\u00B7");
    EXPECT_EQ(MiddleDots(3), "\u00B7 \u00B7 \u00B7");
    EXPECT_EQ(MiddleDots(0), "");
}

TEST_F(FastOpticsLine, ColumnsFollowTheGroupOfTheBlock)
{
    struct Row {
        const char* what;
        std::function<BLOCK_Optic&()> make;
        int column;
        std::string expected;
    };
    const Row rows[] = {
        {"sextupole only: its field", [&]() -> BLOCK_Optic& { return multipole(0.0, 2.5); }, 4, "  +2.5000"},
        {"sextupole only: its kind", [&]() -> BLOCK_Optic& { return multipole(0.0, 2.5); }, 6, "SEXT"},
        {"sextupole only: its half-aperture", [&]() -> BLOCK_Optic& { return multipole(0.0, 2.5); }, 7, "  3.0000"},
        {"quadrupole: its field", [&]() -> BLOCK_Optic& { return multipole(-4.25, 0.0); }, 4, "  -4.2500"},
        {"quadrupole: its kind", [&]() -> BLOCK_Optic& { return multipole(-4.25, 0.0); }, 6, "QUAD"},
        {"quadrupole: its half-aperture", [&]() -> BLOCK_Optic& { return multipole(-4.25, 0.0); }, 7, "  5.0000"},
        {"quadrupole without second order", [&]() -> BLOCK_Optic& { return multipole(1.0, 0.0); }, 9, "no"},
        {"both fields", [&]() -> BLOCK_Optic& { return multipole(1.0, 1.0); }, 6, "MULT"},
        {"zero-length drift",
         [&]() -> BLOCK_Optic& {
             auto& d = append<BLOCK_Drift>(blockkind::kDrift);
             d.SetLength(0.0, false);
             return d;
         },
         6, "SLITS"},
        {"zero-length drift has no field", [&]() -> BLOCK_Optic& {
             auto& d = append<BLOCK_Drift>(blockkind::kDrift);
             d.SetLength(0.0, false);
             return d;
         },
         4, MiddleDots(9)},
        {"dipole bending negative: 1.5 Tm / 2 m = 7.5 kG",
         [&]() -> BLOCK_Optic& {
             auto& d = append<BLOCK_D>(blockkind::kDipole);
             d.SetRigidity(1.5);
             d.SetRadius(2.0);
             d.SetAngle(-30.0);
             return d;
         },
         4, "  -7.5000"},
        {"dipole bending negative: its angle",
         [&]() -> BLOCK_Optic& {
             auto& d = append<BLOCK_D>(blockkind::kDipole);
             d.SetAngle(-30.0);
             return d;
         },
         6, "*  -30.0"},
        {"dipole bending positive",
         [&]() -> BLOCK_Optic& {
             auto& d = append<BLOCK_D>(blockkind::kDipole);
             d.SetRigidity(1.5);
             d.SetRadius(2.0);
             d.SetAngle(30.0);
             return d;
         },
         4, "  +7.5000"},
        {"dipole rigidity", [&]() -> BLOCK_Optic& {
             auto& d = append<BLOCK_D>(blockkind::kDipole);
             d.SetRigidity(1.5);
             return d;
         },
         5, "* 1.5000"},
        {"rotation has no radius", [&]() -> BLOCK_Optic& { return append(blockkind::kRotate); }, 7, MiddleDots(8)},
        {"linked block", [&]() -> BLOCK_Optic& {
             auto& d = append<BLOCK_D>(blockkind::kDipole);
             d.SetLinkedMapName("maps/a.map");
             return d;
         },
         12, "cosy"},
        {"unlinked block without fit", [&]() -> BLOCK_Optic& { return append(blockkind::kDipole); }, 12, "-"},
        {"fitting block switched off", [&]() -> BLOCK_Optic& {
             auto& f = append<BLOCK_Fit>(blockkind::kFit);
             f.SetActive(false);
             return f;
         },
         13, "no"},
        {"fitting block switched on", [&]() -> BLOCK_Optic& {
             auto& f = append<BLOCK_Fit>(blockkind::kFit);
             f.SetActive(true);
             return f;
         },
         13, "e"},
        // A plain drift is recalculated by the line: it says so though it has no charge state of its own.
        {"plain drift recalculated", [&]() -> BLOCK_Optic& { return append(blockkind::kDrift); }, 10, "R"},
        {"angular acceptances off, apertures and slits on",
         [&]() -> BLOCK_Optic& { return append(blockkind::kDipole); }, 11, "--   HV   HV"},
        {"name", [&]() -> BLOCK_Optic& { return append(blockkind::kDipole, "D-one"); }, 1, "D-one"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BLOCK_Optic& block = row.make();
        EXPECT_EQ(ColumnText(block, row.column), row.expected);
    }
}

TEST_F(FastOpticsLine, TheOrderOfAHighOrderBlockIsAppendedToColumnNine)
{
    auto& d = append<BLOCK_D>(blockkind::kDipole);
    EXPECT_EQ(ColumnText(d, 9), "--");
    d.SetSecondOrder(true);
    EXPECT_EQ(ColumnText(d, 9), "yes");
    HighOrderElement e;
    const int idx[6] = {0, 0, 0, 0, 0, 0};
    e.Set(4, 0, 0, idx, 1.0);
    d.HighOrderElements().AddElement(e);
    d.SetHighOrder(true);
    EXPECT_EQ(ColumnText(d, 9), "yes (4)");
}

TEST_F(FastOpticsLine, RowsRunFromTheStripperToTheFirstEnabledCup)
{
    BLOCK_Optic& d1 = append(blockkind::kDipole, "D1");
    append(blockkind::kMaterial, "M");
    BLOCK_Optic& off = append(blockkind::kDrift, "off");
    off.SetEnabled(false);
    BLOCK_Optic& q = append(blockkind::kDrift, "Q");
    BLOCK* disabledCup = CreateBlock(line, blockkind::kFaradayCup, "cup0", line.tail());
    disabledCup->SetEnabled(false);
    BLOCK_Optic& d2 = append(blockkind::kDipole, "D2");
    CreateBlock(line, blockkind::kFaradayCup, "cup", line.tail());
    append(blockkind::kDipole, "behind");
    const std::vector<BLOCK_Optic*> expected{&d1, &q, &d2};
    EXPECT_EQ(FastOpticsRows(line), expected);

    BeamLine empty;
    EXPECT_TRUE(FastOpticsRows(empty).empty());
}

TEST_F(FastOpticsLine, TypedCutCellsGoThroughTheCheckedSetters)
{
    struct Row {
        const char* what;
        bool symmetric;
        int index;
        double v;
        double lowerX, upperX;   // X slit edges after the edit
        bool typedRewritten;
    };
    // New blocks: slits -20..20 mm inside an aperture of -50..50 mm, set symmetrically.
    const Row rows[] = {
        {"lower edge inside", false, 0, -10.0, -10.0, 20.0, false},
        {"lower edge above the upper: upper = lower + 1", false, 0, 30.0, 30.0, 31.0, false},
        {"lower edge clamped to the aperture", false, 0, -80.0, -50.0, 20.0, true},
        {"upper edge below the lower: lower = upper - 1", false, 1, -30.0, -31.0, -30.0, false},
        {"symmetric jaws move together", true, 0, -10.0, -10.0, 10.0, false},
        {"symmetric jaws given a positive lower edge", true, 0, 30.0, -30.0, 30.0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BLOCK_Optic& b = append(blockkind::kDipole);
        if (!row.symmetric)
            b.Plane(0).Slit().SetSymmetric(0, 1);
        const CutCellEdit edit = ApplyCutCell(b, row.index, row.v);
        EXPECT_DOUBLE_EQ(b.Plane(0).Slit().GetLeftEdge(), row.lowerX);
        EXPECT_DOUBLE_EQ(b.Plane(0).Slit().GetRightEdge(), row.upperX);
        EXPECT_EQ(edit.rewrite.test(static_cast<std::size_t>(row.index)), row.typedRewritten);
        EXPECT_EQ(edit.rewrite.count(), row.typedRewritten ? 10u : 9u);
    }

    BLOCK_Optic& b = append(blockkind::kDipole);
    EXPECT_FALSE(ApplyCutCell(b, 6, -30.0).rewrite.test(6));   // Y aperture lower limit
    EXPECT_DOUBLE_EQ(b.Plane(1).Slit().GetLimitA(), -30.0);
    EXPECT_FALSE(ApplyCutCell(b, 9, 12.5).rewrite.test(9));   // vertical angular acceptance
    EXPECT_DOUBLE_EQ(b.Plane(1).GetAngularAcceptance(), 12.5);
}

TEST_F(FastOpticsLine, CutCellsShowBlanksForCutsNotUsed)
{
    BLOCK_Optic& b = append(blockkind::kDipole);
    EXPECT_EQ(CutCellText(b, 0), "-20");
    EXPECT_TRUE(CutCellEnabled(b, 0));
    b.Plane(0).Slit().SetUsed(false);
    EXPECT_EQ(CutCellText(b, 0), " ");
    EXPECT_FALSE(CutCellEnabled(b, 1));
    b.Plane(0).Slit().SetApertureUsed(false);
    EXPECT_EQ(CutCellText(b, 4), "-50");   // apertures always show their limits
    EXPECT_FALSE(CutCellEnabled(b, 4));
    EXPECT_EQ(CutCellText(b, 8), " ");
    b.Plane(0).SetAngularAcceptanceUsed(true);
    b.Plane(0).SetAngularAcceptance(7.25);
    EXPECT_EQ(CutCellText(b, 8), "7.2");   // "%.1f" of 7.25 rounds to even
}

TEST_F(FastOpticsLine, AnEllipseWithOnePlaneUsedBecomesARectangle)
{
    BLOCK_Optic& b = append(blockkind::kDipole);
    b.SlitPair().slitShape = s_slit_pair::kEllipse;
    b.SlitPair().apertureShape = s_slit_pair::kEllipse;
    b.SetAngularAcceptanceShape(s_slit_pair::kEllipse);
    EXPECT_FALSE(ApplyCutShapeRule(b));   // both slits and apertures used, no angular acceptance
    EXPECT_EQ(b.SlitPair().slitShape, s_slit_pair::kEllipse);
    b.Plane(1).Slit().SetUsed(false);
    b.Plane(0).SetAngularAcceptanceUsed(true);
    EXPECT_TRUE(ApplyCutShapeRule(b));
    EXPECT_EQ(b.SlitPair().slitShape, s_slit_pair::kRectangle);
    EXPECT_EQ(b.GetAngularAcceptanceShape(), s_slit_pair::kRectangle);
    EXPECT_EQ(b.SlitPair().apertureShape, s_slit_pair::kEllipse);
}
