// The ion-mass panel on the shipped tables: AME2020 masses and the NIST ionisation energies.
#include "calculators/IonMassPanel.h"

#include "nucdata/Celement.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {

// 40Ar: AME2020 atomic mass 39.9623831 u; NIST ASD binding of its 18 electrons 14.4 keV, of the ten of
// the neon-like ion 13.823 keV.
TEST(IonMassPanel, ArgonRowsForAtomIonAndBareNucleus)
{
    test::InstalledSession session;
    session.state().options.option.Mechanism_ionization_energy = 0;   // the panel counts the binding anyway
    const IonMassPanel panel(session.state().nuclear, session.state().options.option);
    const Celement argon(18, 22, 40, 18);
    const std::array<IonMassRow, 3> rows = panel.Rows(argon, 8);
    struct Expected { const char* what; const char* shells; const char* binding; const char* u; const char* GeV; };
    const Expected expected[] = {
        {"atom", "[Ne].3s2.3p6", "14.401", "39.96238", "37.224723"},
        {"8+", "1s2.2s2.2p6", "13.823", "39.95800", "37.220635"},
        {"bare", " ", "0.000", "39.95252", "37.215539"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].what);
        EXPECT_EQ(rows[i].shells, expected[i].shells);
        EXPECT_EQ(rows[i].binding_keV, expected[i].binding);
        EXPECT_EQ(rows[i].mass_u, expected[i].u);
        EXPECT_EQ(rows[i].mass_GeV, expected[i].GeV);
    }
    EXPECT_EQ(session.state().options.option.Mechanism_ionization_energy, 0);
}

TEST(IonMassPanel, ListCellsOfArgon)
{
    test::InstalledSession session;
    const IonMassPanel panel(session.state().nuclear, session.state().options.option);
    EXPECT_EQ(IonMassPanel::ListRowCount(18), 18);
    EXPECT_EQ(IonMassPanel::ListRowCount(1), 1);
    EXPECT_EQ(IonMassPanel::ListRowCount(111), 0);   // beyond the table: an empty list
    EXPECT_EQ(IonMassPanel::ListHeader(18), "\"Ar\"      ----      Z = 18      ----      Argon");
    EXPECT_EQ(IonMassPanel::ListHeader(6), "\"C\"      ----      Z = 6      ----      Carbon");
    EXPECT_EQ(IonMassPanel::RowLabel(18), "   18");
    struct Cell { int q, column; const char* text; } cells[] = {
        {8, 1, "8+"}, {8, 2, "Ne"}, {8, 3, "1s2.2s2.2p6"}, {8, 4, "0.4226"}, {8, 5, "13.823"},
        {0, 2, "Ar"}, {17, 2, "H"}, {17, 3, "1s"},
        {7, 2, "Na"}, {7, 4, "0.1435"},      // 143.4567 eV
        {16, 4, "4.1207"},                   // 4120.66559 eV
        {0, 0, ""}, {8, 6, ""},              // the label column is the row's own; no seventh column
        {18, 1, ""}, {-1, 1, ""},            // no row for the bare nucleus
    };
    for (const auto& cell : cells) {
        SCOPED_TRACE(std::to_string(cell.q) + "/" + std::to_string(cell.column));
        EXPECT_EQ(panel.CellText(18, cell.q, cell.column), cell.text);
    }
    EXPECT_EQ(panel.OuterShell(18, 0), 3);
    EXPECT_EQ(panel.OuterShell(18, 8), 2);
    EXPECT_EQ(panel.OuterShell(18, 17), 1);
}

TEST(IonMassPanel, BeyondTheTableNoShellsAndNoBinding)
{
    test::InstalledSession session;
    const IonMassPanel panel(session.state().nuclear, session.state().options.option);
    const Celement heavy(112, 173, 285, 112);
    const IonMassRow atom = panel.Row(heavy, 0);
    const IonMassRow bare = panel.Row(heavy, 112);
    EXPECT_EQ(atom.shells, " ");
    EXPECT_EQ(atom.binding_keV, "0.000");
    // Without binding the masses differ by the electrons' rest mass only: 112 x 0.51099891 MeV.
    EXPECT_NEAR((std::stod(atom.mass_u) - std::stod(bare.mass_u)) * 931.494061, 112 * 0.51099891, 0.01);
}

} // namespace
