// The AUTO-mode settings as the user meets them: dR shown for the caller's mass number and following the
// coefficients as they are typed, Cancel putting the coefficients back, the limits written only by OK, and
// "Make default" marking the [EvapAuto] group.
#include "dialogs/mechanism/ui/TApfAutoDlg.h"

#include "options/Options.h"
#include "options/option_groups.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;

namespace {

void typeInto(TApfAutoDlg& dlg, int id, const char* text)
{
    auto* cell = dlg.control<QLineEdit>(id);
    ASSERT_NE(cell, nullptr) << id;
    cell->setFocus();
    cell->selectAll();
    QTest::keyClicks(cell, text);
}

bool evapAutoMarked(const Options& options)
{
    return IsGroupMarked(options, *OptionGroupOfKey("EvapAuto", "tunneling_Auto_a0"));
}

} // namespace

TEST(TApfAutoDlg, ShowsDRForTheGivenMassAndFollowsTheCoefficients)
{
    Options options;
    TApfAutoDlg dlg(nullptr, options, 125.0);
    dlg.show();
    EXPECT_EQ(CellText(&dlg, TApfAutoDlg::kA0), "-0.61392");
    EXPECT_EQ(CellText(&dlg, TApfAutoDlg::kUnboundLimit), "300");
    EXPECT_EQ(CellText(&dlg, TApfAutoDlg::kPairingLimit), "1");
    EXPECT_EQ(CellText(&dlg, TApfAutoDlg::kDR), "4.62");   // 4.61603 fm at x = 5

    const struct {
        int cell;
        const char* typed;
        const char* dR;
    } rows[] = {{TApfAutoDlg::kA0, "1", "6.23"},    // 1 + 0.44559 * 5 + 0.12008 * 25
                {TApfAutoDlg::kA2, "0", "3.23"},    // 1 + 2.22795
                {TApfAutoDlg::kA1, "-1e-1", "0.50"},
                {TApfAutoDlg::kA0, "e", "-0.50"}};   // not a number reads as 0
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        typeInto(dlg, r.cell, r.typed);
        EXPECT_EQ(CellText(&dlg, TApfAutoDlg::kDR), r.dR);
    }
    EXPECT_EQ(options.values.EvapAuto_tunneling_Auto_a1, -0.1);   // written as typed

    dlg.reject();
    EXPECT_EQ(options.values.EvapAuto_tunneling_Auto_a0, -0.61392);
    EXPECT_EQ(options.values.EvapAuto_tunneling_Auto_a1, 0.44559);
    EXPECT_EQ(options.values.EvapAuto_tunneling_Auto_a2, 0.12008);
}

TEST(TApfAutoDlg, LimitsAreWrittenOnlyByOk)
{
    const struct {
        const char* what;
        bool ok;
        const char* bound;
        const char* pairing;
        int storedBound, storedPairing;
        bool makeDefault;
    } rows[] = {
        {"cancel", false, "120", "40", 300, 1, true},
        {"ok", true, "120", "40", 120, 40, false},
        {"ok with empty cells", true, "", "", 0, 0, false},
        {"ok, make default", true, "250", "7", 250, 7, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Options options;
        TApfAutoDlg dlg(nullptr, options, 40.0);
        dlg.show();
        typeInto(dlg, TApfAutoDlg::kUnboundLimit, r.bound);
        typeInto(dlg, TApfAutoDlg::kPairingLimit, r.pairing);
        if (r.bound[0] == '\0')
            dlg.control<QLineEdit>(TApfAutoDlg::kUnboundLimit)->clear();
        if (r.pairing[0] == '\0')
            dlg.control<QLineEdit>(TApfAutoDlg::kPairingLimit)->clear();
        dlg.control<QCheckBox>(TApfAutoDlg::kMakeDefault)->setChecked(r.makeDefault);
        EXPECT_EQ(options.values.EvapAuto_Auto_A_Bound, 300);   // nothing written while typing
        if (r.ok)
            dlg.accept();
        else
            dlg.reject();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), r.ok ? IDOK : IDCANCEL);
        EXPECT_EQ(options.values.EvapAuto_Auto_A_Bound, r.storedBound);
        EXPECT_EQ(options.values.EvapAuto_Auto_A_Pairing, r.storedPairing);
        EXPECT_EQ(evapAutoMarked(options), r.ok && r.makeDefault);
    }
}
