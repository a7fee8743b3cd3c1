// The proton radioactivity calculator on 151Lu as drawn: the 2p channel is bound (the green picture at
// 7346), the 1p channel tunnels (no picture of its own, no red cross anywhere), and its width table is
// filled.
#include "decay_fixture.h"

#include "nucdata/Celement.h"
#include "radioactivity/ProtonDecayCells.h"
#include "radioactivity/ui/TProtonRADlg.h"
#include "support/screenshot.h"

#include <QPalette>

using namespace zefo;
using test::DecayDialogTest;

namespace {

QRect rectIn(QWidget& dlg, int id)
{
    QWidget* w = FindControl(&dlg, id);
    return w ? QRect(w->mapTo(&dlg, QPoint(0, 0)), w->size()) : QRect();
}

bool greenish(const QColor& c) { return c.green() > 100 && c.red() < 80 && c.blue() < 80; }
bool reddish(const QColor& c) { return c.red() > 150 && c.green() < 60 && c.blue() < 60; }

} // namespace

TEST_F(DecayDialogTest, ProtonCalculatorScreenshotOfLutetium151)
{
    option().ProtonDecay_Radius = 1.17;
    option().ProtonDecay_Code = 1;
    Celement lutetium("151Lu");
    TProtonRADlg dlg(nullptr, state(), lutetium);
    dlg.show();
    const QImage shot = test::Screenshot(dlg, "proton-radioactivity-151Lu");

    const QRect bound2p = rectIn(dlg, protoncell::kBound2pPicture);
    ASSERT_FALSE(bound2p.isEmpty());
    EXPECT_GT(test::PixelsIn(shot, bound2p, greenish), 40) << "the bound picture of the 2p channel";
    // No red cross anywhere above the buttons (the Quit button's glyph is one).
    const QRect results(0, 0, shot.width(), rectIn(dlg, IDCANCEL).top());
    EXPECT_EQ(test::PixelsIn(shot, results, reddish), 0) << "no unbound picture";
    EXPECT_FALSE(FindControl(&dlg, decaycell::kUnboundPicture)->isVisible());

    const QColor background = dlg.palette().color(QPalette::Window);
    QRect table;
    for (int L = 0; L < protoncell::kTableL; ++L)
        table |= rectIn(dlg, protoncell::kWidth1pFirst + L) | rectIn(dlg, protoncell::kHalfLife1pFirst + L);
    EXPECT_GT(test::InkIn(shot, table.adjusted(2, 2, -2, -2), background), 100) << "the 1p widths";
}
