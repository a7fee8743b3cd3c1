#pragma once
// Presses a check box, radio button or button of a dialog where the user would: on its indicator at the
// left (a check box or radio button stretched by its layout takes clicks on its indicator and text only).
#include "platform/ui/controls.h"

#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace zefo::test {

inline void press(QWidget& dlg, int id)
{
    QWidget* button = FindControl(&dlg, id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isVisible()) << id;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

} // namespace zefo::test
