#pragma once
// The user's hand on a plot-type dialog: clicks on its radios and buttons, typing into its cells, and the
// state of its controls.
#include "platform/ui/controls.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace zefo::test {

struct PlotDialogDriving {
    static void click(QWidget& dialog, int id)
    {
        auto* button = FindControl<QAbstractButton>(&dialog, id);
        ASSERT_NE(button, nullptr) << id;
        // Near the left edge: a radio takes clicks on its indicator and text only.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    static void type(QWidget& dialog, int id, const char* text)
    {
        auto* edit = FindControl<QLineEdit>(&dialog, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static bool enabled(const QWidget& dialog, int id)
    {
        QWidget* c = FindControl(&dialog, id);
        return c && c->isEnabled();
    }
    static bool shown(const QWidget& dialog, int id)
    {
        QWidget* c = FindControl(&dialog, id);
        return c && !c->isHidden();
    }
};

} // namespace zefo::test
