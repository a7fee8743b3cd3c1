#pragma once
// The user's hand on the Monte Carlo dialogs: clicks, typing, choices in combo boxes and the state of the
// controls, by control id.
#include "platform/ui/controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zefo::test {

inline void clickId(QWidget& dialog, int id)
{
    auto* button = FindControl<QAbstractButton>(&dialog, id);
    ASSERT_NE(button, nullptr) << id;
    // Near the left edge: a radio or check box takes clicks on its indicator and text only.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

inline void typeInto(QWidget& dialog, int id, const char* text)
{
    auto* edit = FindControl<QLineEdit>(&dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    edit->selectAll();
    if (*text)
        QTest::keyClicks(edit, text);
    else
        QTest::keyClick(edit, Qt::Key_Delete);
}

// The user picks entry index of the combo box, as a choice with the mouse does.
inline void choose(QWidget& dialog, int id, int index)
{
    auto* box = FindControl<QComboBox>(&dialog, id);
    ASSERT_NE(box, nullptr) << id;
    ASSERT_LT(index, box->count()) << id;
    box->setCurrentIndex(index);
    emit box->activated(index);
}

inline int selected(const QWidget& dialog, int id)
{
    const auto* box = FindControl<QComboBox>(&dialog, id);
    return box ? box->currentIndex() : -2;
}

inline std::vector<std::string> entries(const QWidget& dialog, int id)
{
    std::vector<std::string> items;
    if (const auto* box = FindControl<QComboBox>(&dialog, id))
        for (int i = 0; i < box->count(); ++i)
            items.push_back(box->itemText(i).toStdString());
    return items;
}

inline bool enabledId(const QWidget& dialog, int id)
{
    const QWidget* c = FindControl(&dialog, id);
    return c && c->isEnabled();
}

inline bool shownId(const QWidget& dialog, int id)
{
    const QWidget* c = FindControl(&dialog, id);
    return c && !c->isHidden();
}

} // namespace zefo::test
