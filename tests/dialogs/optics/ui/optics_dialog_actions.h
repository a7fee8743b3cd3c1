#pragma once
// What a user does in an optics dialog and sees in its plot windows, for the tests: a click on a button
// (radios and check boxes toggle, picture buttons send their command), a choice in a combo box, and the
// place of a plot's axis box on the screen.
#include "plot/TMyPlot.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/controls.h"
#include "views/ui/TMyButton.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QRect>

#include <gtest/gtest.h>

namespace zefo::test {

inline void ClickControl(Dialog& dialog, int id)
{
    auto* button = FindControl<QAbstractButton>(&dialog, id);
    ASSERT_NE(button, nullptr) << id;
    if (qobject_cast<TMyGlyphButton*>(button))
        dialog.EvCommand(id);
    else
        button->click();
}

inline void ChooseInCombo(Dialog& dialog, int id, int index)
{
    auto* combo = FindControl<QComboBox>(&dialog, id);
    ASSERT_NE(combo, nullptr) << id;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// The device point of plot coordinates (x, y) as the last paint mapped them.
inline QPoint PlotPointOnScreen(TMyPlot& plot, double x, double y)
{
    const Point p = plot.plotMapping().toDevice({plot.XToLogical(x), plot.YToLogical(y)});
    return {p.x, p.y};
}

// The plot's axis box over its last ranges.
inline QRect PlotBoxOnScreen(TMyPlot& plot)
{
    return QRect(PlotPointOnScreen(plot, plot.xMin, plot.yMin), PlotPointOnScreen(plot, plot.xMax, plot.yMax))
        .normalized();
}

} // namespace zefo::test
