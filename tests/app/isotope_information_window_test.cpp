/*
 * Opens the isotope window in its two forms, information only and full, and follows its buttons
 * into the dialogs they lead to. The registry filled at the start is handed to each window, and
 * the test asks it afterwards which dialogs exist. Session and calculated fragments are shared
 * state: a button writes the window's nucleus into the session's selected fragment, and the full
 * window needs its fragment in the store before it opens.
 */
#include "app/isotope_information_window.h"

#include "app/dialog_registrations.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "platform/ui/ScreenMetrics.h"
#include "selection/ui/TShowRateDlg.h"
#include "support/installed_session.h"
#include "support/screenshot.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"
#include "views/isotope_report.h"
#include "views/ui/TMyButton.h"
#include "views/ui/TShowCalc.h"

#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace zefo {
namespace {

// Counts pure red only, with alpha masked off; blended edges of smoothed letters do not count. The
// area is clipped at the right and bottom but not at the left and top, so it must not start at
// negative coordinates.
int redPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF0000) ++count;
    return count;
}

TEST(IsotopeInformationWindow, ShowsTheComposedTextAndOpensItsDialogsOnTheNucleus)
{
    test::InstalledSession state;
    Session& session = state.state();
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    ScopedScreenMetrics screen({1200, 800, 23});
    DialogRegistry registry;
    RegisterProgramDialogs(registry);
    const Celement lead(82, 126, 82, 0);

    // Double click on the chart: information only.
    QPointer<TShowCalc> info = OpenIsotopeInformation(nullptr, session, registry, lead, 1);
    ASSERT_TRUE(info);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(info.data()));
    EXPECT_EQ(info->windowTitle().toStdString(), "statistics:  208Pb");
    EXPECT_EQ(info->lines(), IsotopeReport::Build(lead, 1, IsotopeReport::SourcesOf(session)).lines);
    EXPECT_EQ(info->findChild<TMyButton*>(QStringLiteral("Transm.Analysis")), nullptr);
    const QImage shot = test::Screenshot(*info->viewport(), "isotope-information-208Pb");
    const int h = info->lineHeight();
    // Second text line less two pixels above and below: with a line height of 20, rows 22 to 37.
    EXPECT_GT(redPixels(shot, QRect(0, h + 2, 500, h - 4)), 20);   // the title line in light red
    EXPECT_GT(test::InkIn(shot, QRect(0, 6 * h, 500, 10 * h), info->palette().color(QPalette::Base)), 200);

    // A dialog button makes the nucleus the current fragment, fully stripped, then opens its dialog.
    SelectedFragment(session.lineSetup).AssignFullyStripped(Celement(20, 28, 20, 0));
    QTest::mouseClick(info->findChild<TMyButton*>(QStringLiteral("Decay analysis")), Qt::LeftButton);
    const Creglage& current = SelectedFragment(session.lineSetup);
    EXPECT_EQ(current.GetZ(), 82);
    EXPECT_EQ(current.GetN(), 126);
    for (int i = 0; i < current.GetChargeStateCount(); ++i) {
        EXPECT_EQ(current.GetChargeState(i), 82);
    }
    // Without a dialog registered under this number, the click has to end in a message that names
    // the button.
    if (!registry.IsRegistered(1064)) {
        ASSERT_FALSE(hooks.messages.empty());
        EXPECT_NE(hooks.messages.back().text.find("Decay analysis"), std::string::npos) << hooks.messages.back().text;
    }
    info->close();

    // Right click: the full window; "Transm.Analysis" opens the rate dialog on the window's setting.
    auto entry = std::make_unique<Ccalc>(50, 82);
    // The arrays are sized before the charge states and the rate are written into them.
    entry->SizeValueArray();
    entry->SizeChargeStates();
    // One below the fully stripped 50 that the window is opened with, so the 49 found in the rate
    // dialog shows that the calculated entry was used.
    entry->SetAllChargeStates(49);
    entry->SetValue(Ccalc::kRateAllReactions, 12.0);
    CalculatedFragments().fragments.push_back(std::move(entry));
    QPointer<TShowCalc> full = OpenIsotopeInformation(nullptr, session, registry, Celement(50, 82, 50, 0), 0);
    auto* transm = full->findChild<TMyButton*>(QStringLiteral("Transm.Analysis"));
    ASSERT_NE(transm, nullptr);
    QTest::mouseClick(transm, Qt::LeftButton);
    QPointer<Dialog> rate = registry.OpenDialog(TShowRateDlg::kResource);
    ASSERT_TRUE(rate);
    const Creglage& shown = static_cast<TShowRateDlg*>(rate.data())->Fragment();
    EXPECT_EQ(shown.GetZ(), 50);
    EXPECT_EQ(shown.GetChargeState(0), 49);
    full->close();
    delete full.data();   // its dialogs go with it
    // A QPointer turns null when its object is destroyed, so this proves the dialog was deleted
    // and not merely hidden.
    EXPECT_FALSE(rate);
}

} // namespace
} // namespace zefo
